/*
 * Drives one update. start() clears any old package and registers a download task; its
 * notifications arrive in onNotification on the downloader's threads. The size notification feeds
 * packageSize_ for the progress window. The end notification starts installer_, which checks how
 * the download ended, verifies the package against the plan's promise and key, and installs it,
 * emitting ended unless the download was stopped. The destructor sets stopping_ before stopping
 * the downloader and then joins any running installer.
 */
#include "updater/update_session.h"

#include "common/file_paths.h"
#include "updatecheck/package_promise.h"

#include <filesystem>
#include <system_error>

namespace corvella::updater {

namespace {
constexpr const char* downloadFailedMessage =
    "升级包下载失败（网络中断或服务器无法访问），未安装任何文件，原版本保持不变。";
constexpr const char* tooLargeMessage =
    "服务器发送的升级包超出了版本信息给出的大小，下载已停止，未安装任何文件，原版本保持不变。";
constexpr const char* cannotSaveMessage =
    "升级包无法保存到程序文件夹（磁盘空间不足、没有写入权限，或旧的“temp.zip”无法删除），"
    "未安装任何文件，原版本保持不变。";

// Removal errors are dropped; this is used only to clear a file that may well not exist.
void removeFile(const std::string& file)
{
    std::error_code ignored;
    std::filesystem::remove(common::pathFromUtf8(file), ignored);
}
} // namespace

UpdateSession::UpdateSession(UpdatePlan plan, platform::ProcessTable& processes,
                             platform::Launcher& launcher)
    : plan_(std::move(plan)), processes_(processes), launcher_(launcher)
{
}

UpdateSession::~UpdateSession()
{
    // Set before stop(), so a task-ended notification raised while stopping does not launch an
    // installer thread during teardown.
    stopping_ = true;
    downloader_.stop();
    if (installer_.joinable())
        installer_.join();
    // A download stopped half-way leaves a partial package that nothing will ever install.
    if (downloader_.end() == DownloadEnd::Stopped)
        removeFile(downloader_.savedFile());
}

bool UpdateSession::start()
{
    if (plan_.packageUrl.empty())
        return false;
    // A package left by an interrupted update must never be taken for this one.
    removeFile(packageFile());
    DownloadParameters parameters;
    parameters.source = plan_.packageUrl;
    parameters.targetFile = packageFile();
    // Without a readable promise no size limit is set. With one, the downloader is given the
    // promised size as its limit, which the TooLarge ending below reports.
    if (const auto promised = updatecheck::readPromise(plan_.promise))
        parameters.sizeLimit = static_cast<std::int64_t>(promised->size);
    // The callback captures this. downloader_ is declared last and so destroyed first, which keeps
    // the callback from running on a destroyed session.
    parameters.notify = [this](int kind, std::int64_t value) {
        return onNotification(kind, value);
    };
    return downloader_.addTask(std::move(parameters));
}

std::int64_t UpdateSession::bytesReceived() const
{
    return downloader_.bytesReceived();
}

std::int64_t UpdateSession::takeSpeedCount()
{
    return downloader_.takeSpeedCount();
}

double UpdateSession::packageSize() const
{
    return packageSize_;
}

int UpdateSession::onNotification(int kind, std::int64_t value)
{
    if (kind == PackageSizeKnown)
        packageSize_ = static_cast<double>(value);
    else if (kind == TaskEnded && !stopping_)
        installer_ = std::thread([this] { verifyAndInstall(); });
    return 0;
}

void UpdateSession::verifyAndInstall()
{
    // Only the package of this download is ever installed: a leftover that could not be
    // removed made the downloader save under another name, and that counts as a failure.
    const std::string saved = downloader_.savedFile();
    const DownloadEnd end = downloader_.end();
    // A download that completed but was saved under another name than packageFile() is treated as
    // a save failure and gets the cannot-save message.
    if (end != DownloadEnd::Complete || saved != packageFile()) {
        removeFile(saved);
        if (end == DownloadEnd::Failed)
            emit ended(false, QString::fromUtf8(downloadFailedMessage));
        else if (end == DownloadEnd::TooLarge)
            emit ended(false, QString::fromUtf8(tooLargeMessage));
        else if (end != DownloadEnd::Stopped)
            emit ended(false, QString::fromUtf8(cannotSaveMessage));
        return;
    }
    const auto verdict = verifyPackage(saved, plan_.promise, plan_.publicKeyHex);
    if (verdict != PackageVerdict::Verified) {
        removeFile(saved);
        emit ended(false, QString::fromStdString(verdictMessage(verdict)));
        return;
    }
    // Reached only when the package is complete, saved under the expected name and verified. Any
    // install failure becomes the user message; success sends an empty one.
    const auto failure = installPackage(plan_.install, processes_, launcher_);
    emit ended(!failure,
               QString::fromStdString(failure ? installFailureMessage(*failure) : std::string()));
}

std::string UpdateSession::packageFile() const
{
    // The package always sits directly in the run directory, joined with a forward slash.
    return plan_.install.runDirectory + "/" + packageFileName;
}

} // namespace corvella::updater
