#include "cleaner/cleaning_effects.h"

namespace corvella::cleaner {

namespace {
class NoEffects final : public CleaningEffects {
public:
    void carryOut(Effect) override {}
};
} // namespace

std::unique_ptr<CleaningEffects> makeProfileEffects(const platform::Services&)
{
    return std::make_unique<NoEffects>();
}

} // namespace corvella::cleaner
