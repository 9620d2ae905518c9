#include "updater/updater_startup.h"

#include "common/http_fetch.h"
#include "common/prompter.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "updatecheck/address_store.h"
#include "updatecheck/manifest.h"
#include "updatecheck/update_ini.h"
#include "updatecheck/updater_command_line.h"
#include "updatecheck/version_offer.h"

namespace corvella::updater {

namespace {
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

std::string trimmedBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

UpdaterStart prepareUpdater(const common::RunLocation& location, const common::Settings& settings,
                            common::HttpFetcher& http, common::Prompter& prompter,
                            const std::vector<std::string>& arguments)
{
    const auto manifestUrl =
        updatecheck::readManifestUrl(location.file("address.dll"), settings.addressPassword);
    if (const auto* failure = std::get_if<updatecheck::AddressFailure>(&manifestUrl)) {
        prompter.inform(addressFailureMessage(*failure), common::MessageIcon::Error);
        return {};
    }

    const std::string manifest = http.fetch(std::get<std::string>(manifestUrl));
    const auto value = [&manifest](const char* attribute) {
        return updatecheck::manifestValue(manifest, updatecheck::versionInfoPath, attribute);
    };
    UpdaterStart start;
    start.packageUrl = trimmedBlanks(value(updatecheck::packageUrlAttribute));
    start.promise = {value(updatecheck::versionAttribute), value(updatecheck::packageSizeAttribute),
                     value(updatecheck::packageSha256Attribute),
                     value(updatecheck::packageSignatureAttribute)};

    if (!updatecheck::acceptsArguments(arguments)) {
        prompter.inform(refusedCommandLineMessage, common::MessageIcon::Error);
        return {};
    }
    // The launcher asks only when the manifest names a newer version; a manifest changed since,
    // to offer an older release, is not followed.
    const std::string installed = updatecheck::recordedProgramVersion(location.file("update.ini"));
    if (!installed.empty() && !updatecheck::offersUpdate(start.promise.version, installed)) {
        prompter.inform(notNewerMessage(start.promise.version, installed),
                        common::MessageIcon::Information);
        return {};
    }
    start.proceed = true;
    return start;
}

} // namespace corvella::updater
