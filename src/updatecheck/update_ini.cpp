#include "updatecheck/update_ini.h"

#include "common/ascii_case.h"
#include "common/gbk.h"
#include "common/trimmed.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <string_view>

namespace corvella::updatecheck {

namespace {

// Larger files are not ours: a read looks at this much, a write refuses to touch them.
constexpr qint64 largestFile = 4 * 1024 * 1024;
constexpr qint64 readPiece = 64 * 1024;
// The 10240-byte buffer of the readers this format comes from, less its terminating zero.
constexpr std::size_t longestValue = 10239;
constexpr std::string_view blanks = " \t\r\f\v";

const char* const programSection = "程序";
const char* const programKey = "程序名称";
// Beside the name, for a name that GBK cannot hold: its bytes, percent-encoded in ASCII.
const char* const programBytesKey = "程序名称原文";
const char* const versionSection = "版本";
const char* const versionKey = "版本号";

// The file's bytes, nothing when the file is missing; `whole` is false when it was cut.
struct FileBytes {
    std::string bytes;
    bool whole = true;
};

std::optional<FileBytes> load(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.exists())
        return FileBytes{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in pieces: asking for the whole limit at once would set aside 4 MiB for a file of a
    // few hundred bytes. One byte past the limit tells a file that is too large.
    QByteArray bytes;
    while (bytes.size() <= largestFile) {
        const QByteArray piece =
            file.read(std::min<qint64>(readPiece, largestFile + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    FileBytes loaded{bytes.left(largestFile).toStdString(), bytes.size() <= largestFile};
    return loaded;
}

// The length of the GBK character at the start of `rest`: the second byte of a double-byte
// character may look like ASCII ("[", "]", letters) and must never be read as such.
std::size_t characterLength(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    return lead >= 0x81 && lead <= 0xFE && rest.size() >= 2 ? 2 : 1;
}

// Names match ignoring the case of ASCII letters only, as the Windows readers do.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t length = characterLength(a.substr(i));
        if (length == 2 ? a.compare(i, 2, b, i, 2) != 0
                        : common::asciiLower(a[i]) != common::asciiLower(b[i]))
            return false;
        i += length;
    }
    return true;
}

struct Span {
    std::size_t begin;
    std::size_t end;
};

std::string_view textOf(std::string_view bytes, Span span)
{
    return bytes.substr(span.begin, span.end - span.begin);
}

// A blank span keeps its place at the span's end, where a value written into it goes.
Span trimmed(std::string_view bytes, Span span)
{
    const std::string_view text = common::trimmed(textOf(bytes, span), blanks);
    if (text.empty())
        return {span.end, span.end};
    const auto begin = static_cast<std::size_t>(text.data() - bytes.data());
    return {begin, begin + text.size()};
}

// The name between "[" and the last "]" of a section line; nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    if (line.empty() || line[0] != '[')
        return std::nullopt;
    std::optional<std::size_t> closing;
    for (std::size_t i = 1; i < line.size(); i += characterLength(line.substr(i))) {
        if (line[i] == ']')
            closing = i;
    }
    if (!closing)
        return std::nullopt;
    const std::string_view inside = line.substr(1, *closing - 1);
    return common::trimmed(inside, blanks);
}

// Where a key would go and where its value is, in a file's bytes.
struct Place {
    bool sectionFound = false;
    std::size_t sectionEnd = 0; // after the section's last non-blank line
    std::optional<Span> value;  // trimmed; empty when the value is blank
};

Place locate(std::string_view bytes, std::string_view section, std::string_view key)
{
    Place place;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t newline = bytes.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        const std::size_t next = newline == std::string_view::npos ? end : end + 1;
        const Span line = trimmed(bytes, {begin, end});
        begin = next;
        if (line.begin == line.end)
            continue;
        if (const auto name = sectionName(textOf(bytes, line))) {
            if (place.sectionFound)
                break; // only the first section of that name counts
            place.sectionFound = sameName(*name, section);
            place.sectionEnd = next;
            continue;
        }
        if (!place.sectionFound)
            continue;
        place.sectionEnd = next;
        const std::size_t equals = textOf(bytes, line).find('=');
        if (equals == std::string_view::npos)
            continue;
        const Span name = trimmed(bytes, {line.begin, line.begin + equals});
        if (sameName(textOf(bytes, name), key)) {
            place.value = trimmed(bytes, {line.begin + equals + 1, line.end});
            return place;
        }
    }
    return place;
}

std::string trimmedGbk(const std::string& utf8)
{
    const std::string gbk = common::utf8ToGbk(utf8);
    return std::string(common::trimmed(gbk, blanks));
}

// A value is cut at a character boundary, never inside a double-byte character.
std::string_view cutValue(std::string_view value)
{
    std::size_t kept = 0;
    while (kept < value.size()) {
        const std::size_t length = characterLength(value.substr(kept));
        if (kept + length > longestValue)
            break;
        kept += length;
    }
    return value.substr(0, kept);
}

// Texts that would break the line structure cannot be written.
bool writable(const std::string& section, const std::string& key, const std::string& value)
{
    const auto multiline = [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos;
    };
    return !multiline(section) && !multiline(key) && !multiline(value) && !key.empty() &&
           key.find('=') == std::string::npos && key[0] != '[';
}

bool save(const std::string& path, const std::string& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    return file.write(bytes.data(), size) == size && file.commit();
}

} // namespace

bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value)
{
    const std::string gbkSection = trimmedGbk(section);
    const std::string gbkKey = trimmedGbk(key);
    const std::string gbkValue = common::utf8ToGbk(value);
    if (!writable(gbkSection, gbkKey, gbkValue))
        return false;
    const auto loaded = load(file);
    if (!loaded || !loaded->whole)
        return false;
    const std::string& bytes = loaded->bytes;
    // Lines added follow the file's own line ends; a new file gets the Windows ones.
    const std::string lineEnd =
        bytes.empty() || bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string entry = gbkKey + "=" + gbkValue + lineEnd;
    const bool endsLine = bytes.empty() || bytes.back() == '\n';

    std::string updated = bytes;
    const Place place = locate(bytes, gbkSection, gbkKey);
    if (place.value) {
        updated.replace(place.value->begin, place.value->end - place.value->begin, gbkValue);
    } else if (place.sectionFound) {
        const bool atLineStart = place.sectionEnd < bytes.size() || endsLine;
        updated.insert(place.sectionEnd, (atLineStart ? "" : lineEnd) + entry);
    } else {
        if (!endsLine)
            updated += lineEnd;
        if (!bytes.empty())
            updated += lineEnd;
        updated += "[" + gbkSection + "]" + lineEnd + entry;
    }
    return save(file, updated);
}

std::string readProfileString(const std::string& file, const std::string& section,
                              const std::string& key)
{
    const auto loaded = load(file);
    if (!loaded)
        return {};
    const Place place = locate(loaded->bytes, trimmedGbk(section), trimmedGbk(key));
    if (!place.value)
        return {};
    return common::gbkToUtf8(cutValue(textOf(loaded->bytes, *place.value)));
}

namespace {

// What a name looks like once it has been through GBK and back: itself when GBK holds it.
std::string throughGbk(const std::string& name)
{
    return common::gbkToUtf8(common::utf8ToGbk(name));
}

std::string percentEncoded(std::string_view bytes)
{
    constexpr const char* hex = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (common::isAsciiAlphanumeric(c) || byte == '.' || byte == '-' || byte == '_') {
            text += c;
        } else {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        }
    }
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            bytes += text[at];
            continue;
        }
        if (at + 2 >= text.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int high = digit(text[at + 1]);
        const int low = digit(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return bytes;
}

} // namespace

void recordRunningProgram(const std::string& iniFile, const std::string& executableName)
{
    // Nothing to tell when the folder is read-only: the updater then keeps the old name.
    writeProfileString(iniFile, programSection, programKey, executableName);
    // Readers of the GBK file see what GBK can hold; ours also find the name byte for byte.
    const bool gbkHoldsIt = throughGbk(executableName) == executableName;
    if (!gbkHoldsIt || !readProfileString(iniFile, programSection, programBytesKey).empty())
        writeProfileString(iniFile, programSection, programBytesKey,
                           gbkHoldsIt ? std::string() : percentEncoded(executableName));
    writeProfileString(iniFile, versionSection, versionKey, programVersion);
}

std::string recordedProgramName(const std::string& iniFile)
{
    std::string name = readProfileString(iniFile, programSection, programKey);
    // The bytes count only while they belong to the name beside them: a name written since by
    // a program that knows nothing of them wins.
    const auto original =
        percentDecoded(readProfileString(iniFile, programSection, programBytesKey));
    if (original && !original->empty() && throughGbk(*original) == name)
        return *original;
    return name;
}

std::string recordedProgramVersion(const std::string& iniFile)
{
    return readProfileString(iniFile, versionSection, versionKey);
}

} // namespace corvella::updatecheck
