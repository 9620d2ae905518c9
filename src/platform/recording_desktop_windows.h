#pragma once

#include "platform/desktop_windows.h"
#include "platform/record_writer.h"

namespace corvella::platform {

// Reads the desktop for real, since that changes nothing, and records each request to close a
// window as "close<TAB>window id" instead of sending it.
class RecordingDesktopWindows final : public DesktopWindows {
public:
    RecordingDesktopWindows(RecordWriter& writer, DesktopWindows& reader)
        : writer_(writer), reader_(reader)
    {
    }
    std::vector<DesktopWindow> visibleWindows() override { return reader_.visibleWindows(); }
    std::optional<TitledWindow> windowTitled(const std::string& title) override
    {
        return reader_.windowTitled(title);
    }
    void askToClose(WindowId window) override;

private:
    RecordWriter& writer_;
    DesktopWindows& reader_;
};

} // namespace corvella::platform
