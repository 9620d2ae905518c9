// An .ico file from anywhere, as the launcher reads it for an entry's icon.
#include "icon_group_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    if (const auto group = readers::readIcoFile(fuzz::bytesOf(data, size)))
        fuzz::useAsTheLauncherDoes(*group);
    return 0;
}
