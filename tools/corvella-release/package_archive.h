#pragma once

#include "tool_failure.h"

#include <string>

namespace corvella::tools {

// Zips the contents of `folder` into `archive` (deflate), laid out as they are to appear in the
// run folder: names relative to `folder` with "/" separators, each folder's own entry before
// anything inside it, Unix modes and modification times kept. Symbolic links and special files
// are refused, as is an archive inside the folder; a failed archive is removed.
Failure archiveFolder(const std::string& folder, const std::string& archive);

} // namespace corvella::tools
