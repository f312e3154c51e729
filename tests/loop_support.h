#pragma once

// Shared by the combat-loop tests and the soak test: a frame counter fed by a link-time wrap of
// raylib's EndDrawing, a hook called after every frame, and a scripted console.

#include "combat.h"
#include "spells.h"

#include <cstddef>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <raylib.h>

namespace loop {

// EndDrawing calls since the binary started.
extern int frames;
// Called after every frame while set; it sees the state just before the turn that follows.
extern std::function<void()> after_frame;
// While set, every frame also notes how much output this stream held when it was drawn.
extern std::ostringstream* frame_sink;
extern std::vector<std::streamoff> frame_offsets;

// The drawing area of the test window.
inline std::vector<float> screen() {
    return {static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())};
}

inline bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Standard input reads the script and standard output is captured for as long as it lives.
// Frames drawn meanwhile are placed among the output lines, so events() tells which redraw came
// before which turn.
class Scripted_console {
  public:
    explicit Scripted_console(const std::string& script) : in_(script) {
        std::cin.clear();
        old_in_ = std::cin.rdbuf(in_.rdbuf());
        old_out_ = std::cout.rdbuf(out_.rdbuf());
        frame_offsets.clear();
        frame_sink = &out_;
    }
    ~Scripted_console() {
        frame_sink = nullptr;
        std::cin.rdbuf(old_in_);
        std::cout.rdbuf(old_out_);
        std::cin.clear();
    }
    Scripted_console(const Scripted_console&) = delete;
    Scripted_console& operator=(const Scripted_console&) = delete;

    std::string output() const {
        return out_.str();
    }

    // The turn markers in order: "frame" for a redraw, "menu" for the player's action menu,
    // every "<name>'s turn" banner and the escape messages.
    std::vector<std::string> events() const {
        const std::string text = out_.str();
        std::vector<std::string> result;
        std::size_t next_frame = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            while (next_frame < frame_offsets.size() &&
                   frame_offsets[next_frame] <= static_cast<std::streamoff>(start)) {
                result.emplace_back("frame");
                ++next_frame;
            }
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string line = text.substr(start, end - start);
            if (line == "1. Spell book") {
                result.emplace_back("menu");
            } else if (ends_with(line, "'s turn") || line == "Escape succesfully" ||
                       line == "Escape not succesfully") {
                result.push_back(line);
            }
            start = end + 1;
        }
        for (; next_frame < frame_offsets.size(); ++next_frame) {
            result.emplace_back("frame");
        }
        return result;
    }

  private:
    std::istringstream in_;
    std::ostringstream out_;
    std::streambuf* old_in_ = nullptr;
    std::streambuf* old_out_ = nullptr;
};

// Sets the frame hook for one scope.
class Frame_hook {
  public:
    explicit Frame_hook(std::function<void()> hook) {
        after_frame = std::move(hook);
    }
    ~Frame_hook() {
        after_frame = nullptr;
    }
    Frame_hook(const Frame_hook&) = delete;
    Frame_hook& operator=(const Frame_hook&) = delete;
};

// A spell of an enemy's or the player's own book, set up by hand (init_spell always clears the
// health cost).
inline Spell make_spell(const std::string& name, int damage, int health_cost, float precision,
                        bool zone, std::vector<int> combinaison) {
    Spell spell;
    init_spell(spell, name, damage, 0, precision, zone, {FIRE}, std::move(combinaison));
    spell.health_cost = health_cost;
    return spell;
}

} // namespace loop
