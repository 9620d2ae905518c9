#include "updater/installation.h"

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

// Replacing the program's file while it still runs would leave the user with an old program
// that saves into a new installation.
void waitForProgramExit(platform::ProcessTable& processes, const std::string& program,
                        const InstallHooks& hooks)
{
    const auto isRunning = [&] {
        const auto names = processes.executableNames();
        return std::find(names.begin(), names.end(), program) != names.end();
    };
    const milliseconds step = std::max(hooks.lookInterval, milliseconds(1));
    for (milliseconds waited{0}; waited < hooks.programExitWait && isRunning(); waited += step) {
        if (hooks.pause)
            hooks.pause(step);
        else
            std::this_thread::sleep_for(step);
    }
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

std::string replaceFailure(const fs::path& runDirectory, const CopyFailure& failure)
{
    return "更新安装失败：无法写入“" + failure.file.lexically_relative(runDirectory).string() +
           "”（" + failureCause(failure.error) + "）。已恢复原有文件，" + nothingInstalled;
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
    waitForProgramExit(processes, recorded.empty() ? packagedProgramName : recorded, hooks);

    RunFolderChanges changes(runDirectory, hooks.beforePlacing);
    const std::set<std::string> keepAsIs = {fs::path(request.updaterFileName).filename().string(),
                                            packageFolderName, packageFileName};
    if (auto failure = copyTree(temporary.folder(), runDirectory, changes, keepAsIs))
        return replaceFailure(runDirectory, *failure);

    Placed placed;
    if (isBareFileName(recorded)) {
        const fs::path newProgram = runDirectory / packagedProgramName;
        const fs::path program = runDirectory / recorded;
        if (recorded != packagedProgramName && fs::exists(newProgram, error))
            if (auto moveError = changes.placeFile(newProgram, program))
                return replaceFailure(runDirectory, {program, moveError});
        if (fs::is_regular_file(program, error)) {
            giveRunBit(program);
            placed.programToStart = fs::absolute(program, error);
        }
    }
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
        launcher.runProgram("\"" + program->string() + "\"");
    return {true, {}};
}

} // namespace corvella::updater
