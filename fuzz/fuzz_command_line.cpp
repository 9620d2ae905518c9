// A command line as a user or another program may write it. The tail starts where the
// arguments start, so splitting it behind any program name gives the same arguments.
#include "common/command_line.h"
#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const std::string_view line = fuzz::bytesOf(data, size);
    const std::vector<std::string> arguments = common::splitWindowsCommandLine(line);
    const std::string_view tail = common::commandLineTail(line);
    fuzz::require(line.ends_with(tail), "the tail is the end of the line");

    const std::vector<std::string> again =
        common::splitWindowsCommandLine("p " + std::string(tail));
    const std::vector<std::string> argumentsAfterProgram(
        arguments.empty() ? arguments.end() : arguments.begin() + 1, arguments.end());
    fuzz::require(std::vector<std::string>(again.begin() + 1, again.end()) == argumentsAfterProgram,
                  "the tail holds the same arguments");
    return 0;
}
