#include "updatecheck/startup_check.h"

#include "common/http_fetch.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "platform/launcher.h"
#include "updatecheck/address_store.h"
#include "updatecheck/manifest.h"
#include "updatecheck/update_ini.h"
#include "updatecheck/updater_command_line.h"
#include "updatecheck/version_offer.h"

namespace corvella::updatecheck {

StartupCheckOutcome runStartupCheck(platform::Services& services,
                                    const common::RunLocation& location)
{
    const auto& settings = *services.settings;
    recordRunningProgram(location.file("update.ini"), location.executableName);
    storeManifestUrl(location.file("address.dll"), settings.addressPassword, settings.manifestUrl);

    const std::string manifest = services.http->fetch(settings.manifestUrl);
    if (!offersUpdate(manifestValue(manifest, versionInfoPath, versionAttribute), programVersion))
        return StartupCheckOutcome::Continue;
    const auto notes = manifestValue(manifest, versionInfoPath, releaseNotesAttribute);
    if (!services.prompter->confirm(updateQuestion(notes), "更新信息:"))
        return StartupCheckOutcome::Continue;

    // The running executable stays where it is: the updater replaces it only once the new one
    // is unpacked and verified, so nothing here deletes it.
    services.launcher->runProgram(updaterCommandLine(location.file(updaterFileName)));
    return StartupCheckOutcome::EndProgram;
}

} // namespace corvella::updatecheck
