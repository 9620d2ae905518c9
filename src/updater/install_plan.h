#pragma once

#include "updatecheck/install_journal.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <variant>

namespace corvella::updater {

struct PlanConflict {
    std::filesystem::path file; // the path in the run folder that the package cannot take
    std::error_code error;
};

// The steps that bring the unpacked package over the run folder, worked out before anything
// changes: in each folder its files first, then its subfolders depth first. Names beginning
// with "." are passed by, and so are the top-level names in `keepAsIs` (such as the running
// updater's own file). With a recorded program name the packaged main program takes that name,
// and comes last, after the packaged name is cleared. A folder where the package has a file, or
// a file where it has a folder, is a conflict.
std::variant<updatecheck::InstallJournal, PlanConflict>
planInstallation(const std::filesystem::path& runDirectory, const std::set<std::string>& keepAsIs,
                 const std::string& recordedProgramName, const std::string& packagedProgramName);

// A name usable as a file name in the run folder itself.
bool isBareFileName(const std::string& name);

} // namespace corvella::updater
