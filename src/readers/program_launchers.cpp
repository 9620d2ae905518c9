/*
 * Maps Linux program files to the icons their desktop launchers name. Sources::fromEnvironment
 * gathers the application folders and the search path. On its first call, iconFor reads every
 * launcher into icons_, keyed by the canonical path of each program that a TryExec= or Exec=
 * starts, and keeps that map for later calls. readLauncher finds each program through programOf,
 * which splits the command with commandWords and looks bare names up in the search path. A program
 * claimed by launchers with different icons keeps an empty icon, which iconFor reports as nothing.
 */
#include "readers/program_launchers.h"

#include "common/file_paths.h"
#include "readers/desktop_entry.h"
#include "readers/file_bytes.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string_view>
#include <unordered_set>

namespace corvella::readers {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t maxLauncherBytes = 1024 * 1024;
constexpr std::string_view mainGroup = "Desktop Entry";

// Keeps only absolute folders of a colon-separated list: empty and relative entries are dropped,
// so "/bin::bin" gives just /bin.
std::vector<fs::path> listedFolders(const QString& list)
{
    std::vector<fs::path> folders;
    for (const QString& folder : list.split(':', Qt::SkipEmptyParts)) {
        fs::path path = common::pathFromUtf8(folder.toStdString());
        if (path.is_absolute())
            folders.push_back(std::move(path));
    }
    return folders;
}

// The words of a command line as launchers quote them: blanks separate, double quotes group,
// a backslash in quotes keeps the next character.
std::vector<std::string> commandWords(std::string_view command)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    // Empty quotes still make a word, because the quote sets inWord: `a "" b` gives three words,
    // the middle one empty. A backslash outside quotes is kept as it is.
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quoted && c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// Follows every link, so a program and a launcher that names it through a link meet on one key.
// Nothing for a missing path or for anything but a regular file.
std::optional<std::string> resolvedFile(const fs::path& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    if (error || !fs::is_regular_file(resolved, error))
        return std::nullopt;
    return common::utf8OfPath(resolved);
}

} // namespace

ProgramLaunchers::Sources ProgramLaunchers::Sources::fromEnvironment()
{
    Sources sources;
    fs::path dataHome = common::pathFromUtf8(qEnvironmentVariable("XDG_DATA_HOME").toStdString());
    const fs::path home = common::pathFromUtf8(qEnvironmentVariable("HOME").toStdString());
    // A relative or unset XDG_DATA_HOME falls back to $HOME/.local/share; when neither is
    // absolute, the user folder is left out.
    if (!dataHome.is_absolute() && home.is_absolute())
        dataHome = home / ".local" / "share";
    if (dataHome.is_absolute())
        sources.applicationFolders.push_back(dataHome / "applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    for (const fs::path& folder : listedFolders(dataDirs))
        sources.applicationFolders.push_back(folder / "applications");
    sources.searchPath = listedFolders(qEnvironmentVariable("PATH"));
    return sources;
}

std::optional<fs::path> ProgramLaunchers::programOf(const std::string& command) const
{
    const auto words = commandWords(stripExecFieldCodes(command));
    auto word = words.begin();
    // `env LANG=C foo --x` skips env and LANG=C, leaving foo; the first word without '=' ends the
    // skip.
    if (word != words.end() && *word == "env") {
        for (++word; word != words.end() && word->find('=') != std::string::npos;)
            ++word;
    }
    if (word == words.end() || word->empty())
        return std::nullopt;
    const fs::path program = common::pathFromUtf8(*word);
    // An absolute program is returned without checking that it exists; resolvedFile drops it later
    // if it does not.
    if (program.is_absolute())
        return program;
    if (word->find('/') != std::string::npos)
        return std::nullopt; // relative to nothing a launcher knows
    // The first search folder holding a regular file of that name wins, in PATH order.
    for (const fs::path& folder : sources_.searchPath) {
        std::error_code error;
        if (fs::is_regular_file(folder / program, error))
            return folder / program;
    }
    return std::nullopt;
}

std::optional<std::string> ProgramLaunchers::iconFor(const std::string& programPath) const
{
    if (!icons_)
        icons_ = readLaunchers();
    const auto program = resolvedFile(common::pathFromUtf8(programPath));
    if (!program)
        return std::nullopt;
    const auto found = icons_->find(*program);
    if (found == icons_->end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

ProgramLaunchers::Icons ProgramLaunchers::readLaunchers() const
{
    Icons icons;
    std::unordered_set<std::string> desktopIds;
    for (const fs::path& folder : sources_.applicationFolders) {
        std::error_code error;
        // An error opening or walking a folder ends that folder alone; the later folders are still
        // read.
        for (fs::recursive_directory_iterator
                 file(folder, fs::directory_options::skip_permission_denied, error),
             end;
             !error && file != end; file.increment(error)) {
            if (file->path().extension() != ".desktop")
                continue;
            // The desktop id is the path below its application folder, e.g. kde/app.desktop. Only
            // its first sighting, in the earliest folder, is read.
            if (desktopIds.insert(common::utf8OfPath(file->path().lexically_relative(folder)))
                    .second)
                readLauncher(file->path(), icons);
        }
    }
    return icons;
}

void ProgramLaunchers::readLauncher(const fs::path& file, Icons& icons) const
{
    const auto bytes = readWholeFile(common::utf8OfPath(file), maxLauncherBytes);
    if (!bytes)
        return;
    const DesktopFile launcher = DesktopFile::parse(*bytes);
    const auto icon = launcher.value(mainGroup, "Icon");
    // A missing Type counts as Application. Launchers of other types, hidden ones and those
    // without an Icon add nothing.
    if (!icon || icon->empty() || launcher.value(mainGroup, "Hidden") == "true" ||
        launcher.value(mainGroup, "Type").value_or("Application") != "Application")
        return;
    // A set, so that TryExec and Exec naming the same program count once.
    std::unordered_set<std::string> named;
    for (const char* key : {"TryExec", "Exec"}) {
        const auto command = launcher.value(mainGroup, key);
        const auto program = command ? programOf(*command) : std::nullopt;
        if (const auto path = program ? resolvedFile(*program) : std::nullopt)
            named.insert(*path);
    }
    for (const std::string& path : named) {
        const auto [known, added] = icons.emplace(path, *icon);
        // Once cleared, the entry stays empty: every Icon that reaches here is non-empty, so any
        // later launcher differs from it too.
        if (!added && known->second != *icon)
            known->second.clear();
    }
}

} // namespace corvella::readers
