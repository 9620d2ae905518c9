#pragma once

#include "cleaner/cleaning_items.h"
#include "platform/services.h"

#include <memory>

namespace corvella::cleaner {

// Carries out one kind of cleaning. Nothing is reported: whatever cannot be removed stays,
// and the run goes on.
class CleaningEffects {
public:
    virtual ~CleaningEffects() = default;
    virtual void carryOut(Effect effect) = 0;
    // False where this system has no counterpart of what the effect cleans (no such folder,
    // registry or URL cache), so the row can say so instead of claiming it was done.
    virtual bool applies(Effect) { return true; }
};

// The effects on the user's profile as the platform services describe it.
std::unique_ptr<CleaningEffects> makeProfileEffects(const platform::Services& services);

} // namespace corvella::cleaner
