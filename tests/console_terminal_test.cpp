// The console's set-up on the process's own standard streams, as the C library of the system
// reads and writes them: a file on standard input, a file on standard output. (Every other test
// swaps the streams' buffers; these look under them, at the descriptors.)
// NOTE: on Windows, a file or a pipe handed to a program is read in text mode, where Ctrl-Z is
// the end of input and CR LF one line end; the game keeps that mode, and writes its own lines
// in binary mode, LF alone.

#include "interfaces.h"
#include "terminal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
constexpr bool WINDOWS = true;
#else
constexpr bool WINDOWS = false;
#endif

// A file of this test's own in the temporary folder, removed at the end of the scope.
struct Temp_file {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kestoval-terminal-" + std::to_string(getpid()) + ".txt");
    Temp_file() = default;
    Temp_file(const Temp_file&) = delete;
    Temp_file& operator=(const Temp_file&) = delete;
    ~Temp_file() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// For as long as it lives, descriptor fd is the file (opened with flags), as if the program had
// been started with it there.
class Redirected {
  public:
    Redirected(int fd, const std::filesystem::path& path, int flags) : fd_(fd), saved_(dup(fd)) {
        const int file = open(path.string().c_str(), flags, 0600);
        EXPECT_GE(file, 0) << path;
        dup2(file, fd_);
        close(file);
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;
    ~Redirected() {
        dup2(saved_, fd_);
        close(saved_);
    }

  private:
    int fd_;
    int saved_;
};

std::string bytes_of(const std::filesystem::path& path) {
    const std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(Terminal, AFileOnStandardInputIsReadAsTheSystemsProgramsReadIt) {
    struct Case {
        const char* name;
        const char* bytes;
        std::vector<std::optional<int>> windows; // the reads, the last one the end
        std::vector<std::optional<int>> linux;
    };
    const std::vector<Case> cases = {
        {"CR LF line ends", "7\r\n-2\r\n", {7, -2, std::nullopt}, {7, -2, std::nullopt}},
        // Ctrl-Z is no number on Linux: the word is skipped, and the read goes on.
        {"Ctrl-Z then Enter", "7\r\n\x1a\r\n8\r\n", {7, std::nullopt}, {7, 8, std::nullopt}},
        {"Ctrl-Z after a number", "5\x1a\r\n8\r\n", {5, std::nullopt}, {8, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Temp_file input;
        {
            std::ofstream file(input.path, std::ios::binary);
            file << c.bytes;
        }
        const std::vector<std::optional<int>>& expected = WINDOWS ? c.windows : c.linux;
        std::vector<std::optional<int>> reads;
        {
            const Redirected in(0, input.path, O_RDONLY);
            std::ostringstream printed; // "Type a number" for what is not one
            std::streambuf* const saved = std::cout.rdbuf(printed.rdbuf());
            prepare_console();
            std::cin.clear();
            std::clearerr(stdin);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                reads.push_back(read_number());
            }
            std::cout.rdbuf(saved);
            std::cin.clear();
            std::clearerr(stdin);
        }
        EXPECT_EQ(reads, expected);
    }
}

TEST(Terminal, TheGamesLinesReachStandardOutputAsWritten) {
    const Temp_file output;
    std::cout.flush();
    std::fflush(stdout);
    {
        const Redirected out(1, output.path, O_WRONLY | O_CREAT | O_TRUNC);
        prepare_console();
        std::cout << "Coindithaï" << std::endl;
        std::cout << "0. ↑" << std::endl;
        std::fflush(stdout);
    }
    EXPECT_EQ(bytes_of(output.path), "Coindithaï\n0. ↑\n");
}

} // namespace
