#pragma once

#include "updater/download_progress.h"
#include "updater/downloader.h"
#include "updater/installation.h"
#include "updater/package_verification.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <string>
#include <thread>

namespace corvella::platform {
class Launcher;
class ProcessTable;
} // namespace corvella::platform

namespace corvella::updater {

struct UpdatePlan {
    std::string packageUrl;
    PackagePromise promise;
    std::string publicKeyHex;
    InstallRequest install;
};

// One update from download to installation. The download runs on the downloader's threads;
// once it has ended, the package is verified and installed on a thread of the session, so the
// progress window stays alive meanwhile.
class UpdateSession final : public QObject, public DownloadProgress {
    Q_OBJECT
public:
    UpdateSession(UpdatePlan plan, platform::ProcessTable& processes, platform::Launcher& launcher);
    // Stops a download that still runs; an installation under way is finished first, so it
    // never stops half-way.
    ~UpdateSession() override;

    // Removes a leftover package and starts the download; false without a package URL.
    bool start();

    std::int64_t bytesReceived() const override;
    std::int64_t takeSpeedCount() override;
    double packageSize() const override;

signals:
    // Comes from the session's thread once the package is installed or given up; the message
    // tells the user why when it was not installed. Not emitted when the update was stopped.
    void ended(bool installed, const QString& message);

private:
    int onNotification(int kind, std::int64_t value);
    void verifyAndInstall();
    std::string packageFile() const;

    UpdatePlan plan_;
    platform::ProcessTable& processes_;
    platform::Launcher& launcher_;
    std::atomic<double> packageSize_{0};
    std::atomic<bool> stopping_{false};
    std::thread installer_;
    Downloader downloader_; // declared last: it goes first and takes its threads with it
};

} // namespace corvella::updater
