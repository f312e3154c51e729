// The combat-loop tests and the soak test: a frame counter fed by a link-time wrap of raylib's
// EndDrawing (loop_frames.cpp), a hook called after every frame, and a scripted console that
// places the frames among its output lines.
#pragma once

#include "combat.h"
#include "console_support.h"
#include "records.h"

#include <cstddef>
#include <functional>
#include <ios>
#include <string>
#include <utility>
#include <vector>

namespace loop {

// EndDrawing calls since the binary started.
extern int frames;
// Called after every frame while set; it sees the state just before the turn that follows.
extern std::function<void()> after_frame;
// While set, every frame notes how much standard output held when it was drawn.
extern std::vector<std::streamoff>* frame_offsets;

// A scripted console for one fight: events() tells which redraw came before which turn.
class Fight_console {
  public:
    explicit Fight_console(const std::string& script) : console_(script) {
        frame_offsets = &offsets_;
    }
    ~Fight_console() {
        frame_offsets = nullptr;
    }
    Fight_console(const Fight_console&) = delete;
    Fight_console& operator=(const Fight_console&) = delete;

    [[nodiscard]] std::string printed() const {
        return console_.printed();
    }

    // The turn markers in order: "frame" for a redraw, "menu" for the player's action menu,
    // every "<name>'s turn" banner and the escape messages.
    [[nodiscard]] std::vector<std::string> events() const {
        const std::string text = console_.printed();
        std::vector<std::string> result;
        std::size_t next_frame = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            while (next_frame < offsets_.size() &&
                   std::cmp_less_equal(offsets_[next_frame], start)) {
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
            } else if (line.ends_with("'s turn") || line == "Escape succesfully" ||
                       line == "Escape not succesfully") {
                result.push_back(line);
            }
            start = end + 1;
        }
        for (; next_frame < offsets_.size(); ++next_frame) {
            result.emplace_back("frame");
        }
        return result;
    }

  private:
    Scripted_console console_;
    std::vector<std::streamoff> offsets_;
};

// The round loop of a fight whose panels are built.
inline void run_combat(Fight& fight) {
    combat(fight.player, fight.player_stats, fight.ennemies, fight.ennemies_stats);
}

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

} // namespace loop
