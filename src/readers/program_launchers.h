#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvella::readers {

// Which desktop launcher starts a program. A Linux program file holds no icon; the launcher
// that starts it names the one the desktop shows for it.
class ProgramLaunchers {
public:
    struct Sources {
        std::vector<std::filesystem::path> applicationFolders; // earlier folders win
        std::vector<std::filesystem::path> searchPath;         // for commands without a folder

        // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications; $PATH.
        static Sources fromEnvironment();
    };

    explicit ProgramLaunchers(Sources sources) : sources_(std::move(sources)) {}

    // The Icon= of the launchers whose TryExec= or Exec= names this program (links followed on
    // both sides); nothing when none does, or when launchers of different icons do (an
    // interpreter that starts many programs has no icon of its own). A launcher in an earlier
    // folder hides one of the same desktop id in later folders. The launchers are read at the
    // first question and kept for every later one.
    std::optional<std::string> iconFor(const std::string& programPath) const;

    // The program a command line of Exec= or TryExec= starts: its first word, past "env" and
    // its assignments, looked up in the search path when it has no folder.
    std::optional<std::filesystem::path> programOf(const std::string& command) const;

private:
    // Program path → its icon; an empty icon where launchers disagree.
    using Icons = std::unordered_map<std::string, std::string>;

    Icons readLaunchers() const;
    void readLauncher(const std::filesystem::path& file, Icons& icons) const;

    Sources sources_;
    mutable std::optional<Icons> icons_;
};

} // namespace corvella::readers
