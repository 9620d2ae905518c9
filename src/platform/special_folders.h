#pragma once

#include "platform/file_tree.h"

#include <vector>

namespace corvella::platform {

// The user's folders the cleaner knows by their role.
enum class SpecialFolder {
    Cookies,
    InternetCache,
    NetworkNeighbourhood,
    History,
    Temporary,
    Windows,
};

class SpecialFolders {
public:
    virtual ~SpecialFolders() = default;
    // Where the system keeps that folder. Empty when it has none, so whatever works on it
    // does nothing; more than one where several programs each keep their own.
    virtual std::vector<CleanableFolder> locate(SpecialFolder folder) = 0;
};

} // namespace corvella::platform
