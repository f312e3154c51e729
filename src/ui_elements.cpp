// ui_elements: drawable text, the menu buttons, the stat bars and the stat panels.
#include "ui_elements.h"

#include <string>
#include <utility>

namespace {

constexpr float TEXT_SPACING = 2.0f; // extra pixels between characters, for every text
constexpr float PANEL_FONT_SIZE = 15.0f;

// Half the width raylib measures for a text, to centre it on a point.
// NOTE: measured at the integer font size and halved by an integer division to whole pixels,
// so an odd width sits half a pixel right of the exact centre.
float half_measured_width(const std::string& text, float font_size) {
    const int measured = MeasureText(text.c_str(), static_cast<int>(font_size));
    return static_cast<float>(measured / 2); // NOLINT(bugprone-integer-division): see the NOTE
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text and buttons
// ---------------------------------------------------------------------------------------------

std::vector<float> button_size(Button_sizes size, const std::vector<float>& screen) {
    switch (size) {
    case MEDIUM:
        return {screen[0] / 16.0f, screen[1] / 16.0f};
    case LARGE:
        return {screen[0] / 8.0f, screen[1] / 8.0f};
    default:
        return {screen[0] / 32.0f, screen[1] / 32.0f};
    }
}

float text_size(Button_sizes size) {
    switch (size) {
    case MEDIUM:
        return 20.0f;
    case LARGE:
        return 25.0f;
    default:
        return 15.0f;
    }
}

Button create_button(Button_types type, Button_sizes size, const std::vector<float>& position,
                     std::string label, const std::vector<float>& screen) {
    const float cx = screen[0] * position[0];
    const float cy = screen[1] * position[1];
    const std::vector<float> wh = button_size(size, screen);
    const float w = wh[0];
    const float h = wh[1];

    Button button;
    button.rect = {cx - w / 2.0f, cy - h / 2.0f, w, h};

    const float fs = text_size(size);
    const Vector2 caption = {cx - half_measured_width(label, fs), cy - fs / 2.0f};

    Color fill = RED;
    Color ink = WHITE;
    if (type == BUTTON_BLUE) {
        fill = BLUE;
        ink = BLACK;
    } else if (type == BUTTON_GRAY) {
        fill = GRAY;
        ink = BLACK;
    }
    button.color = fill;
    button.text = {GetFontDefault(), std::move(label), caption, fs, TEXT_SPACING, ink};
    return button;
}

void draw_buttons(const std::vector<Button>& buttons) {
    for (const Button& button : buttons) {
        DrawRectangleRec(button.rect, button.color);
        draw_text(button.text);
    }
}

void draw_text(const Text& text) {
    DrawTextEx(text.font, text.text.c_str(), text.position, text.font_size, text.spacing,
               text.color);
}

// ---------------------------------------------------------------------------------------------
// Stat bars
// ---------------------------------------------------------------------------------------------

namespace {

// The integer part of a value in plain decimal, "?" where no int holds it (NaN, huge values).
std::string truncated(float value) {
    if (value >= -2147483648.0f && value < 2147483648.0f) {
        return std::to_string(static_cast<int>(value));
    }
    return "?";
}

std::string bar_caption(float value, float max) {
    return truncated(value) + "/" + truncated(max);
}

float fill_width(float value, float max, const Rectangle& background) {
    return (value / max) * (background.width - 2.0f);
}

} // namespace

Color type_color(Stats type) {
    switch (type) {
    case HEALTH:
        return RED;
    case SHIELD:
        return GRAY;
    case SPEED:
        return BLUE;
    case MANA:
        return GREEN;
    case ENERGY:
        return YELLOW;
    case TAME:
        return MAROON;
    default:
        return BLACK;
    }
}

Bar create_bar(Stats type, float max, float value, const std::vector<float>& position,
               const Rectangle& frame) {
    const float cx = frame.x + frame.width * position[0];
    const float cy = frame.y + frame.height * position[1];
    // NOTE: the height comes from the frame's width, so bars of panels of different heights
    // share one size.
    const float bw = 0.9f * frame.width;
    const float bh = 0.12f * frame.width;

    Bar bar;
    bar.background = {cx - bw / 2.0f, cy - bh / 2.0f, bw, bh};
    bar.fill = {bar.background.x + 1.0f, bar.background.y + 1.0f,
                fill_width(value, max, bar.background), bh - 2.0f};
    bar.max = max;
    bar.value = value;

    std::string caption = bar_caption(value, max);
    const float fs = bh - 4.0f;
    const Vector2 at = {cx - half_measured_width(caption, fs), cy - fs / 2.0f};
    bar.text = {GetFontDefault(), std::move(caption), at, fs, TEXT_SPACING, WHITE};
    bar.color = type_color(type);
    return bar;
}

void actualise_bar_progression(Bar& bar, float value) {
    // NOTE: an unchanged value costs one comparison and nothing else; a NaN always updates.
    if (value == bar.value) {
        return;
    }
    bar.value = value;
    bar.fill.width = fill_width(value, bar.max, bar.background);
    // The caption keeps the place it was centred on at creation.
    bar.text.text = bar_caption(value, bar.max);
}

void draw_bar(Bar& bar, float value) {
    actualise_bar_progression(bar, value);
    DrawRectangleRec(bar.background, WHITE);
    DrawRectangleRec(bar.fill, bar.color);
    draw_text(bar.text);
}

// ---------------------------------------------------------------------------------------------
// Stat panels
// ---------------------------------------------------------------------------------------------

namespace {

Text panel_text(std::string text, Vector2 position, float font_size) {
    return {GetFontDefault(), std::move(text), position, font_size, TEXT_SPACING, YELLOW};
}

// A text of the panel size centred on centre_x, its top at y.
Text centred_text(const std::string& text, float centre_x, float y) {
    return panel_text(text, {centre_x - half_measured_width(text, PANEL_FONT_SIZE), y},
                      PANEL_FONT_SIZE);
}

// The xp number starts right of the name: its measured width plus two pixels per byte.
Text xp_text(int xp, const Text& name, float font_size) {
    const int offset = MeasureText(name.text.c_str(), static_cast<int>(PANEL_FONT_SIZE)) +
                       2 * static_cast<int>(name.text.size());
    return panel_text(std::to_string(xp),
                      {name.position.x + static_cast<float>(offset), name.position.y}, font_size);
}

} // namespace

Player_stats create_player_stats(const Player& player, const std::vector<float>& screen) {
    const float w = 0.1f * screen[0];
    const float h = 0.2f * screen[1];
    // NOTE: the quarter-screen centre is taken in double precision and narrowed once.
    const float x =
        static_cast<float>(static_cast<double>(screen[0]) * 0.25 - static_cast<double>(w / 2.0f));
    const float y =
        static_cast<float>(static_cast<double>(screen[1]) * 0.25 - static_cast<double>(h / 2.0f));

    Player_stats stats;
    stats.frame = {x, y, w, h};
    stats.name = centred_text(player.name, x + 0.5f * w, (y + 0.1f * h) - PANEL_FONT_SIZE / 2.0f);
    stats.xp = xp_text(player.xp, stats.name, PANEL_FONT_SIZE);
    stats.player_class = centred_text(class_name(player.player_class), x + 0.5f * w,
                                      (y + 0.225f * h) - PANEL_FONT_SIZE / 2.0f);
    stats.health = create_bar(HEALTH, player.max_health, player.health, {0.5f, 0.36f}, stats.frame);
    stats.shield = create_bar(SHIELD, player.max_shield, player.shield, {0.5f, 0.5f}, stats.frame);
    stats.speed = create_bar(SPEED, player.max_speed, player.speed, {0.5f, 0.64f}, stats.frame);
    stats.mana = create_bar(MANA, player.max_mana, player.mana, {0.5f, 0.78f}, stats.frame);
    stats.energy = create_bar(ENERGY, player.max_energy, player.energy, {0.5f, 0.92f}, stats.frame);
    return stats;
}

Ennemy_stats create_ennemy_stats(const Ennemy& ennemy, const std::vector<float>& position,
                                 const std::vector<float>& screen) {
    const float w = 0.1f * screen[0];
    const float h = 0.15f * screen[1];
    const float x = position[0] * screen[0] - w / 2.0f;
    const float y = position[1] * screen[1] - h / 2.0f;

    Ennemy_stats stats;
    stats.frame = {x, y, w, h};
    stats.name = centred_text(ennemy.name, x + 0.5f * w, (y + 0.1f * h) - PANEL_FONT_SIZE / 2.0f);
    // The smaller number shares the top edge of the name.
    stats.xp = xp_text(ennemy.xp, stats.name, 10.0f);
    stats.health = create_bar(HEALTH, ennemy.max_health, ennemy.health, {0.5f, 0.3f}, stats.frame);
    stats.shield = create_bar(SHIELD, ennemy.max_shield, ennemy.shield, {0.5f, 0.5f}, stats.frame);
    stats.speed = create_bar(SPEED, ennemy.max_speed, ennemy.speed, {0.5f, 0.7f}, stats.frame);
    stats.tame = create_bar(TAME, ennemy.max_tame, ennemy.tame, {0.5f, 0.9f}, stats.frame);
    return stats;
}

void draw_player_stats(Player_stats& stats, const Player& player) {
    DrawRectangleRec(stats.frame, BLUE);
    draw_text(stats.name);
    draw_text(stats.xp);
    draw_text(stats.player_class);
    draw_bar(stats.health, player.health);
    draw_bar(stats.shield, player.shield);
    draw_bar(stats.speed, player.speed);
    draw_bar(stats.mana, player.mana);
    draw_bar(stats.energy, player.energy);
}

void draw_ennemy_stats(Ennemy_stats& stats, const Ennemy& ennemy) {
    DrawRectangleRec(stats.frame, PURPLE);
    draw_text(stats.name);
    draw_text(stats.xp);
    draw_bar(stats.health, ennemy.health);
    draw_bar(stats.shield, ennemy.shield);
    draw_bar(stats.speed, ennemy.speed);
    draw_bar(stats.tame, ennemy.tame);
}
