// The menu screen drawn straight with raylib: the same window, the same three buttons and
// captions as the game's main menu, and nothing else. The menu benchmark runs it beside the
// game to see what the game's own code adds to an idle menu. Compiled for the web too, where it
// is drawn as raylib's web programs are, one frame a call from the browser's main loop.
#include <array>
#include <cstddef>

#include <raylib.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

struct Caption {
    const char* label;
    float size;
    Vector2 position;
    Color color;
};

// Left edge of a caption centred on cx.
// NOTE: the measured width is halved by an integer division to whole pixels, as the game does.
float caption_x(float cx, const char* label, float size) {
    const int measured = MeasureText(label, static_cast<int>(size));
    return cx - static_cast<float>(measured / 2); // NOLINT(bugprone-integer-division): see the NOTE
}

struct Menu {
    Font font;
    std::array<Rectangle, 3> rects;
    std::array<Color, 3> fills;
    std::array<Caption, 3> captions;
};

void draw_menu(const Menu& menu) {
    // Polled like the game's menu does once per frame; nothing reacts to it.
    IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    BeginDrawing();
    ClearBackground(BLACK);
    for (std::size_t i = 0; i < menu.rects.size(); ++i) {
        DrawRectangleRec(menu.rects[i], menu.fills[i]);
        DrawTextEx(menu.font, menu.captions[i].label, menu.captions[i].position,
                   menu.captions[i].size, 2.0f, menu.captions[i].color);
    }
    EndDrawing();
}

} // namespace

int main() {
    InitWindow(1200, 600, "Combat Kestoval");

    static const Menu menu = {
        GetFontDefault(),
        {{
            {525.0f, 262.5f, 150.0f, 75.0f},
            {562.5f, 341.25f, 75.0f, 37.5f},
            {562.5f, 401.25f, 75.0f, 37.5f},
        }},
        {BLUE, GRAY, RED},
        // Button centres: (600, 300), (600, 360) and (600, 420).
        {{
            {"Play", 25.0f, {caption_x(600.0f, "Play", 25.0f), 300.0f - 25.0f / 2.0f}, BLACK},
            {"Options", 20.0f, {caption_x(600.0f, "Options", 20.0f), 360.0f - 20.0f / 2.0f}, BLACK},
            {"Quit", 20.0f, {caption_x(600.0f, "Quit", 20.0f), 420.0f - 20.0f / 2.0f}, WHITE},
        }},
    };

#ifdef __EMSCRIPTEN__
    // The browser calls the frame at its own pace, once for each frame of the display.
    emscripten_set_main_loop([] { draw_menu(menu); }, 0, 1);
#else
    SetTargetFPS(60);
    while (!WindowShouldClose()) {
        draw_menu(menu);
    }
    CloseWindow();
#endif
    return 0;
}
