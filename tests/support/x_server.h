#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace corvella::testing {

// An Xvfb of our own on a display number it picks itself, told back through a pipe once it
// accepts clients; ended with the object. Extra arguments go to the server as they are (for
// example "-extension", "X-Resource" to run without that extension). No TCP listener.
class OwnXServer {
public:
    explicit OwnXServer(const std::vector<std::string>& extraArguments = {});
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when Xvfb could not be started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int readyPipe_ = -1;
    std::string display_;
};

} // namespace corvella::testing
