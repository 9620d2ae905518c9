#pragma once

#include "catalog/statements.h"

#include <string>

namespace corvella::intake {

// What the entry editors need of the category browser that opened them.
class EntryHost {
public:
    virtual ~EntryHost() = default;
    virtual std::string currentCategory() const = 0;
    virtual bool listFill(const catalog::Statement& statement) = 0;
    // The caption of the selected list item; empty when none is selected.
    virtual std::string selectedCaption() const = 0;
};

} // namespace corvella::intake
