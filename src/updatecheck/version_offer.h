#pragma once

#include <string>
#include <string_view>

namespace corvella::updatecheck {

// Whether the manifest's version text is newer: compared byte by byte as unsigned bytes, a
// proper prefix being the smaller; no numeric reading of the parts, so 1.0.0.10 < 1.0.0.6.
bool offersUpdate(std::string_view manifestVersion, std::string_view runningVersion);

// The release notes as shown: every "\r\" mark (backslash, r, backslash) becomes a line break,
// left to right without overlap.
std::string releaseNotesText(std::string_view notes);

// The question that offers the update.
std::string updateQuestion(std::string_view notes);

} // namespace corvella::updatecheck
