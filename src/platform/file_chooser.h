#pragma once

#include <optional>
#include <string>

namespace corvella::platform {

struct FileRequest {
    std::string filter;        // "description|pattern;pattern", empty: every file
    std::string initialFolder; // empty: wherever the dialog likes
};

// The open-file dialog, behind an interface so that tests answer it from a script.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
};

// The desktop's own dialog; the filter also offers the picture formats the desktop reads.
class DialogFileChooser final : public FileChooser {
public:
    std::optional<std::string> chooseFile(const FileRequest& request) override;
};

// "图标文件|*.ico;*.exe" in the dialog's own form: "图标文件 (*.ico *.exe)".
std::string dialogFilter(const std::string& filter);

} // namespace corvella::platform
