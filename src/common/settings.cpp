/*
 * Builds the settings from a name lookup. Each variable that is set wins; otherwise a build-time
 * default or an empty string is used. fromEnvironment supplies the process environment as that
 * lookup.
 */
#include "common/settings.h"

#include <QString>
#include <QtGlobal>

namespace corvella::common {

Settings Settings::fromLookup(const Lookup& lookup)
{
    auto value = [&](const char* name, const char* fallback) {
        // Only an absent value falls back, so a variable that is set but empty keeps its empty
        // value.
        return lookup(name).value_or(fallback);
    };
    Settings s;
    s.manifestUrl = value("CORVELLA_MANIFEST_URL", CORVELLA_DEFAULT_MANIFEST_URL);
    s.timeUrl = value("CORVELLA_TIME_URL", CORVELLA_DEFAULT_TIME_URL);
    s.catalogPassword = value("CORVELLA_CATALOG_PASSWORD", CORVELLA_DEFAULT_CATALOG_PASSWORD);
    s.addressPassword = value("CORVELLA_ADDRESS_PASSWORD", CORVELLA_DEFAULT_ADDRESS_PASSWORD);
    s.updatePublicKey = value("CORVELLA_UPDATE_PUBLIC_KEY", CORVELLA_DEFAULT_UPDATE_PUBLIC_KEY);
    s.profileRoot = value("CORVELLA_PROFILE_ROOT", "");
    s.platform = value("CORVELLA_PLATFORM", "");
    s.recordFile = value("CORVELLA_RECORD_FILE", "");
    return s;
}

Settings Settings::fromEnvironment()
{
    return fromLookup([](const char* name) -> std::optional<std::string> {
        // Checking presence first keeps an unset variable apart from one set to an empty string.
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qEnvironmentVariable(name).toStdString();
    });
}

} // namespace corvella::common
