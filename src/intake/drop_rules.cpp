#include "intake/drop_rules.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"

#include <string_view>
#include <vector>

namespace corvella::intake {

namespace {

// Dropped paths use '/' here; a path written the Windows way (from a shortcut, or typed into
// a catalogue that travelled) separates with '\', so both count.
constexpr std::string_view separators = "/\\";

std::string endingOf(const std::string& dropped)
{
    const auto dot = dropped.rfind('.');
    return dot == std::string::npos ? dropped : dropped.substr(dot + 1);
}

bool isExeAt(const std::string& text, std::size_t at)
{
    constexpr std::string_view exe = ".exe";
    return text.size() - at >= exe.size() &&
           common::equalIgnoringAsciiCase(std::string_view(text).substr(at, exe.size()), exe);
}

// Every ".exe", letter case ignored, left to right; what the removal joins is not looked at
// again.
std::string withoutExe(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (isExeAt(text, i)) {
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Empty parts between two separators count; an empty part at the end does not.
std::vector<std::string> pathParts(const std::string& command)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto separator = command.find_first_of(separators, start);
        if (separator == std::string::npos)
            break;
        parts.push_back(command.substr(start, separator - start));
        start = separator + 1;
    }
    if (start < command.size())
        parts.push_back(command.substr(start));
    return parts;
}

// Linux programs carry no ending: an ELF binary, a script with its #! line. An AppImage carries
// one that says no more than "program".
constexpr std::string_view appImageEnding = ".AppImage";

bool namedLikeProgram(const std::string& fileName)
{
    return fileName.find('.') == std::string::npos ||
           common::endsWithIgnoringAsciiCase(fileName, appImageEnding);
}

DropOutcome applyProgram(const std::string& dropped, IntakePrefill& prefill)
{
    prefill.programPath = dropped;
    return {.editor = EditorToOpen::Program, .setAddMode = true};
}

DropOutcome applyWebLink(const readers::ShortcutInfo& link, IntakePrefill& prefill)
{
    if (link.websiteAddress)
        prefill.websiteAddress = *link.websiteAddress;
    if (link.name && !link.name->empty())
        prefill.name = *link.name;
    return {.editor = EditorToOpen::Website};
}

DropOutcome applyShortcut(const readers::ShortcutInfo& shortcut, IntakePrefill& prefill)
{
    DropOutcome outcome{
        .editor = EditorToOpen::Program, .closeRecordset = true, .setAddMode = true};
    prefill.programPath = shortcut.command;
    const auto parts = pathParts(shortcut.command);
    if (parts.size() >= 2) {
        const std::string& last = parts.back();
        prefill.name = last.substr(0, last.find('.'));
        outcome.placeholderIconSource = shortcut.command;
    }
    // A launcher says itself what it is called and which icon it shows; that beats anything
    // guessed from its command line.
    if (shortcut.name && !shortcut.name->empty())
        prefill.name = *shortcut.name;
    if (shortcut.iconSource && !shortcut.iconSource->empty()) {
        outcome.placeholderIconSource = *shortcut.iconSource;
        prefill.iconPath = *shortcut.iconSource;
    }
    return outcome;
}

} // namespace

DropOutcome applyDrop(const std::string& dropped, IntakePrefill& prefill,
                      const DropReaders& readers)
{
    if (dropped.empty())
        return {};
    const std::string ending = endingOf(dropped);
    prefill.name = withoutExe(std::string(common::fileNameOf(dropped)));
    prefill.iconPath.clear();

    if (ending == "lnk" || ending == "LNK")
        return applyShortcut(readers.shellShortcut(dropped), prefill);
    if (ending == "desktop") {
        const readers::ShortcutInfo launcher = readers.desktopLauncher(dropped);
        return launcher.webLink ? applyWebLink(launcher, prefill)
                                : applyShortcut(launcher, prefill);
    }
    if (ending == "url" || ending == "URL") {
        if (auto address = readers.internetShortcutAddress(dropped))
            prefill.websiteAddress = std::move(*address);
        return {.editor = EditorToOpen::Website};
    }
    if (ending == "exe" || ending == "EXE")
        return applyProgram(dropped, prefill);
    const std::string fileName(common::fileNameOf(dropped));
    if (namedLikeProgram(fileName) && readers.isProgramFile && readers.isProgramFile(dropped)) {
        if (common::endsWithIgnoringAsciiCase(prefill.name, appImageEnding))
            prefill.name.resize(prefill.name.size() - appImageEnding.size());
        return applyProgram(dropped, prefill);
    }
    return {};
}

std::string droppedText(const std::vector<std::string>& paths)
{
    if (paths.size() == 1)
        return paths.front();
    std::string text;
    for (const auto& path : paths)
        text += path + "\r\n";
    return text;
}

} // namespace corvella::intake
