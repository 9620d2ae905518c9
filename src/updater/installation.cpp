/*
 * Installs a package in stages: prepare refills the temp folder from the package, waits for this
 * run folder's program to end and plans the changes; installPackage then writes the journal, rolls
 * it forward, rolls back on failure and on success finishes and starts the program. A failure
 * before the journal is written removes the installation files. installFailureMessage turns each
 * Cause into user text, and startProgramAgain restarts the program after an update that installed
 * nothing.
 */
#include "updater/installation.h"

#include "common/file_paths.h"
#include "platform/launcher.h"
#include "platform/process_table.h"
#include "platform/system.h"
#include "updater/failure_text.h"
#include "updater/install_plan.h"
#include "updater/package_unpack.h"

#include <algorithm>
#include <optional>
#include <set>
#include <thread>
#include <variant>

namespace corvella::updater {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Ends the message of every cause that leaves the old version in place; NotAllRestored is the only
// message without it.
constexpr const char* nothingInstalled = "未安装任何文件，原版本保持不变。";

// Only this installation's program counts: a program of the same name elsewhere, another
// user's copy say, is neither waited for nor a reason not to start it again.
bool runsFrom(platform::ProcessTable& processes, const fs::path& program)
{
    // The system reports executables by their resolved paths.
    std::error_code error;
    // Resolving links and dot parts matches the form the process table reports; if resolution
    // fails, the path is compared as given.
    fs::path resolved = fs::weakly_canonical(program, error);
    if (error)
        resolved = program;
    const auto paths = processes.executablePaths();
    // The comparison is exact on UTF-8 strings, with no case folding.
    return std::find(paths.begin(), paths.end(), common::utf8OfPath(resolved)) != paths.end();
}

// Replacing the program's file while it still runs would leave the user with an old program
// that saves into a new installation. True once it has ended.
bool waitForProgramExit(platform::ProcessTable& processes, const fs::path& program,
                        const InstallHooks& hooks)
{
    // A zero or negative interval becomes 1 ms so the loop advances. With the defaults, 5000 ms
    // and 100 ms, there are up to 50 looks.
    const milliseconds step = std::max(hooks.lookInterval, milliseconds(1));
    for (milliseconds waited{0}; waited < hooks.programExitWait; waited += step) {
        if (!runsFrom(processes, program))
            return true;
        if (hooks.pause)
            hooks.pause(step);
        else
            std::this_thread::sleep_for(step);
    }
    // One last look once the wait runs out, so a program that ends during the final pause still
    // counts; a zero wait gives only this look.
    return !runsFrom(processes, program);
}

void startProgram(platform::Launcher& launcher, const fs::path& program)
{
    launcher.startProgram(common::utf8OfPath(program), {});
}

using Cause = InstallFailure::Cause;

InstallFailure cannotWrite(Cause cause, const fs::path& runDirectory, const fs::path& file,
                           const std::error_code& error)
{
    // The file is given relative to the run folder, as the messages show it.
    return {cause, file.lexically_relative(runDirectory), error, {}, {}};
}

// Up to the point where the package is whole in its folder and on the disk, and nothing else
// stands in the way.
std::variant<updatecheck::InstallJournal, InstallFailure>
prepare(const InstallRequest& request, platform::ProcessTable& processes, const InstallHooks& hooks)
{
    const fs::path runDirectory = common::pathFromUtf8(request.runDirectory);
    const fs::path folder = runDirectory / packageFolderName;
    std::error_code error;
    // A folder left by an interrupted update must not bring its files into this one.
    fs::remove_all(folder, error);
    // create_directory resets error, so only a failure to create the folder stops here, not a
    // failed removal.
    fs::create_directory(folder, error);
    if (error)
        return InstallFailure{Cause::CannotMakeFolder, {}, error, {}, {}};
    const auto unpacked = unpackPackage(runDirectory / packageFileName, folder);
    // Called even when unpacking failed, since the folder may already hold files.
    if (hooks.afterChange)
        hooks.afterChange();
    if (unpacked)
        return InstallFailure{Cause::NotUnpacked, {}, {}, unpacked, {}};

    const std::string& recorded = request.recordedProgramName;
    // Without a bare recorded name, the packaged program name is waited for instead.
    const std::string programName = isBareFileName(recorded) ? recorded : packagedProgramName();
    if (!waitForProgramExit(processes, runDirectory / common::pathFromUtf8(programName), hooks))
        return InstallFailure{
            Cause::ProgramStillRuns, common::pathFromUtf8(programName), {}, {}, {}};

    // The updater's own file, the temp folder and temp.zip are passed by at the top level so the
    // walk never installs them.
    const std::set<std::string> keepAsIs = {
        std::string(common::fileNameOf(request.updaterFileName)), packageFolderName,
        packageFileName};
    auto plan = planInstallation(runDirectory, keepAsIs, recorded, packagedProgramName());
    if (const auto* conflict = std::get_if<PlanConflict>(&plan))
        return cannotWrite(Cause::CannotWrite, runDirectory, conflict->file, conflict->error);
    // The journal will say the unpacked files are whole; after a power cut they must be.
    updatecheck::syncFolders({folder}, hooks);
    return std::get<updatecheck::InstallJournal>(std::move(plan));
}

} // namespace

std::string packagedProgramName()
{
    return platform::programFileName("Corvella");
}

std::optional<InstallFailure> installPackage(const InstallRequest& request,
                                             platform::ProcessTable& processes,
                                             platform::Launcher& launcher,
                                             const InstallHooks& hooks)
{
    const fs::path runDirectory = common::pathFromUtf8(request.runDirectory);
    auto prepared = prepare(request, processes, hooks);
    if (auto* failure = std::get_if<InstallFailure>(&prepared)) {
        // Nothing in the run folder has changed yet, so clearing the installation files leaves the
        // old version whole.
        updatecheck::removeInstallationFiles(runDirectory, hooks);
        return std::move(*failure);
    }
    const auto& journal = std::get<updatecheck::InstallJournal>(prepared);
    if (!updatecheck::writeJournal(runDirectory, journal, hooks)) {
        updatecheck::removeInstallationFiles(runDirectory, hooks);
        return InstallFailure{Cause::CannotRecord, {}, {}, {}, {}};
    }
    if (const auto failure = updatecheck::rollForward(runDirectory, journal, hooks)) {
        // A complete rollback reports RolledBack; otherwise the backup folder holding what could
        // not be put back is named in the failure.
        if (updatecheck::rollBack(runDirectory, journal, hooks))
            return cannotWrite(Cause::RolledBack, runDirectory, failure->file, failure->error);
        auto kept = cannotWrite(Cause::NotAllRestored, runDirectory, failure->file, failure->error);
        kept.backupFolder = runDirectory / common::pathFromUtf8(journal.backupFolder);
        return kept;
    }
    updatecheck::finishForward(runDirectory, journal, hooks);

    std::error_code error;
    const fs::path program = runDirectory / common::pathFromUtf8(journal.program);
    // The program name is empty when no bare name was recorded, so then nothing is started.
    if (!journal.program.empty() && fs::is_regular_file(program, error))
        startProgram(launcher, fs::absolute(program, error));
    return std::nullopt;
}

std::string installFailureMessage(const InstallFailure& failure)
{
    // Shared by the three causes that name a file that could not be written.
    const auto cannotWrite = [&] {
        return "更新安装失败：无法写入“" + common::utf8OfPath(failure.file) + "”（" +
               failureCause(failure.error) + "）。";
    };
    switch (failure.cause) {
    case Cause::CannotMakeFolder:
        return "更新安装失败：无法建立临时文件夹（" + failureCause(failure.error) + "）。" +
               nothingInstalled;
    case Cause::NotUnpacked:
        return "更新安装失败：" +
               (failure.unpacking ? unpackFailureText(*failure.unpacking) : std::string()) + "。" +
               nothingInstalled;
    case Cause::ProgramStillRuns:
        return "“" + common::utf8OfPath(failure.file) + "”仍在运行，请关闭后重新升级。" +
               nothingInstalled;
    case Cause::CannotWrite: return cannotWrite() + nothingInstalled;
    case Cause::CannotRecord:
        return "更新安装失败：无法写入安装记录（磁盘空间不足或没有写入权限）。" +
               std::string(nothingInstalled);
    case Cause::RolledBack: return cannotWrite() + "已恢复原有文件，" + nothingInstalled;
    case Cause::NotAllRestored:
        return cannotWrite() + "原有文件未能全部恢复，未恢复的文件保存在文件夹“" +
               common::utf8OfPath(failure.backupFolder) + "”中。";
    }
    // Reached only for a Cause value outside the listed ones.
    return {};
}

void startProgramAgain(const InstallRequest& request, platform::ProcessTable& processes,
                       platform::Launcher& launcher)
{
    // Unlike installPackage, there is no fallback to the packaged name here.
    if (!isBareFileName(request.recordedProgramName))
        return;
    std::error_code error;
    const fs::path program = fs::absolute(common::pathFromUtf8(request.runDirectory) /
                                              common::pathFromUtf8(request.recordedProgramName),
                                          error);
    // An error from fs::absolute stops this before is_regular_file reuses the same error code.
    if (error || !fs::is_regular_file(program, error) || runsFrom(processes, program))
        return;
    startProgram(launcher, program);
}

} // namespace corvella::updater
