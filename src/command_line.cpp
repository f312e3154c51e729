// command_line: the usage and the version, answered without a window.
#include "command_line.h"

#include <iostream>
#include <string_view>

#ifndef KESTOVAL_VERSION
#error "KESTOVAL_VERSION must give the game's version"
#endif

namespace {

#ifdef _WIN32
constexpr bool WINDOWS = true;
#else
constexpr bool WINDOWS = false;
#endif

constexpr std::string_view USAGE =
    "Usage: combat-kestoval [--help | --version]\n"
    "A turn-based fantasy fight of spells. The window shows the menu and the fighters' stat\n"
    "panels; the fight is played in this terminal, one number at a time.\n"
    "\n"
#ifdef _WIN32
    "  -h, --help, /?  print this help and exit\n"
    "      --version   print the name and the version and exit\n"
    "\n"
    "Without an option, the game starts. Its guide: README.txt, beside the program\n";
#else
    "  -h, --help     print this help and exit\n"
    "      --version  print the name and the version and exit\n"
    "\n"
    "Without an option, the game starts. Its manual: man combat-kestoval\n";
#endif

} // namespace

Command_line handle_command_line(const std::vector<std::string>& args) {
    if (args.empty()) {
        return {true, 0};
    }
    const std::string& option = args.front();
    // NOTE: "/?" is how Windows programs are asked for their usage.
    if (option == "--help" || option == "-h" || (WINDOWS && option == "/?")) {
        std::cout << USAGE << std::flush;
        return {false, 0};
    }
    if (option == "--version") {
        std::cout << "Combat Kestoval " << KESTOVAL_VERSION << std::endl;
        return {false, 0};
    }
    std::cerr << "combat-kestoval: unknown option '" << option << "'\n" << USAGE << std::flush;
    return {false, 2};
}
