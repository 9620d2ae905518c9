#include "updater/installation.h"

#include "platform/file_sync.h"
#include "platform/launcher.h"
#include "platform/process_table.h"
#include "updater/failure_text.h"
#include "updater/folder_deletion.h"
#include "updater/package_unpack.h"
#include "updater/run_folder_changes.h"
#include "updater/tree_copy.h"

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

// The package and its folder go when the installation ends, whatever its outcome.
class TemporaryFiles {
public:
    explicit TemporaryFiles(const fs::path& runDirectory)
        : package_(runDirectory / packageFileName), folder_(runDirectory / packageFolderName)
    {
    }
    ~TemporaryFiles()
    {
        deleteFolder(folder_.string());
        // The deletion keeps dotted names, and with them the folder; but nothing in the
        // package folder is the user's, and a folder left behind would be unpacked over next
        // time.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        fs::remove(package_, ignored);
    }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    const fs::path& package() const { return package_; }
    const fs::path& folder() const { return folder_; }

private:
    fs::path package_;
    fs::path folder_;
};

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
    launcher.runProgram("\"" + program.string() + "\"");
}

bool isBareFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

void giveRunBit(const fs::path& program)
{
    std::error_code ignored;
    const auto present = fs::status(program, ignored).permissions();
    auto added = fs::perms::none;
    const auto has = [&](fs::perms bit) { return (present & bit) != fs::perms::none; };
    if (has(fs::perms::owner_read))
        added |= fs::perms::owner_exec;
    if (has(fs::perms::group_read))
        added |= fs::perms::group_exec;
    if (has(fs::perms::others_read))
        added |= fs::perms::others_exec;
    fs::permissions(program, added, fs::perm_options::add, ignored);
}

// Takes the changes back and says what the user finds: the old installation, or where its
// files are when not all of them could be put back.
std::string replaceFailure(const fs::path& runDirectory, const CopyFailure& failure,
                           RunFolderChanges& changes)
{
    const std::string what = "更新安装失败：无法写入“" +
                             failure.file.lexically_relative(runDirectory).string() + "”（" +
                             failureCause(failure.error) + "）。";
    if (changes.takeBack())
        return what + "已恢复原有文件，" + nothingInstalled;
    if (changes.backupFolder().empty())
        return what + "已恢复原有文件，但部分新文件未能删除。";
    return what + "原有文件未能全部恢复，未恢复的文件保存在文件夹“" +
           changes.backupFolder().string() + "”中。";
}

// A power cut after the old files are gone must not find the new ones still in the cache only.
// One flush of each file system holding them costs what one file's would; a flush per file
// would cost more than the whole installation.
void writeThrough(const RunFolderChanges::Placed& placed, const InstallHooks& hooks)
{
    // Failures are not looked at: everything is in place, and the old files are no safer kept.
    if (hooks.sync) {
        hooks.sync(placed.folders);
        return;
    }
    std::vector<std::string> folders;
    for (const fs::path& folder : placed.folders)
        folders.push_back(folder.string());
    platform::syncFileSystems(folders);
}

struct Placed {
    std::optional<fs::path> programToStart;
};

// Everything up to the start of the new program; a failure comes back as the user's message.
std::variant<Placed, std::string> place(const InstallRequest& request,
                                        const TemporaryFiles& temporary,
                                        platform::ProcessTable& processes,
                                        const InstallHooks& hooks)
{
    const fs::path runDirectory = request.runDirectory;
    std::error_code error;
    // A folder left by an interrupted update must not bring its files into this one.
    fs::remove_all(temporary.folder(), error);
    fs::create_directory(temporary.folder(), error);
    if (error)
        return "更新安装失败：无法建立临时文件夹（" + failureCause(error) + "）。" +
               nothingInstalled;
    const auto unpacked = unpackPackage(temporary.package(), temporary.folder());
    if (!unpacked.ok)
        return "更新安装失败：" + unpacked.reason + "。" + nothingInstalled;

    const std::string& recorded = request.recordedProgramName;
    const std::string programName = isBareFileName(recorded) ? recorded : packagedProgramName;
    if (!waitForProgramExit(processes, runDirectory / programName, hooks))
        return "“" + programName + "”仍在运行，请关闭后重新升级。" + nothingInstalled;

    RunFolderChanges changes(runDirectory, hooks.beforePlacing);
    const std::set<std::string> keepAsIs = {fs::path(request.updaterFileName).filename().string(),
                                            packageFolderName, packageFileName};
    if (auto failure = copyTree(temporary.folder(), runDirectory, changes, keepAsIs))
        return replaceFailure(runDirectory, *failure, changes);

    Placed placed;
    if (isBareFileName(recorded)) {
        const fs::path newProgram = runDirectory / packagedProgramName;
        const fs::path program = runDirectory / recorded;
        if (recorded != packagedProgramName && fs::exists(newProgram, error))
            if (auto moveError = changes.placeFile(newProgram, program))
                return replaceFailure(runDirectory, {program, moveError}, changes);
        if (fs::is_regular_file(program, error)) {
            giveRunBit(program);
            placed.programToStart = fs::absolute(program, error);
        }
    }
    writeThrough(changes.placed(), hooks);
    changes.keep();
    return placed;
}

} // namespace

InstallOutcome installPackage(const InstallRequest& request, platform::ProcessTable& processes,
                              platform::Launcher& launcher, const InstallHooks& hooks)
{
    std::variant<Placed, std::string> result;
    {
        TemporaryFiles temporary(request.runDirectory);
        result = place(request, temporary, processes, hooks);
    }
    if (const auto* message = std::get_if<std::string>(&result))
        return {false, *message};
    if (const auto& program = std::get<Placed>(result).programToStart)
        startProgram(launcher, *program);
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
