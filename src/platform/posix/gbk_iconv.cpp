#include "common/gbk.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace corvella::common {

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value, as iconv defines it
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// How many input bytes one unconvertible character takes, so that it becomes exactly one
// replacement and the next character starts clean.
using SkipRule = std::size_t (*)(std::string_view rest);

std::size_t skipOneByte(std::string_view)
{
    return 1;
}

// A UTF-8 character GBK lacks is skipped whole; a broken sequence only as far as it is well
// formed, so a stray byte never swallows the valid text after it.
std::size_t skipUtf8Character(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t taken = 1;
    while (taken < length && taken < rest.size() &&
           (static_cast<unsigned char>(rest[taken]) & 0xC0) == 0x80)
        ++taken;
    return taken;
}

struct Conversion {
    const char* to;
    const char* from;
    std::string_view replacement;
    SkipRule skip;
};

// Without a converter (a system lacking the GBK tables) ASCII, which both encodings share,
// still passes and everything else is replaced.
std::string convertAsciiOnly(std::string_view input, const Conversion& conversion)
{
    std::string output;
    for (std::size_t at = 0; at < input.size();) {
        if (static_cast<unsigned char>(input[at]) < 0x80) {
            output += input[at++];
        } else {
            output += conversion.replacement;
            at += conversion.skip(input.substr(at));
        }
    }
    return output;
}

std::string convert(std::string_view input, const Conversion& conversion)
{
    const Iconv converter(conversion.to, conversion.from);
    if (!converter.valid())
        return convertAsciiOnly(input, conversion);

    std::string output;
    output.reserve(input.size() * 3 / 2);
    std::array<char, 4096> block;
    // iconv never writes through its input pointer; the cast only satisfies its signature.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = block.data();
        std::size_t outLeft = block.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        output.append(block.data(), block.size() - outLeft);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): replace it and go on.
        output += conversion.replacement;
        const std::size_t skipped = conversion.skip(std::string_view(in, inLeft));
        in += skipped;
        inLeft -= skipped;
    }
    return output;
}

} // namespace

std::string gbkToUtf8(std::string_view gbk)
{
    return convert(gbk, {"UTF-8", "GBK", "\xEF\xBF\xBD", skipOneByte});
}

std::string utf8ToGbk(std::string_view utf8)
{
    return convert(utf8, {"GBK", "UTF-8", "?", skipUtf8Character});
}

} // namespace corvella::common
