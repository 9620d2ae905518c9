/*
 * Loads Qt's own Chinese texts from Qt's translations folder, giving null when they cannot be
 * loaded.
 */
#include "common/toolkit_texts.h"

#include <QLibraryInfo>

namespace corvella::common {

std::unique_ptr<QTranslator> chineseToolkitTexts()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace corvella::common
