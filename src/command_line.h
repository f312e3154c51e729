// command_line: what the command line may ask before the game starts: its usage and its version.
#pragma once

#include <string>
#include <vector>

// What the program does with its command line.
struct Command_line {
    bool start = true; // true when no argument was given: the game starts
    int status = 0;    // otherwise, the exit status the program ends with at once
};

// Answers --help (or -h) with the usage and --version with the name and version, on standard
// output, with status 0; any other argument gets the usage on standard error and status 2.
// The first argument decides. With no argument, the game starts.
Command_line handle_command_line(const std::vector<std::string>& args);
