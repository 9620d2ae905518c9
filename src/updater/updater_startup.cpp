/*
 * Gathers everything the updater needs before it downloads. prepareUpdater reads the manifest
 * address from the address store, fetches the manifest, and takes the package URL and promise from
 * it. It then runs a fixed series of checks, each of which informs the user and returns a start
 * whose proceed is false. Failures up to the argument check return a default start, so the
 * launcher is not restarted; later ones go through the stop lambda, which sets startProgramAgain.
 * proceed is set only when every check passes.
 */
#include "updater/updater_startup.h"

#include "common/run_location.h"
#include "common/settings.h"
#include "common/trimmed.h"
#include "platform/http_fetch.h"
#include "platform/prompter.h"
#include "updatecheck/address_store.h"
#include "updatecheck/manifest.h"
#include "updatecheck/package_promise.h"
#include "updatecheck/update_ini.h"
#include "updatecheck/updater_command_line.h"
#include "updatecheck/version_offer.h"

namespace corvella::updater {

namespace {
// Gives one message per address-store failure; a value outside the three cases yields an empty
// string.
std::string addressFailureMessage(updatecheck::AddressFailure failure)
{
    switch (failure) {
    case updatecheck::AddressFailure::CannotOpen:
        return "无法打开升级地址库 address.dll（文件缺失、已损坏或密码不符），升级已停止。";
    case updatecheck::AddressFailure::NoSuchField:
        return "升级地址库 address.dll 中没有“更新地址”字段，升级已停止。";
    case updatecheck::AddressFailure::NotText:
        return "升级地址库 address.dll 中的“更新地址”不是文本，升级已停止。";
    }
    return {};
}

std::string notNewerMessage(const std::string& offered, const std::string& installed)
{
    return "服务器上的版本“" + offered + "”不比已安装的版本“" + installed +
           "”新，无需升级，原版本保持不变。";
}

constexpr const char* unreachableMessage =
    "无法连接升级服务器，没有取得版本信息，未做任何更改，原版本保持不变。";
constexpr const char* noPackageMessage =
    "服务器上的版本信息没有给出升级包的下载地址，未做任何更改，原版本保持不变。";
} // namespace

UpdaterStart prepareUpdater(const common::RunLocation& location, const common::Settings& settings,
                            platform::HttpFetcher& http, platform::Prompter& prompter,
                            const std::vector<std::string>& arguments)
{
    const auto manifestUrl =
        updatecheck::readManifestUrl(location.file("address.dll"), settings.addressPassword);
    // The result holds either a failure kind or the URL string fetched below.
    if (const auto* failure = std::get_if<updatecheck::AddressFailure>(&manifestUrl)) {
        prompter.inform(addressFailureMessage(*failure), platform::MessageIcon::Error);
        return {};
    }

    // The fetched text is parsed at once. An empty result is reported as an unreachable server
    // only after the argument check.
    const std::string manifest = http.fetch(std::get<std::string>(manifestUrl));
    UpdaterStart start;
    // Spaces are trimmed from both ends, so a value of only spaces becomes empty and is refused as
    // a missing package address.
    start.packageUrl =
        common::trimmed(updatecheck::manifestValue(manifest, updatecheck::versionInfoPath,
                                                   updatecheck::packageUrlAttribute),
                        " ");
    start.promise = updatecheck::manifestPromise(manifest);

    // Checked after the fetch, so even a refused command line has reached the network. It returns
    // a default start, so the launcher is not brought back.
    if (!updatecheck::acceptsArguments(arguments)) {
        prompter.inform(refusedCommandLineMessage, platform::MessageIcon::Error);
        return {};
    }
    // From here on every ending brings the launcher back.
    const auto stop = [&prompter](const std::string& message, platform::MessageIcon icon) {
        prompter.inform(message, icon);
        UpdaterStart stopped;
        stopped.startProgramAgain = true;
        return stopped;
    };
    if (manifest.empty())
        return stop(unreachableMessage, platform::MessageIcon::Error);
    if (start.packageUrl.empty())
        return stop(noPackageMessage, platform::MessageIcon::Error);
    // The launcher asks only when the manifest names a newer version; a manifest changed since,
    // to offer an older release, is not followed.
    const std::string installed = updatecheck::recordedProgramVersion(location.file("update.ini"));
    // An empty recorded version skips this check, so a run folder whose update.ini records no
    // version accepts whatever the manifest offers.
    if (!installed.empty() && !updatecheck::offersUpdate(start.promise.version, installed))
        return stop(notNewerMessage(start.promise.version, installed),
                    platform::MessageIcon::Information);
    // Checked before any download, so a package this build could not verify afterwards is never
    // fetched.
    if (const auto verdict = verifiability(start.promise, settings.updatePublicKey);
        verdict != PackageVerdict::Verified)
        return stop(verdictMessage(verdict), platform::MessageIcon::Error);
    start.proceed = true;
    return start;
}

} // namespace corvella::updater
