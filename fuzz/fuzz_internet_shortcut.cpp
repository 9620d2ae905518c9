// An Internet shortcut (.url) from anywhere.
#include "fuzz_support.h"
#include "readers/shortcut_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const auto address = readers::internetShortcutAddress(fuzz::bytesOf(data, size));
    // Both checks pass when there is no address; an address that is present must hold no CRLF pair
    // and must be valid UTF-8.
    fuzz::require(!address || address->find("\r\n") == std::string::npos, "an address is one line");
    fuzz::require(!address || fuzz::isUtf8(*address), "an address is UTF-8");
    return 0;
}
