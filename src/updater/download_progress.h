#pragma once

#include <cstdint>

namespace corvella::updater {

// What the progress window polls once a second; readable while the download runs.
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    virtual std::int64_t bytesReceived() const = 0;
    // Bytes since the previous call.
    virtual std::int64_t takeSpeedCount() = 0;
    // 0 until the size is known.
    virtual double packageSize() const = 0;
};

} // namespace corvella::updater
