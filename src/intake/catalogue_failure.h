#pragma once

#include "catalog/recordset.h"
#include "common/prompter.h"

namespace corvella::intake {

// The store's own words about a failed catalogue operation, when it gave any; the window's
// own message follows.
inline void showStoreText(common::Prompter& prompter, const catalog::Failure& failure)
{
    if (!failure.providerText.empty())
        prompter.show({failure.providerText});
}

} // namespace corvella::intake
