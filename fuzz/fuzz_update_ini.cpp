// update.ini as another program (or a damaged disk) may have left it. Reading any section and
// key must not fail; a value written must read back, and must leave other values alone.
#include "common/ascii_case.h"
#include "common/gbk.h"
#include "common/trimmed.h"
#include "fuzz_support.h"
#include "updatecheck/update_ini.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace corvella;

constexpr std::string_view blanks = " \t\r\f\v";

// The GBK form a name or value is stored and compared in: trimmed of blanks.
std::string storedForm(const std::string& utf8)
{
    return std::string(common::trimmed(common::utf8ToGbk(utf8), blanks));
}

// Equal ignoring the case of every ASCII byte, also those inside double-byte characters: looser
// than the file's own rule, so two names it tells apart are told apart here too.
bool looselyEqual(const std::string& a, const std::string& b)
{
    return common::equalIgnoringAsciiCase(storedForm(a), storedForm(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(40);
    const std::string key = input.ConsumeRandomLengthString(40);
    const std::string value = input.ConsumeRandomLengthString(200);
    const std::string otherSection = input.ConsumeRandomLengthString(40);
    const std::string otherKey = input.ConsumeRandomLengthString(40);
    const std::string ini = fuzz::scratchFile("update.ini", input.ConsumeRemainingBytesAsString());

    fuzz::require(fuzz::isUtf8(updatecheck::recordedProgramName(ini)), "a stored value is UTF-8");
    const std::string otherBefore = updatecheck::readProfileString(ini, otherSection, otherKey);
    if (!updatecheck::writeProfileString(ini, section, key, value))
        return 0;

    fuzz::require(updatecheck::readProfileString(ini, section, key) ==
                      common::gbkToUtf8(storedForm(value)),
                  "a written value reads back");
    if (!looselyEqual(section, otherSection) || !looselyEqual(key, otherKey))
        fuzz::require(updatecheck::readProfileString(ini, otherSection, otherKey) == otherBefore,
                      "a write leaves the other values alone");
    return 0;
}
