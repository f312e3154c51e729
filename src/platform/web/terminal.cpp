// terminal (web): the console of a fight in a web page: the game's standard input, read
// from the page's terminal, and its reset at a fight's start.
//
// In a page the program runs on the browser's only thread, so it may never block: a read that
// has nothing to read sleeps instead, until the page has more (ASYNCIFY turns the sleep into a
// return to the browser, and the page's promise into a resumption). The page's terminal edits
// a line and queues it when Enter is pressed; std::cin reads those lines, Ctrl-D being the end of
// input. Standard output needs nothing of ours: the page receives it line by line.
#include "terminal.h"

#include <array>
#include <iostream>
#include <streambuf>
#include <string>

#include <emscripten.h>

namespace {

// The page's side (page.js, Module.kestovalInput). take copies what was typed, at most
// capacity bytes, and answers how many, 0 for the end of input (Ctrl-D), -1 when nothing waits;
// page_wait_for_input sleeps until something more was typed.
// The macros' bodies are JavaScript, which clang-format would break ("!==" into "! ==").
// clang-format off
EM_JS(int, page_take_input, (char* buffer, int capacity), {
    return Module.kestovalInput.take(HEAPU8, buffer, capacity);
});
EM_ASYNC_JS(void, page_wait_for_input, (), { await Module.kestovalInput.arrival(); });
EM_JS(void, page_reading, (int reading), { Module.kestovalInput.reading(Boolean(reading)); });
EM_JS(void, page_drop_input, (), { Module.kestovalInput.drop(); });
// clang-format on

// std::cin's buffer: the lines typed in the page's terminal.
class Page_input final : public std::streambuf {
  public:
    // Forgets what was typed and not read yet: the lines queued in the page, and the rest of the
    // line being read.
    void drop() {
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        page_drop_input();
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        int got = page_take_input(buffer_.data(), static_cast<int>(buffer_.size()));
        if (got < 0) {
            page_reading(1);
            while ((got = page_take_input(buffer_.data(), static_cast<int>(buffer_.size()))) < 0) {
                page_wait_for_input();
            }
            page_reading(0);
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::array<char, 256> buffer_{};
};

Page_input page_input;

// Installed before main runs; std::cin itself is made earlier, by the standard library.
[[maybe_unused]] const bool page_input_installed = [] {
    std::cin.rdbuf(&page_input);
    return true;
}();

} // namespace

void prepare_console() {}

void reset_terminal_input() {
    // NOTE: the page's terminal is always a terminal. Its end of input (Ctrl-D) ends one fight;
    // what was typed while no fight could read it (at the menu, or the rest of the last fight's
    // last line) is dropped, in the page and in std::cin's buffer.
    std::cin.clear();
    page_input.drop();
}

void report_start_failure(const std::string& reason) {
    std::cerr << reason << std::endl;
}

// NOTE: the page's terminal stands beside its window, always in view.
bool bring_console_forward() {
    return false;
}

void give_window_back(void* /*window*/) {}
