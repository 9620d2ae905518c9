#include "updater/updater_run.h"

#include "common/prompter.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "platform/services.h"
#include "updatecheck/update_ini.h"
#include "updater/installation.h"
#include "updater/progress_window.h"
#include "updater/update_session.h"
#include "updater/updater_startup.h"

#include <QApplication>
#include <QWidget>

namespace corvella::updater {

int runUpdater(platform::Services& services, const common::RunLocation& location,
               const std::vector<std::string>& arguments)
{
    // Owns the progress window; it has no other part and never shows.
    QWidget starter;
    starter.setGeometry(50, 50, 106, 63);

    const auto start =
        prepareUpdater(location, *services.settings, *services.http, *services.prompter, arguments);
    if (!start.proceed)
        return 1;

    UpdatePlan plan{start.packageUrl,
                    start.promise,
                    services.settings->updatePublicKey,
                    {location.directory, location.executableName,
                     updatecheck::recordedProgramName(location.file("update.ini"))}};
    const InstallRequest install = plan.install;
    UpdateSession session(std::move(plan), *services.processes, *services.launcher);
    ProgressWindow window(session, &starter);
    window.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&session, &UpdateSession::ended, &window,
                     [&services, &install](bool installed, const QString& message) {
                         if (!installed) {
                             services.prompter->inform(message.toStdString(),
                                                       common::MessageIcon::Error);
                             startProgramAgain(install, *services.processes, *services.launcher);
                         }
                         QCoreApplication::exit(installed ? 0 : 1);
                     });
    // The window is the updater: closing it ends the program, and with it the download.
    QObject::connect(&window, &QDialog::finished, qApp, &QCoreApplication::quit);
    window.show();
    // Without a package address the window stays, empty, until the user closes it.
    session.start();
    return QApplication::exec();
}

} // namespace corvella::updater
