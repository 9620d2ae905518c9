/*
 * Starts Xvfb in a child process and learns its display number through -displayfd. The server
 * writes the number and a newline to the pipe's write end once it accepts clients, and the
 * constructor blocks until then.
 */
#include "support/x_server.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace corvella::testing {

OwnXServer::OwnXServer(const std::vector<std::string>& extraArguments)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd,          "-screen",
                                      "0",    "640x480x24", "-nolisten", "tcp"};
    words.insert(words.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    // The read end stays open while the server runs: a server that finds it closed stops.
    readyPipe_ = ready[0];
    std::string number;
    char c = 0;
    // Reads one byte at a time up to the newline. If exec failed, the child's _exit closes the
    // last write end, so read returns 0 and display_ stays empty; it also stays empty when fork
    // fails.
    while (pid_ > 0 && ::read(readyPipe_, &c, 1) == 1 && c != '\n')
        number += c;
    if (!number.empty() && c == '\n')
        display_ = ":" + number;
}

OwnXServer::~OwnXServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (readyPipe_ >= 0)
        ::close(readyPipe_);
}

} // namespace corvella::testing
