// The command line of the built game: --help and --version are answered without a display, an
// unknown argument ends at once with status 2.
#include "e2e_support.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#ifndef KESTOVAL_VERSION
#error "KESTOVAL_VERSION must give the game's version"
#endif

namespace {

TEST(E2eCommandLine, OptionsAreAnsweredWithoutADisplay) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string output_start; // what standard output begins with
        std::string errors_start; // what standard error begins with
    };
    const std::string usage = "Usage: combat-kestoval [--help | --version]\n";
    // The usage's last line points to the game's documents on its system: README.txt beside the
    // Windows program, the manual page elsewhere.
#ifdef KESTOVAL_E2E_WINDOWS
    const std::string guide = "Its guide: README.txt, beside the program\n";
#else
    const std::string guide = "Its manual: man combat-kestoval\n";
#endif
    const std::vector<Case> cases = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, std::string("Combat Kestoval ") + KESTOVAL_VERSION + "\n", ""},
        {{"--help", "--bogus"}, 0, usage, ""},
        {{"--bogus"}, 2, "", "combat-kestoval: unknown option '--bogus'\n" + usage},
        {{"play"}, 2, "", "combat-kestoval: unknown option 'play'\n" + usage},
        {{"--version", "--help"}, 0, "Combat Kestoval ", ""},
#ifdef KESTOVAL_E2E_WINDOWS
        // How Windows programs are asked for their usage.
        {{"/?"}, 0, usage, ""},
#else
        {{"/?"}, 2, "", "combat-kestoval: unknown option '/?'\n" + usage},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        const std::filesystem::path dir = harness::make_temp_dir();
        ASSERT_FALSE(dir.empty());
        std::vector<std::string> argv = {e2e::GAME.string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // No display at all: the game would end with status 1 if it tried to open its window.
        std::optional<harness::Game> game = harness::start_command(argv, "", dir);
        ASSERT_TRUE(game.has_value());
        const std::optional<int> status = harness::wait_exit(game->process);
        harness::close_input(*game);
        harness::stop(game->process);
        const std::string output = harness::read_file(game->output);
        const std::string errors = harness::read_file(game->errors);
        std::filesystem::remove_all(dir);

        ASSERT_TRUE(status.has_value()) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << output << errors;
        EXPECT_TRUE(output.starts_with(c.output_start)) << output;
        EXPECT_TRUE(errors.starts_with(c.errors_start)) << errors;
        if (c.output_start.empty()) {
            EXPECT_EQ(output, "");
        }
        if (c.errors_start.empty()) {
            EXPECT_EQ(errors, "");
        }
        // Both streams end their lines in LF alone, on Windows too.
        EXPECT_EQ(output.find('\r'), std::string::npos) << output;
        EXPECT_EQ(errors.find('\r'), std::string::npos) << errors;
        const std::string& usage_stream = c.status == 0 ? output : errors;
        if (usage_stream.find(usage) != std::string::npos) {
            EXPECT_TRUE(usage_stream.ends_with("\n\nWithout an option, the game starts. " + guide))
                << usage_stream;
        }
    }
}

} // namespace
