#pragma once

#include <cstdint>
#include <string>

namespace corvella::updater {

// The progress bar position: received / size × 100, rounded half up; 0 while the size is 0.
int progressPosition(std::int64_t bytesReceived, double packageSize);

// "下载速度：NKB/秒 " for the bytes of the last second, whole kilobytes, remainder dropped.
std::string speedText(std::int64_t bytesInLastSecond);

} // namespace corvella::updater
