#include "updater/installation.h"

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

constexpr const char* nothingInstalled = "未安装任何文件，原版本保持不变。";

// Only this installation's program counts: a program of the same name elsewhere, another
// user's copy say, is neither waited for nor a reason not to start it again.
bool runsFrom(platform::ProcessTable& processes, const fs::path& program)
{
    // The system reports executables by their resolved paths.
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(program, error);
    if (error)
        resolved = program;
    const auto paths = processes.executablePaths();
    return std::find(paths.begin(), paths.end(), resolved.string()) != paths.end();
}

// Replacing the program's file while it still runs would leave the user with an old program
// that saves into a new installation. True once it has ended.
bool waitForProgramExit(platform::ProcessTable& processes, const fs::path& program,
                        const InstallHooks& hooks)
{
    const milliseconds step = std::max(hooks.lookInterval, milliseconds(1));
    for (milliseconds waited{0}; waited < hooks.programExitWait; waited += step) {
        if (!runsFrom(processes, program))
            return true;
        if (hooks.pause)
            hooks.pause(step);
        else
            std::this_thread::sleep_for(step);
    }
    return !runsFrom(processes, program);
}

void startProgram(platform::Launcher& launcher, const fs::path& program)
{
    launcher.startProgram(program.string(), {});
}

std::string cannotWrite(const fs::path& runDirectory, const fs::path& file,
                        const std::error_code& error)
{
    return "更新安装失败：无法写入“" + file.lexically_relative(runDirectory).string() + "”（" +
           failureCause(error) + "）。";
}

// Up to the point where the package is whole in its folder and on the disk, and nothing else
// stands in the way; a failure comes back as the user's message.
std::variant<updatecheck::InstallJournal, std::string>
prepare(const InstallRequest& request, platform::ProcessTable& processes, const InstallHooks& hooks)
{
    const fs::path runDirectory = request.runDirectory;
    const fs::path folder = runDirectory / packageFolderName;
    std::error_code error;
    // A folder left by an interrupted update must not bring its files into this one.
    fs::remove_all(folder, error);
    fs::create_directory(folder, error);
    if (error)
        return "更新安装失败：无法建立临时文件夹（" + failureCause(error) + "）。" +
               nothingInstalled;
    const auto unpacked = unpackPackage(runDirectory / packageFileName, folder);
    if (hooks.afterChange)
        hooks.afterChange();
    if (unpacked)
        return "更新安装失败：" + unpackFailureText(*unpacked) + "。" + nothingInstalled;

    const std::string& recorded = request.recordedProgramName;
    const std::string programName = isBareFileName(recorded) ? recorded : packagedProgramName();
    if (!waitForProgramExit(processes, runDirectory / programName, hooks))
        return "“" + programName + "”仍在运行，请关闭后重新升级。" + nothingInstalled;

    const std::set<std::string> keepAsIs = {fs::path(request.updaterFileName).filename().string(),
                                            packageFolderName, packageFileName};
    auto plan = planInstallation(runDirectory, keepAsIs, recorded, packagedProgramName());
    if (const auto* conflict = std::get_if<PlanConflict>(&plan))
        return cannotWrite(runDirectory, conflict->file, conflict->error) + nothingInstalled;
    // The journal will say the unpacked files are whole; after a power cut they must be.
    updatecheck::syncFolders({folder}, hooks);
    return std::get<updatecheck::InstallJournal>(std::move(plan));
}

} // namespace

std::string packagedProgramName()
{
    return platform::programFileName("Corvella");
}

InstallOutcome installPackage(const InstallRequest& request, platform::ProcessTable& processes,
                              platform::Launcher& launcher, const InstallHooks& hooks)
{
    const fs::path runDirectory = request.runDirectory;
    auto prepared = prepare(request, processes, hooks);
    if (const auto* message = std::get_if<std::string>(&prepared)) {
        updatecheck::removeInstallationFiles(runDirectory, hooks);
        return {false, *message};
    }
    const auto& journal = std::get<updatecheck::InstallJournal>(prepared);
    if (!updatecheck::writeJournal(runDirectory, journal, hooks)) {
        updatecheck::removeInstallationFiles(runDirectory, hooks);
        return {false, "更新安装失败：无法写入安装记录（磁盘空间不足或没有写入权限）。" +
                           std::string(nothingInstalled)};
    }
    if (const auto failure = updatecheck::rollForward(runDirectory, journal, hooks)) {
        const std::string what = cannotWrite(runDirectory, failure->file, failure->error);
        if (updatecheck::rollBack(runDirectory, journal, hooks))
            return {false, what + "已恢复原有文件，" + nothingInstalled};
        return {false, what + "原有文件未能全部恢复，未恢复的文件保存在文件夹“" +
                           (runDirectory / journal.backupFolder).string() + "”中。"};
    }
    updatecheck::finishForward(runDirectory, journal, hooks);

    std::error_code error;
    const fs::path program = runDirectory / journal.program;
    if (!journal.program.empty() && fs::is_regular_file(program, error))
        startProgram(launcher, fs::absolute(program, error));
    return {true, {}};
}

void startProgramAgain(const InstallRequest& request, platform::ProcessTable& processes,
                       platform::Launcher& launcher)
{
    if (!isBareFileName(request.recordedProgramName))
        return;
    std::error_code error;
    const fs::path program =
        fs::absolute(fs::path(request.runDirectory) / request.recordedProgramName, error);
    if (error || !fs::is_regular_file(program, error) || runsFrom(processes, program))
        return;
    startProgram(launcher, program);
}

} // namespace corvella::updater
