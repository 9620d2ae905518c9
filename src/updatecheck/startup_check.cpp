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

StartupCheck::StartupCheck(platform::Services& services, common::RunLocation location)
    : services_(services), location_(std::move(location))
{
}

StartupCheck::~StartupCheck()
{
    // Every start publishes the address, also one that ends early.
    publishAddress();
    publishing_.wait();
}

void StartupCheck::publishAddress()
{
    if (publishing_.valid())
        return;
    const auto& settings = *services_.settings;
    publishing_ =
        std::async(std::launch::async,
                   [store = location_.file("address.dll"), password = settings.addressPassword,
                    url = settings.manifestUrl] { return storeManifestUrl(store, password, url); });
}

StartupCheckOutcome StartupCheck::run()
{
    const auto& settings = *services_.settings;
    recordRunningProgram(location_.file("update.ini"), location_.executableName);

    const std::string manifest = services_.http->fetch(settings.manifestUrl);
    if (!offersUpdate(manifestValue(manifest, versionInfoPath, versionAttribute), programVersion))
        return StartupCheckOutcome::Continue;
    const auto notes = manifestValue(manifest, versionInfoPath, releaseNotesAttribute);
    if (!services_.prompter->confirm(updateQuestion(notes), "更新信息:"))
        return StartupCheckOutcome::Continue;

    publishAddress();
    publishing_.wait();
    // The running executable stays where it is: the updater replaces it only once the new one
    // is unpacked and verified, so nothing here deletes it.
    services_.launcher->runProgram(updaterCommandLine(location_.file(updaterFileName)));
    return StartupCheckOutcome::EndProgram;
}

} // namespace corvella::updatecheck
