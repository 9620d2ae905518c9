#pragma once

#include "support/temp_folder.h"

#include <string>
#include <vector>

namespace corvella::testing {

struct Entry {
    std::string category;
    std::string name;
    std::string path;
    std::string iconPath;
    std::string address; // set: a website entry
};

// A run folder with a catalogue file `menu` holding the given entries, in this order.
class RunFolder {
public:
    static constexpr const char* password = "test-password";

    explicit RunFolder(const std::vector<Entry>& entries);
    std::string menuPath() const { return folder.file("menu"); }
    // Every row as "类型|名称|路径|图标路径|网站地址", in table order.
    std::vector<std::string> rows() const;

    TempFolder folder;
};

} // namespace corvella::testing
