// The connection probe of x_answer.h, on the X protocol's connection setup: the client sends its
// byte order and protocol version, and the server answers success (1), failure (0, with its
// reason) or a request for authentication (2, with its reason).

#include "x_answer.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace x_answer {

namespace {

constexpr int REPLY_WAIT_MS = 5000;

// Reads exactly the size of the buffer, waiting for the server at most REPLY_WAIT_MS each time;
// an empty string when it came whole, otherwise what went wrong.
std::string read_exactly(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, REPLY_WAIT_MS);
        if (ready == 0) {
            return "no reply within " + std::to_string(REPLY_WAIT_MS / 1000) + " s";
        }
        if (ready < 0) {
            return std::string("poll: ") + std::strerror(errno);
        }
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n == 0) {
            return "the server closed the connection";
        }
        if (n < 0) {
            return std::string("read: ") + std::strerror(errno);
        }
        got += static_cast<std::size_t>(n);
    }
    return "";
}

// The server's answer on a connected socket.
std::string setup_answer(int fd) {
    // Little-endian, protocol 11.0, no authorization.
    const std::array<unsigned char, 12> request{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        return std::string("connected, but the setup could not be sent: ") + std::strerror(errno);
    }
    std::array<unsigned char, 8> head{};
    if (std::string error = read_exactly(fd, head.data(), head.size()); !error.empty()) {
        return "connected, then " + error;
    }
    const unsigned status = head[0];
    if (status == 1) {
        return "accepts the connection";
    }
    // The reason: its length is head[1] on a failure, four times the additional length
    // (head[6..7]) on a request for authentication.
    const std::size_t length =
        status == 0 ? head[1] : 4u * (head[6] | static_cast<std::size_t>(head[7]) << 8u);
    std::string reason(length, '\0');
    if (length > 0) {
        std::string error =
            read_exactly(fd, reinterpret_cast<unsigned char*>(reason.data()), length);
        if (!error.empty()) {
            reason = "(reason unread: " + error + ")";
        }
    }
    while (!reason.empty() && (reason.back() == '\0' || reason.back() == '\n')) {
        reason.pop_back();
    }
    if (status == 0) {
        return "refuses the connection: \"" + reason + "\"";
    }
    if (status == 2) {
        return "asks for authentication: \"" + reason + "\"";
    }
    return "answers with the unknown status " + std::to_string(status);
}

// Connects to the socket at path (abstract: in the abstract namespace) and says what came of it.
std::string probe(const std::string& path, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("socket: ") + std::strerror(errno);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    std::string answer;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        answer = std::string("connect: ") + std::strerror(errno);
    } else {
        answer = setup_answer(fd);
    }
    close(fd);
    return answer;
}

} // namespace

std::string describe(const char* display) {
    if (display == nullptr || *display == '\0') {
        return "DISPLAY is not set";
    }
    const std::string_view name(display);
    const std::size_t digits = name.find_first_not_of("0123456789", 1);
    const std::string number(
        name.substr(1, digits == std::string_view::npos ? digits : digits - 1));
    if (!name.starts_with(':') || number.empty()) {
        return "DISPLAY=" + std::string(name) + " is not a local display: not probed";
    }
    const std::string path = "/tmp/.X11-unix/X" + number;
    return "the X server of DISPLAY=" + std::string(name) + ": on @" + path + " " +
           probe(path, true) + "; on " + path + " " + probe(path, false);
}

} // namespace x_answer
