#pragma once

#include <QTranslator>

#include <memory>

namespace corvella::common {

// Every text the user reads is Chinese, the toolkit's own too: the file dialog, the edit boxes'
// menus. They come from the system's Qt translations; nothing when those are not installed, and
// the toolkit's texts then stay as they are. The caller installs the translator and keeps it.
std::unique_ptr<QTranslator> chineseToolkitTexts();

} // namespace corvella::common
