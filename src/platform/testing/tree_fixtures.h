#pragma once

#include <string>

namespace corvella::platform::testing {

// Things a test puts into its own temporary folder that the standard library cannot make.
bool makeFifo(const std::string& path);

// A chain of `depth` nested folders named `name` below `root`, deeper than any path may be
// long, with an empty file "leaf" in the deepest.
bool makeFolderChain(const std::string& root, int depth, const std::string& name);

} // namespace corvella::platform::testing
