// The command line the updater is started with, from anyone. The line the launcher writes is
// accepted whatever folder the updater sits in, as long as a file name can hold it.
#include "common/gbk.h"
#include "fuzz_support.h"
#include "updatecheck/updater_command_line.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const std::string_view bytes = fuzz::bytesOf(data, size);
    updatecheck::updaterArguments(bytes);
    updatecheck::acceptsCommandLine(bytes);

    const std::string updaterPath(bytes);
    if (updaterPath.find('"') != std::string::npos || updaterPath.find('\0') != std::string::npos)
        return 0;
    const std::string written = common::utf8ToGbk(updatecheck::updaterCommandLine(updaterPath));
    const std::vector<std::string> expected = {common::utf8ToGbk(updatecheck::launchWord),
                                               updatecheck::launchToken};
    fuzz::require(updatecheck::updaterArguments(written) == expected,
                  "the written command line carries the launch word and token");
    fuzz::require(updatecheck::acceptsCommandLine(written), "the written command line is accepted");
    return 0;
}
