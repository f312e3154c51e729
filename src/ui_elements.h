// ui_elements: drawable text, buttons, stat bars and stat panels, built and drawn.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"

#include <string>
#include <vector>

#include <raylib.h>

// A string with everything needed to draw it in one call.
struct Text {
    Font font; // a copy of raylib's default font, never unloaded
    std::string text;
    Vector2 position; // top-left corner, window pixels
    float font_size;  // pixels
    float spacing;    // extra pixels between characters
    Color color;
};

struct Button {
    Rectangle rect; // filled, and tested against clicks
    Color color;
    Text text; // the caption, centred on rect
};

enum Button_types : int { BUTTON_BLUE = 0, BUTTON_GRAY = 1, BUTTON_RED = 2 };
enum Button_sizes : int { SMALL = 0, MEDIUM = 1, LARGE = 2 };

// A button centred on position, given as fractions of the window.
[[nodiscard]] Button create_button(Button_types type, Button_sizes size,
                                   const std::vector<float>& position, std::string label,
                                   const std::vector<float>& screen);
[[nodiscard]] std::vector<float> button_size(Button_sizes size, const std::vector<float>& screen);
[[nodiscard]] float text_size(Button_sizes size);
void draw_buttons(const std::vector<Button>& buttons);
void draw_text(const Text& text);

enum Stats : int { HEALTH = 0, SHIELD = 1, SPEED = 2, MANA = 3, ENERGY = 4, TAME = 5 };

// One stat of a combatant: a white background, a coloured fill and a "value/max" caption.
struct Bar {
    Rectangle background;
    Rectangle fill; // inset by one pixel; its width follows value / max, never clamped
    float max;      // fixed at creation
    float value;    // the value shown last
    Text text;      // keeps the position it got at creation
    Color color;
};

[[nodiscard]] Color type_color(Stats type);
// A bar centred on position, given as fractions of the frame.
[[nodiscard]] Bar create_bar(Stats type, float max, float value, const std::vector<float>& position,
                             const Rectangle& frame);
void actualise_bar_progression(Bar& bar, float value);
void draw_bar(Bar& bar, float value);

struct Player_stats {
    Rectangle frame;
    Text name;
    Text xp;
    Text player_class;
    Bar health;
    Bar shield;
    Bar speed;
    Bar mana;
    Bar energy;
};

struct Ennemy_stats {
    Rectangle frame;
    Text name;
    Text xp;
    Bar health;
    Bar shield;
    Bar speed;
    Bar tame;
};

[[nodiscard]] Player_stats create_player_stats(const Player& player,
                                               const std::vector<float>& screen);
[[nodiscard]] Ennemy_stats create_ennemy_stats(const Ennemy& ennemy,
                                               const std::vector<float>& position,
                                               const std::vector<float>& screen);
void draw_player_stats(Player_stats& stats, const Player& player);
void draw_ennemy_stats(Ennemy_stats& stats, const Ennemy& ennemy);
