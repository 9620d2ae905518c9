// A desktop launcher (.desktop) from anywhere, read for any locale a user may run under.
#include "fuzz_support.h"
#include "readers/desktop_entry.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    FuzzedDataProvider input(data, size);
    // The locale is capped at 32 bytes and read first, so the rest of the input, whatever its
    // length, becomes the entry text.
    const std::string locale = input.ConsumeRandomLengthString(32);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const auto entry = readers::readDesktopEntry(text, locale);
    // Text that reads as no entry leaves nothing further to check.
    if (!entry)
        return 0;
    const std::string command = readers::stripExecFieldCodes(entry->exec);
    fuzz::require(command.size() <= entry->exec.size(), "removing field codes never adds text");
    fuzz::require(command.empty() || command.back() != ' ', "a command ends in no blank");
    return 0;
}
