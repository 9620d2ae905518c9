/*
 * Turns download counters into the progress bar's percentage and the speed label's text.
 */
#include "updater/progress_text.h"

#include <cmath>

namespace corvella::updater {

int progressPosition(std::int64_t bytesReceived, double packageSize)
{
    if (packageSize <= 0)
        return 0;
    // Scaled first: 285 / 1000 × 100 lands just below 28.5, 285 × 100 / 1000 does not.
    const double percent = static_cast<double>(bytesReceived) * 100.0 / packageSize;
    // Adding 0.5 and flooring rounds half up: 285 of 1000 bytes gives 28.5, then 29.
    return static_cast<int>(std::floor(percent + 0.5));
}

std::string speedText(std::int64_t bytesInLastSecond)
{
    return "下载速度：" + std::to_string(bytesInLastSecond / 1024) + "KB/秒 ";
}

} // namespace corvella::updater
