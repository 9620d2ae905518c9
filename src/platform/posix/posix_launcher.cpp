#include "platform/posix/posix_launcher.h"

#include "common/ascii_case.h"
#include "common/command_line.h"
#include "common/file_paths.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace corvella::platform::posix {

namespace {
constexpr const char* defaultOpener = "xdg-open";

bool isExplorer(const std::string& program)
{
    const std::string_view base = common::fileNameOf(program);
    return common::equalIgnoringAsciiCase(base, "explorer") ||
           common::equalIgnoringAsciiCase(base, "explorer.exe");
}

// What explorer is asked to open is the rest of its command line as written, an address with
// its own quotes and blanks included; only quotes around the whole of it are taken away.
std::string explorerTarget(std::string_view tail)
{
    while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t'))
        tail.remove_suffix(1);
    if (tail.size() >= 2 && tail.front() == '"' && tail.find('"', 1) == tail.size() - 1)
        tail = tail.substr(1, tail.size() - 2);
    return std::string(tail);
}

// Opening a program runs it, as the shell of the system this product comes from does; the
// desktop's default opener would only offer to open the file as a document, or do nothing.
bool isRunnableProgram(const std::string& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The system this product comes from finds an unquoted program path with blanks in it by trying
// ever longer runs of the line up to a blank until one names a file; entries store the chosen
// file unquoted, so "/home/u/My Tools/app -x" must start "/home/u/My Tools/app". Only a first
// word that is a path to nothing there is looked at again.
std::optional<std::vector<std::string>> programPathWithBlanks(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    const auto firstBlank = line.find_first_of(" \t");
    if (line.empty() || line.front() == '"' || firstBlank == std::string_view::npos)
        return std::nullopt;
    std::error_code error;
    const std::string firstWord(line.substr(0, firstBlank));
    if (firstWord.find('/') == std::string::npos || std::filesystem::exists(firstWord, error))
        return std::nullopt;
    for (auto blank = line.find(' ', firstBlank + 1);; blank = line.find(' ', blank + 1)) {
        const std::string candidate(line.substr(0, blank));
        if (candidate.find('"') == std::string::npos &&
            std::filesystem::is_regular_file(candidate, error)) {
            auto arguments = common::splitWindowsCommandLine(
                "x " + std::string(blank == std::string_view::npos ? "" : line.substr(blank)));
            arguments.front() = candidate;
            return arguments;
        }
        if (blank == std::string_view::npos)
            return std::nullopt;
    }
}

void startDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return;
    QStringList rest;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        rest << QString::fromStdString(arguments[i]);
    QProcess::startDetached(QString::fromStdString(arguments.front()), rest);
}
} // namespace

std::vector<std::string> launchArguments(const std::string& commandLine, const Desktop& desktop)
{
    if (auto found = programPathWithBlanks(commandLine))
        return *found;
    auto arguments = common::splitWindowsCommandLine(commandLine);
    // Windows' control panels exist nowhere here, so a desktop without a settings tool for
    // one starts nothing rather than a program that cannot be found.
    if (const auto tool = controlPanelTool(arguments))
        return desktopToolArguments(*tool, desktop);
    if (arguments.empty() || !isExplorer(arguments.front()))
        return arguments;
    // Like its namesake, an explorer with nothing to open shows the user's own folder.
    if (arguments.size() < 2)
        return {defaultOpener, QDir::homePath().toStdString()};
    return {defaultOpener, explorerTarget(common::commandLineTail(commandLine))};
}

std::vector<std::string> openArguments(const std::string& file, const Desktop& desktop)
{
    if (file.empty())
        return {};
    if (const auto tool = shellTool(file))
        return desktopToolArguments(*tool, desktop);
    if (isRunnableProgram(file))
        return {file};
    return {defaultOpener, file};
}

void PosixLauncher::runProgram(const std::string& commandLine)
{
    startDetached(launchArguments(commandLine, desktop_));
}

void PosixLauncher::openThroughShell(const std::string& file)
{
    startDetached(openArguments(file, desktop_));
}

bool PosixLauncher::startProgram(const std::string& program,
                                 const std::vector<std::string>& arguments)
{
    QStringList rest;
    for (const std::string& argument : arguments)
        rest << QString::fromStdString(argument);
    return !program.empty() && QProcess::startDetached(QString::fromStdString(program), rest);
}

} // namespace corvella::platform::posix
