// What a window test says when its window cannot be opened: the X server's own answer to the
// connection setup, read from a stand-in server on an abstract socket of the test's own.

#include "x_answer.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A display number that no real server of this machine is likely to hold.
std::string spare_display_number() {
    return std::to_string(40000 + getpid() % 20000);
}

// Listens on the abstract socket of display NUMBER and answers one connection setup with the
// given reply bytes; the server's end closes when it is destroyed.
class Stand_in_server {
  public:
    Stand_in_server(const std::string& number, std::vector<unsigned char> reply)
        : reply_(std::move(reply)) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + number;
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        listening_ = fd_ >= 0 &&
                     bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     listen(fd_, 1) == 0;
        if (listening_) {
            thread_ = std::thread([this] { answer_one(); });
        }
    }
    Stand_in_server(const Stand_in_server&) = delete;
    Stand_in_server& operator=(const Stand_in_server&) = delete;
    Stand_in_server(Stand_in_server&&) = delete;
    Stand_in_server& operator=(Stand_in_server&&) = delete;
    ~Stand_in_server() {
        if (thread_.joinable()) {
            thread_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    [[nodiscard]] bool listening() const {
        return listening_;
    }

  private:
    void answer_one() {
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        std::array<unsigned char, 12> request{};
        std::size_t got = 0;
        while (got < request.size()) {
            const ssize_t n = read(client, request.data() + got, request.size() - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got == request.size() && request[0] == 'l' && request[2] == 11) {
            // A short write shows as a wrong answer in the test.
            [[maybe_unused]] const ssize_t sent = write(client, reply_.data(), reply_.size());
        }
        close(client);
    }

    int fd_ = -1;
    bool listening_ = false;
    std::vector<unsigned char> reply_;
    std::thread thread_;
};

// The setup reply of a failure: status 0, the reason's length, protocol 11.0, then the reason
// padded to four bytes.
std::vector<unsigned char> failure(const std::string& reason) {
    const std::size_t padded = (reason.size() + 3) / 4 * 4;
    std::vector<unsigned char> reply{0, static_cast<unsigned char>(reason.size()), 11, 0, 0,
                                     0, static_cast<unsigned char>(padded / 4),    0};
    reply.insert(reply.end(), reason.begin(), reason.end());
    reply.resize(8 + padded, 0);
    return reply;
}

// A request for authentication: status 2, then the reason's length in four-byte units.
std::vector<unsigned char> authenticate(const std::string& reason) {
    const std::size_t padded = (reason.size() + 3) / 4 * 4;
    std::vector<unsigned char> reply{2, 0, 0, 0, 0, 0, static_cast<unsigned char>(padded / 4), 0};
    reply.insert(reply.end(), reason.begin(), reason.end());
    reply.resize(8 + padded, 0);
    return reply;
}

TEST(XAnswer, SaysWhatTheServerAnsweredTheSetup) {
    struct Case {
        const char* name;
        std::vector<unsigned char> reply;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a refusal", failure("Maximum number of clients reached"),
         "refuses the connection: \"Maximum number of clients reached\""},
        {"a refusal whose reason fills its padding", failure("Full"),
         "refuses the connection: \"Full\""},
        {"a request for authentication", authenticate("No protocol specified"),
         "asks for authentication: \"No protocol specified\""},
        {"a success", {1, 0, 11, 0, 0, 0, 0, 0}, "accepts the connection"},
        {"a server that hangs up", {}, "connected, then the server closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = spare_display_number();
        const Stand_in_server server(number, c.reply);
        ASSERT_TRUE(server.listening()) << "the abstract socket of :" << number << " is taken";
        const std::string answer = x_answer::describe((":" + number).c_str());
        EXPECT_NE(answer.find("on @/tmp/.X11-unix/X" + number + " " + c.expected),
                  std::string::npos)
            << answer;
    }
}

TEST(XAnswer, SaysWhyNoConnectionWasMade) {
    const std::string number = spare_display_number();
    const std::string answer = x_answer::describe((":" + number + ".0").c_str());
    EXPECT_NE(answer.find("on @/tmp/.X11-unix/X" + number + " connect: Connection refused"),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("on /tmp/.X11-unix/X" + number + " connect: No such file or directory"),
              std::string::npos)
        << answer;
}

TEST(XAnswer, ProbesOnlyLocalDisplays) {
    struct Case {
        const char* display;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {nullptr, "DISPLAY is not set"},
        {"", "DISPLAY is not set"},
        {"remote:0", "DISPLAY=remote:0 is not a local display"},
        {":", "DISPLAY=: is not a local display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display == nullptr ? "(null)" : c.display);
        EXPECT_NE(x_answer::describe(c.display).find(c.expected), std::string::npos);
    }
}

} // namespace
