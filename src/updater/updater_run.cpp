#include "updater/updater_run.h"

#include "common/file_paths.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "platform/folder_lock.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "updatecheck/interrupted_update.h"
#include "updatecheck/update_ini.h"
#include "updater/installation.h"
#include "updater/progress_window.h"
#include "updater/update_session.h"
#include "updater/updater_startup.h"

#include <QApplication>
#include <QWidget>

namespace corvella::updater {

namespace {
constexpr const char* anotherUpdaterMessage =
    "另一个升级程序正在更新这个程序文件夹，请等它结束后再试。";
} // namespace

int runUpdater(platform::Services& services, const common::RunLocation& location,
               const std::vector<std::string>& arguments)
{
    // Owns the progress window; it has no other part and never shows.
    QWidget starter;
    starter.setGeometry(50, 50, 106, 63);

    // Held to the end: a second updater must never download or install over this one.
    const auto lock = platform::tryLockFolder(location.directory);
    if (!lock) {
        services.prompter->inform(anotherUpdaterMessage, platform::MessageIcon::Warning);
        return 1;
    }
    const InstallRequest request{location.directory, location.executableName,
                                 updatecheck::recordedProgramName(location.file("update.ini"))};
    const auto recovered =
        updatecheck::finishInterruptedUpdate(common::pathFromUtf8(location.directory));
    if (const auto message = updatecheck::recoveryMessage(recovered); !message.empty())
        services.prompter->inform(message, platform::MessageIcon::Warning);
    if (recovered.result == updatecheck::RecoveryOutcome::Result::Finished) {
        // The update the user asked for earlier is in place now; that is all there is to do.
        startProgramAgain(request, *services.processes, *services.launcher);
        return 0;
    }

    const auto start =
        prepareUpdater(location, *services.settings, *services.http, *services.prompter, arguments);
    if (!start.proceed) {
        if (start.startProgramAgain)
            startProgramAgain(request, *services.processes, *services.launcher);
        return 1;
    }

    bool ended = false;
    int exitCode = 1;
    {
        UpdatePlan plan{start.packageUrl, start.promise, services.settings->updatePublicKey,
                        request};
        UpdateSession session(std::move(plan), *services.processes, *services.launcher);
        ProgressWindow window(session, &starter);
        window.setWindowModality(Qt::ApplicationModal);
        QObject::connect(
            &session, &UpdateSession::ended, &window, [&](bool installed, const QString& message) {
                ended = true;
                if (!installed) {
                    services.prompter->inform(message.toStdString(), platform::MessageIcon::Error);
                    startProgramAgain(request, *services.processes, *services.launcher);
                }
                QCoreApplication::exit(installed ? 0 : 1);
            });
        // The window is the updater: closing it ends the program, and with it the download.
        QObject::connect(&window, &QDialog::finished, qApp, &QCoreApplication::quit);
        window.show();
        session.start();
        exitCode = QApplication::exec();
    }
    // Closed by the user: the download is stopped and its file gone, nothing was installed,
    // and the launcher the user left comes back.
    if (!ended)
        startProgramAgain(request, *services.processes, *services.launcher);
    return exitCode;
}

} // namespace corvella::updater
