/*
 * Lists running processes by scanning the numeric folders under a proc root, skipping ended ones
 * and those whose description is empty, sorted by ascending pid. Names come from the exe link's
 * target, else argv[0] from cmdline, else comm. Paths come only from the exe link, so the two
 * table methods can return lists of different lengths. Every call rereads the folder; only the
 * root is kept.
 */
#include "platform/posix/posix_process_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvella::platform::posix {

namespace {
namespace fs = std::filesystem;

// A process whose executable was removed or replaced still runs what it started from.
std::string withoutDeletedMark(std::string path)
{
    constexpr std::string_view deleted = " (deleted)";
    // The strict > keeps a path that is nothing but " (deleted)".
    if (path.size() > deleted.size() && path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return path;
}

std::string baseName(std::string path)
{
    path = withoutDeletedMark(std::move(path));
    const auto slash = path.find_last_of('/');
    // "/usr/bin/tool (deleted)" becomes "tool"; a name without a slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string firstLine(const fs::path& file, char terminator)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A missing or unreadable file, such as that of a process that just ended, yields an empty
    // string.
    std::getline(in, line, terminator);
    return line;
}

std::string executablePath(const fs::path& processFolder)
{
    std::error_code error;
    // Fails when the link cannot be read, for another user's process or one that has gone, giving
    // an empty path.
    const auto target = fs::read_symlink(processFolder / "exe", error);
    return error ? std::string() : withoutDeletedMark(target.string());
}

std::string executableName(const fs::path& processFolder)
{
    if (auto path = executablePath(processFolder); !path.empty())
        return baseName(std::move(path));
    // cmdline holds NUL-separated arguments; argv[0] may be bare or relative, which baseName
    // handles alike.
    if (auto argument0 = firstLine(processFolder / "cmdline", '\0'); !argument0.empty())
        return baseName(argument0);
    return firstLine(processFolder / "comm", '\n');
}

// A process that has ended but not been waited for still has a folder; it runs no more.
bool hasEnded(const fs::path& processFolder)
{
    const auto stat = firstLine(processFolder / "stat", '\n');
    // The name in parentheses may itself contain ')' or blanks, so the last ')' is used. In "42
    // (a) b) Z 1", that gives state 'Z', read one blank after it.
    const auto nameEnd = stat.rfind(')');
    // Short or malformed stat lines, including empty ones from vanished processes, are treated as
    // still running.
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
        return false;
    const char state = stat[nameEnd + 2];
    return state == 'Z' || state == 'X';
}

bool isProcessFolder(const fs::directory_entry& entry)
{
    const auto name = entry.path().filename().string();
    // Entries such as "self" or "sys" are not processes and are excluded.
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Every live process with what `describe` says of its folder, unless that is empty.
std::vector<RunningProcess> liveProcesses(const std::string& procRoot,
                                          std::string (*describe)(const fs::path&))
{
    std::vector<RunningProcess> processes;
    std::error_code error;
    // The error_code form makes a missing or unreadable root yield an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(procRoot, error)) {
        if (!isProcessFolder(entry) || hasEnded(entry.path()))
            continue;
        // A process may end while it is read; it then simply has no name.
        if (auto name = describe(entry.path()); !name.empty())
            processes.push_back({std::stoi(entry.path().filename().string()), std::move(name)});
    }
    // Directory iteration order is unspecified, hence the explicit sort by pid.
    std::sort(processes.begin(), processes.end(),
              [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return processes;
}

std::vector<std::string> executablesOf(std::vector<RunningProcess> processes)
{
    std::vector<std::string> executables;
    executables.reserve(processes.size());
    // processes is taken by value, so names are moved out rather than copied.
    for (auto& process : processes)
        executables.push_back(std::move(process.executable));
    return executables;
}
} // namespace

std::vector<RunningProcess> runningProcesses(const std::string& procRoot)
{
    return liveProcesses(procRoot, executableName);
}

std::vector<std::string> ProcFsProcessTable::executableNames()
{
    return executablesOf(runningProcesses(procRoot_));
}

std::vector<std::string> ProcFsProcessTable::executablePaths()
{
    return executablesOf(liveProcesses(procRoot_, executablePath));
}

} // namespace corvella::platform::posix
