#pragma once

#include <QImage>

#include <string>

namespace corvella::intake {

// The editor's picture of a file: the first icon group of an .ico, .exe, .dll or .icl file
// (by the last three characters of the path, letter case ignored), made into a standard icon
// file in memory and read back; pictures (.png, .svg, .xpm) and launchers (.desktop) as the
// list shows them. A null image when the file gives no icon. No file is
// written: a scratch file in the run folder could overwrite the user's own, or whatever a link
// of that name points to.
QImage iconPreview(const std::string& path);

} // namespace corvella::intake
