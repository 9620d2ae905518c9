#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvella::platform::testing {

// Runs `body` in a child process once `setup` succeeded there, and hands back what the body
// returned: by convention a description of what went wrong, empty when nothing did. Nothing
// when the setup failed, so that a test can skip where the machine does not allow it. A child
// that ends in any other way reports so.
std::optional<std::string> runInChild(const std::function<bool()>& setup,
                                      const std::function<std::string()>& body);

// Setups for runInChild.
// A mount namespace of the process's own in which nothing propagates back, entered through a
// user namespace by a user who may not otherwise make one. Mounts made afterwards end with
// the child.
bool enterPrivateMounts();
// The file access of an ordinary user, even for root: permission bits count again.
bool dropFileAccessPrivileges();

// Mounts for a test's temporary folder, only ever after enterPrivateMounts.
bool bindMount(const std::string& from, const std::string& to);
bool mountTmpfs(const std::string& at);
// Layers on different file systems, and inode numbers left as the layers give them.
bool mountOverlay(const std::string& lower, const std::string& upper, const std::string& work,
                  const std::string& at);

} // namespace corvella::platform::testing
