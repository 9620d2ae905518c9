// An executable or library from anywhere, as the launcher reads its first icon group.
#include "icon_group_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    if (const auto group = intake::readPeIconGroup(fuzz::bytesOf(data, size)))
        fuzz::useAsTheLauncherDoes(*group);
    return 0;
}
