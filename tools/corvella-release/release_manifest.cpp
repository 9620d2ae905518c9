#include "release_manifest.h"

#include "common/gbk.h"
#include "updatecheck/manifest.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvella::tools {

namespace {

// How the release notes spell a line break: backslash, lower-case r, backslash.
constexpr std::string_view lineBreakMark = "\\r\\";

std::string withLineBreakMarks(std::string_view notes)
{
    std::string marked;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n')
            continue; // the "\n" that follows makes the one mark
        if (notes[i] == '\r' || notes[i] == '\n')
            marked += lineBreakMark;
        else
            marked += notes[i];
    }
    return marked;
}

// An XML reader turns tabs and line breaks inside an attribute into blanks, and the manifest
// reader decodes no character references, so such a value could not come back as written.
bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

Failure checkValue(std::string_view label, std::string_view value)
{
    if (hasControlCharacter(value))
        return std::string(label) + " has a control character";
    if (common::gbkToUtf8(common::utf8ToGbk(value)) != value)
        return std::string(label) + " has characters the GBK code page lacks";
    return std::nullopt;
}

struct Attribute {
    const char* name;
    std::string value;
};

} // namespace

Failure writeManifest(const Release& release, std::string& document)
{
    if (release.version.empty())
        return "the version is empty";
    if (release.packageUrl.empty())
        return "the package URL is empty";
    const std::array<Attribute, 6> attributes{{
        {updatecheck::versionAttribute, release.version},
        {updatecheck::releaseNotesAttribute, withLineBreakMarks(release.notes)},
        {updatecheck::packageUrlAttribute, release.packageUrl},
        {updatecheck::packageSizeAttribute, std::to_string(release.seal.size)},
        {updatecheck::packageSha256Attribute, release.seal.sha256Hex},
        {updatecheck::packageSignatureAttribute, release.seal.signatureHex},
    }};
    const std::array<std::string_view, 3> labels = {"the version text", "the notes text",
                                                    "the URL"};
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (Failure failure = checkValue(labels[i], attributes[i].value))
            return failure;

    // The path the programs read names the root and the element that carries the values.
    const std::string_view path = updatecheck::versionInfoPath;
    const std::string_view root = path.substr(0, path.find('/'));
    const std::string_view element = path.substr(path.find('/') + 1);

    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<";
    text.append(root).append(">\n    <").append(element);
    for (const Attribute& attribute : attributes)
        text.append(" ").append(attribute.name).append("=\"").append(escaped(attribute.value)) +=
            '"';
    text.append("/>\n</").append(root).append(">\n");
    document = common::utf8ToGbk(text);
    return std::nullopt;
}

} // namespace corvella::tools
