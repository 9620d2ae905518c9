#pragma once

#include "tool_failure.h"

#include <string>
#include <vector>

namespace corvella::tools {

// Zips the contents of `folder` into `archive` (deflate), laid out as they are to appear in the
// run folder: names relative to `folder` with "/" separators, each folder's own entry before
// anything inside it, Unix modes and modification times kept. Symbolic links and special files
// are refused, as is an archive inside the folder; a failed archive is removed.
// Every file a package holds replaces the user's, so the user's own data at the top of the
// folder (the catalogue, the address store, update.ini; letter case ignored, as Windows does)
// stays out: an installed run folder, such as a build's, can be packaged as it is. Their names
// go into `leftOut`.
Failure archiveFolder(const std::string& folder, const std::string& archive,
                      std::vector<std::string>& leftOut);

} // namespace corvella::tools
