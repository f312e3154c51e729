// What the X server of a display answers a new connection, said in one line: for a test whose
// window could not be opened, so that its failure tells a refused connection from a missing or
// dying server.
#pragma once

#include <string>

namespace x_answer {

// Connects to the local display (":N" or ":N.S") as Xlib does, on the abstract socket and on the
// socket file of /tmp/.X11-unix, and reports for each what the connect call or the server's
// reply to the connection setup said. Waits at most a few seconds for a reply.
std::string describe(const char* display);

} // namespace x_answer
