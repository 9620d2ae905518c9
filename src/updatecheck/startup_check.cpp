#include "updatecheck/startup_check.h"

#include "common/settings.h"
#include "platform/http_fetch.h"
#include "platform/launcher.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "updatecheck/address_store.h"
#include "updatecheck/manifest.h"
#include "updatecheck/package_promise.h"
#include "updatecheck/update_ini.h"
#include "updatecheck/updater_command_line.h"
#include "updatecheck/version_offer.h"

namespace corvella::updatecheck {

StartupCheck::StartupCheck(platform::Services& services, common::RunLocation location,
                           std::function<void()> endProgram, std::chrono::milliseconds answerWait)
    : services_(services), location_(std::move(location)), endProgram_(std::move(endProgram)),
      answerWait_(answerWait)
{
    lateAnswer_.setInterval(100);
    QObject::connect(&lateAnswer_, &QTimer::timeout, [this] { takeLateAnswer(); });
}

StartupCheck::~StartupCheck()
{
    // Every start publishes the address, also one that ends early.
    publishAddress();
    publishing_.wait();
    if (manifest_.valid())
        manifest_.wait();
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
    begin();
    return finish();
}

void StartupCheck::begin()
{
    const auto& settings = *services_.settings;
    answerDue_ = std::chrono::steady_clock::now() + answerWait_;
    manifest_ =
        std::async(std::launch::async, [&http = *services_.http, url = settings.manifestUrl] {
            return http.fetch(url);
        });
    // Written while the answer is on its way; an offer comes after it, so the record is on disk
    // before any updater starts.
    recordRunningProgram(location_.file("update.ini"), location_.executableName);
}

StartupCheckOutcome StartupCheck::finish()
{
    if (manifest_.wait_until(answerDue_) == std::future_status::ready)
        return offer(manifest_.get());
    // A server that accepts and never answers must not keep the user from the launcher.
    lateAnswer_.start();
    return StartupCheckOutcome::Continue;
}

void StartupCheck::takeLateAnswer()
{
    if (manifest_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    lateAnswer_.stop();
    if (offer(manifest_.get()) == StartupCheckOutcome::EndProgram && endProgram_)
        endProgram_();
}

StartupCheckOutcome StartupCheck::offer(const std::string& manifest)
{
    const auto promise = manifestPromise(manifest);
    // A release this build cannot verify would only be downloaded to be refused.
    if (!offersUpdate(promise.version, programVersion) ||
        !canVerify(promise, services_.settings->updatePublicKey))
        return StartupCheckOutcome::Continue;
    const auto notes = manifestValue(manifest, versionInfoPath, releaseNotesAttribute);
    if (!services_.prompter->confirm(updateQuestion(notes), "更新信息:"))
        return StartupCheckOutcome::Continue;

    publishAddress();
    publishing_.wait();
    // The running executable stays where it is: the updater replaces it only once the new one
    // is unpacked and verified, so nothing here deletes it.
    if (!services_.launcher->startProgram(
            location_.file(platform::programFileName(updaterFileName)),
            {launchWord, launchToken})) {
        services_.prompter->inform(updaterNotStartedMessage, platform::MessageIcon::Error);
        return StartupCheckOutcome::Continue;
    }
    return StartupCheckOutcome::EndProgram;
}

} // namespace corvella::updatecheck
