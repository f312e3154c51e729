// The main menu of the running game, clicked and keyed with real X input.

#include "build_paths.h"
#include "e2e_support.h"
#include "harness_xlib.h"
#include "records.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

using E2eMenu = e2e::Session;

TEST_F(E2eMenu, ShowsThreeButtonsOnBlackInA1200By600Window) {
    ASSERT_NO_FATAL_FAILURE(launch());

    const harness::Tool_result geometry = harness::run_tool(
        session_.x.display, {"xdotool", "getwindowgeometry", session_.window}, session_.dir);
    ASSERT_TRUE(geometry.finished && geometry.status == 0);
    EXPECT_NE(geometry.output.find("Geometry: 1200x600"), std::string::npos) << geometry.output;

    const std::optional<harness::Picture> picture = screenshot();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(harness::check_menu(*picture), "");
    EXPECT_TRUE(harness::is_running(game().process));
}

// The desktop ties the window to its launcher by the class, and shows the icon in its task bar.
TEST_F(E2eMenu, TheWindowCarriesTheGamesClassAndIcon) {
    ASSERT_NO_FATAL_FAILURE(launch());

    const std::optional<harness::Window_class> found =
        harness::window_class(session_.x.display, session_.window);
    ASSERT_TRUE(found.has_value()) << "the window has no WM_CLASS";
#ifdef KESTOVAL_E2E_WINDOWS
    // Wine names the window's class after the program, and Windows has no launcher to match it.
    EXPECT_EQ(found->instance, "combat-kestoval.exe");
    EXPECT_EQ(found->name, "combat-kestoval.exe");
#else
    EXPECT_EQ(found->instance, "Combat Kestoval");
    EXPECT_EQ(found->name, "Combat Kestoval");
    std::ifstream entry{std::string(DESKTOP_ENTRY_PATH)};
    std::string line;
    std::string startup_class;
    while (std::getline(entry, line)) {
        if (line.starts_with("StartupWMClass=")) {
            startup_class = line.substr(line.find('=') + 1);
        }
    }
    EXPECT_EQ(startup_class, found->name) << "the launcher's StartupWMClass";
#endif

    // The icon is the build's rendering of the game's SVG, pixel for pixel (under Wine too: the
    // Windows program sets the same 64 x 64 picture, and Wine hands it to X).
    const std::optional<std::vector<std::uint32_t>> icon =
        harness::window_cardinals(session_.x.display, session_.window, "_NET_WM_ICON");
    ASSERT_TRUE(icon.has_value()) << "the window has no _NET_WM_ICON";
    Image expected = LoadImage(std::string(WINDOW_ICON_PNG_PATH).c_str());
    ASSERT_NE(expected.data, nullptr) << WINDOW_ICON_PNG_PATH;
    ImageFormat(&expected, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const auto width = static_cast<std::size_t>(expected.width);
    const auto height = static_cast<std::size_t>(expected.height);
    ASSERT_EQ(icon->size(), 2 + width * height);
    EXPECT_EQ((*icon)[0], width);
    EXPECT_EQ((*icon)[1], height);
    const auto* rgba = static_cast<const unsigned char*>(expected.data);
    std::size_t differing = 0;
    std::size_t opaque = 0;
    for (std::size_t i = 0; i < width * height; ++i) {
        const std::uint32_t argb = std::uint32_t{rgba[4 * i + 3]} << 24u |
                                   std::uint32_t{rgba[4 * i]} << 16u |
                                   std::uint32_t{rgba[4 * i + 1]} << 8u | rgba[4 * i + 2];
        if ((*icon)[2 + i] != argb) {
            ++differing;
        }
        if (rgba[4 * i + 3] == 255) {
            ++opaque;
        }
    }
    UnloadImage(expected);
    EXPECT_EQ(differing, 0u) << "of " << width * height << " pixels";
    // A drawing, not an empty square.
    EXPECT_GT(opaque, width * height / 4);
}

TEST_F(E2eMenu, OptionsAndClicksBesideTheButtonsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::optional<harness::Picture> before = screenshot();
    ASSERT_TRUE(before.has_value());

    click(harness::OPTIONS_X, harness::OPTIONS_Y);
    click(100, 500);
    click(600, 390); // between "Options" and "Quit"
    ASSERT_TRUE(harness::is_running(game().process));

    // The game takes its clicks in order: once the fight of a later "Play" has run, the clicks
    // before it have been handled. Had one of them started a fight, it would have taken this
    // one action and the next fight would still wait for input.
    ASSERT_TRUE(harness::send(game(), "0\n"));
    click(harness::PLAY_X, harness::PLAY_Y);
    // The one-turn fight is over once Arzkalin has acted in the same round.
    ASSERT_TRUE(
        harness::wait_until([this] { return e2e::turns_of(transcript(), "Arzkalin") == 1; }));
    EXPECT_EQ(wait_for_screen([&before](const harness::Picture& after) -> std::string {
                  return after.pixels.size() == before->pixels.size() &&
                                 std::equal(after.pixels.begin(), after.pixels.end(),
                                            before->pixels.begin(), same_color)
                             ? ""
                             : "the menu differs from the one before the clicks";
              }),
              "");
    EXPECT_EQ(harness::count_of(transcript(), "1. Spell book\n"), 1u);
    EXPECT_TRUE(harness::is_running(game().process));
}

TEST_F(E2eMenu, PlayRunsAFightAndComesBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(harness::send(game(), "0\n"));

    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END)) << "no combat menu was printed";
    // The player leaves at once, and Arzkalin still acts in the same round.
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));

    // The rebuilt menu answers as the first one did.
    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
}

// A tap on a touchpad, or a program's click, presses and releases between two frames.
TEST_F(E2eMenu, AClickWithoutAHoldStillCounts) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(harness::send(game(), "0\n"));

    for (int fight = 1; fight <= 3; ++fight) {
        SCOPED_TRACE("fight " + std::to_string(fight));
        click(harness::PLAY_X, harness::PLAY_Y, harness::Hold::NONE);
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, static_cast<std::size_t>(fight)))
            << "the click on \"Play\" started no fight";
        ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", static_cast<std::size_t>(fight)));
        if (fight < 3) {
            ASSERT_TRUE(harness::send(game(), "0\n"));
        }
    }
    click(harness::QUIT_X, harness::QUIT_Y, harness::Hold::NONE);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
}

TEST_F(E2eMenu, QuitEndsTheGameWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(launch());

    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
    EXPECT_EQ(harness::count_of(transcript(), "1. Spell book"), 0u) << "a fight was started";
}

TEST_F(E2eMenu, EscapeKeyEndsTheGameWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(launch());

    press_key("Escape");
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after Escape";
}

std::optional<std::string> saved_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void restore_variable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

TEST(E2eStart, AWindowThatCannotOpenIsExplainedAndEndsWithStatusOne) {
    struct Case {
        const char* name;
        bool x_server;          // false: no DISPLAY at all
        const char* gl_version; // MESA_GL_VERSION_OVERRIDE, or nullptr
        bool gl_library;        // false: the OpenGL libraries found first are no libraries
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"without a display", false, nullptr, true, "cannot open a window: no display"},
        {"on a display of OpenGL 2.1", true, "2.1", true,
         "cannot open a window: the display offers no OpenGL 3.3, which the game needs"},
        {"without an OpenGL library", true, nullptr, false,
         "cannot open a window: no OpenGL library (libGL.so.1) could be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = harness::make_temp_dir();
        ASSERT_FALSE(dir.empty());
        std::optional<harness::X_server> server;
        if (c.x_server) {
            server = harness::start_x_server(dir / "xvfb.log");
            ASSERT_TRUE(server.has_value()) << harness::read_file(dir / "xvfb.log");
        }
        if (c.gl_version != nullptr) {
            setenv("MESA_GL_VERSION_OVERRIDE", c.gl_version, 1);
        }
        // The loader looks in LD_LIBRARY_PATH first, and stops at a file that is no library. A
        // preloaded OpenGL library (scripts/test.sh --sanitize) would be taken as found.
        const std::optional<std::string> preload = saved_variable("LD_PRELOAD");
        const std::optional<std::string> library_path = saved_variable("LD_LIBRARY_PATH");
        if (!c.gl_library) {
            const std::filesystem::path fake = dir / "no-gl";
            std::filesystem::create_directory(fake);
            for (const char* name : {"libGLX.so.0", "libGL.so.1", "libGL.so"}) {
                std::ofstream(fake / name) << "not a library\n";
            }
            setenv("LD_LIBRARY_PATH", fake.c_str(), 1);
            unsetenv("LD_PRELOAD");
        }
        std::optional<harness::Game> game =
            harness::start_game(e2e::GAME, server ? server->display : "", dir);
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        restore_variable("LD_PRELOAD", preload);
        restore_variable("LD_LIBRARY_PATH", library_path);
        ASSERT_TRUE(game.has_value());
        const std::optional<int> status = harness::wait_exit(game->process);
        harness::close_input(*game);
        harness::stop(game->process);
        if (server) {
            harness::stop(server->process);
        }
        const std::string errors = harness::read_file(game->errors);
        std::filesystem::remove_all(dir);

        ASSERT_TRUE(status.has_value()) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::vector<std::string> lines = lines_of(errors);
        // The game's own word is the last line. A GLFW built with Wayland as well may first say
        // why Wayland is not there (libwayland's "error: XDG_RUNTIME_DIR ..."); raylib's log
        // goes to standard output.
        ASSERT_FALSE(lines.empty()) << errors;
        EXPECT_TRUE(lines.back().starts_with(c.expected)) << errors;
        for (const std::string& line : lines) {
            for (const char* level : {"INFO:", "WARNING:", "ERROR:", "DEBUG:", "FATAL:"}) {
                EXPECT_FALSE(line.starts_with(level)) << "raylib's log: " << line;
            }
        }
    }
}

} // namespace
