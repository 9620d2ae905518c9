#pragma once

#include <QImage>

#include <string>

namespace corvella::intake {

// The editor's picture of a file: the first icon group of an .ico, .exe, .dll or .icl file
// (by the last three characters of the path, letter case ignored), written as a standard icon
// file to the scratch file, read back and the scratch file deleted. A null image when the
// file gives no icon group; no scratch file is ever left behind.
QImage iconPreview(const std::string& path, const std::string& scratchFile);

} // namespace corvella::intake
