#pragma once

#include <string>

namespace corvella::updater {

// Removes a folder with what is in it, except entries whose names begin with "." (kept, and
// with them the folder). Leading blanks of the path are ignored; an empty path and a root folder
// are refused. Links are removed, never followed. Failures are silent; false only on a refusal.
bool deleteFolder(const std::string& path);

} // namespace corvella::updater
