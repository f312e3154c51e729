// The menu screen drawn straight with raylib: the same window, the same three buttons and
// captions as the game's main menu, and nothing else. The menu benchmark runs it beside the
// game to see what the game's own code adds to an idle menu.
#include <array>
#include <cstddef>

#include <raylib.h>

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

} // namespace

int main() {
    InitWindow(1200, 600, "Combat Kestoval");
    SetTargetFPS(60);

    const Font font = GetFontDefault();
    const std::array<Rectangle, 3> rects = {{
        {525.0f, 262.5f, 150.0f, 75.0f},
        {562.5f, 341.25f, 75.0f, 37.5f},
        {562.5f, 401.25f, 75.0f, 37.5f},
    }};
    const std::array<Color, 3> fills = {BLUE, GRAY, RED};
    // Button centres: (600, 300), (600, 360) and (600, 420).
    const std::array<Caption, 3> captions = {{
        {"Play", 25.0f, {caption_x(600.0f, "Play", 25.0f), 300.0f - 25.0f / 2.0f}, BLACK},
        {"Options", 20.0f, {caption_x(600.0f, "Options", 20.0f), 360.0f - 20.0f / 2.0f}, BLACK},
        {"Quit", 20.0f, {caption_x(600.0f, "Quit", 20.0f), 420.0f - 20.0f / 2.0f}, WHITE},
    }};

    while (!WindowShouldClose()) {
        // Polled like the game's menu does once per frame; nothing reacts to it.
        IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
        BeginDrawing();
        ClearBackground(BLACK);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            DrawRectangleRec(rects[i], fills[i]);
            DrawTextEx(font, captions[i].label, captions[i].position, captions[i].size, 2.0f,
                       captions[i].color);
        }
        EndDrawing();
    }
    CloseWindow();
    return 0;
}
