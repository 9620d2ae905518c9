#pragma once

#include "catalog/catalog.h"
#include "platform/prompter.h"

#include <utility>
#include <variant>

namespace corvella::intake {

// The store's own words about a failed catalogue operation, when it gave any; the window's
// own message follows.
inline void showStoreText(platform::Prompter& prompter, const catalog::Failure& failure)
{
    if (!failure.providerText.empty())
        prompter.show({failure.providerText});
}

// The entry an editor shows for modifying: the stored one, else the store's words and an
// empty entry, so the fields are left blank rather than holding another entry's values.
inline catalog::Entry entryToModify(platform::Prompter& prompter,
                                    std::variant<catalog::Entry, catalog::Failure> found)
{
    if (const auto* failure = std::get_if<catalog::Failure>(&found)) {
        showStoreText(prompter, *failure);
        return {};
    }
    return std::get<catalog::Entry>(std::move(found));
}

// Tells the user how a modification went; true when the catalogue holds the change.
inline bool reportModification(platform::Prompter& prompter, const catalog::Outcome& modified)
{
    if (!modified) {
        showStoreText(prompter, modified.failure());
        prompter.inform("数据修改失败！", platform::MessageIcon::Error);
        return false;
    }
    prompter.inform("数据修改成功！", platform::MessageIcon::Information);
    return true;
}

} // namespace corvella::intake
