#include "updater/downloader.h"

#include "common/curl_handles.h"
#include "platform/positioned_file.h"
#include "updater/download_plan.h"
#include "updater/download_session.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace corvella::updater {

using common::CurlGlobal;
using common::MultiHandle;

namespace {

// The highest number tried in "name(N).ext" when the target's own name is taken.
constexpr int lastNumberedName = 99;

// What the worker thread and the owner share. The worker holds it too, so a task ended from
// inside a notification on the worker itself still has everything it touches.
struct TaskState {
    explicit TaskState(DownloadParameters given) : parameters(std::move(given)) {}

    void requestStop()
    {
        stopRequested = true;
        curl_multi_wakeup(multi.get());
    }
    void setSavedFile(std::string path)
    {
        const std::lock_guard lock(mutex);
        savedFile = std::move(path);
    }

    CurlGlobal global;
    MultiHandle multi{curl_multi_init()};
    const DownloadParameters parameters;
    DownloadCounters counters;
    std::atomic<bool> stopRequested{false};
    std::atomic<DownloadEnd> end{DownloadEnd::Running};
    mutable std::mutex mutex;
    std::string savedFile;
};

// The target file, or when its name is taken and the owner agrees, the first free numbered
// name beside it. Nothing that exists is ever opened.
std::unique_ptr<platform::PositionedFile> createTarget(TaskState& state)
{
    const std::string& target = state.parameters.targetFile;
    platform::NewFile created = platform::createNewFile(target);
    if (created.file || !created.nameTaken)
        return std::move(created.file);
    if (tell(state.parameters.notify, TargetExists, 0) != 0)
        return nullptr;
    for (int number = 1; number <= lastNumberedName; ++number) {
        const std::string name = numberedName(target, number);
        created = platform::createNewFile(name);
        if (created.file) {
            state.setSavedFile(name);
            return std::move(created.file);
        }
        if (!created.nameTaken)
            return nullptr;
    }
    return nullptr;
}

void download(TaskState& state)
{
    state.setSavedFile(state.parameters.targetFile);
    std::int64_t length = 0;
    DownloadEnd end = DownloadEnd::CannotWrite;
    if (auto file = createTarget(state)) {
        {
            DownloadSession session(state.multi.get(), state.parameters, *file, state.counters,
                                    state.stopRequested);
            end = session.run();
        }
        length = file->length();
    }
    // The file is closed before the owner hears of the end, since it may read it at once.
    state.end = end;
    tell(state.parameters.notify, TaskEnded, length);
}

} // namespace

struct Downloader::Task {
    std::shared_ptr<TaskState> state;
    std::thread worker;
};

Downloader::Downloader() = default;

Downloader::~Downloader()
{
    stop();
}

bool Downloader::addTask(DownloadParameters parameters)
{
    parameters.source = trimBlanks(parameters.source);
    if (task_ || !isDownloadSource(parameters.source) || parameters.targetFile.empty())
        return false;
    auto state = std::make_shared<TaskState>(std::move(parameters));
    if (!state->global.ready() || !state->multi)
        return false;
    task_ = std::make_unique<Task>();
    task_->state = state;
    task_->worker = std::thread([state] { download(*state); });
    return true;
}

std::int64_t Downloader::bytesReceived() const
{
    return task_ ? task_->state->counters.received.load() : 0;
}

std::int64_t Downloader::takeSpeedCount()
{
    return task_ ? task_->state->counters.sinceSpeedQuery.exchange(0) : 0;
}

DownloadEnd Downloader::end() const
{
    return task_ ? task_->state->end.load() : DownloadEnd::Running;
}

std::string Downloader::savedFile() const
{
    if (!task_)
        return {};
    const std::lock_guard lock(task_->state->mutex);
    return task_->state->savedFile;
}

void Downloader::stop()
{
    if (!task_ || !task_->worker.joinable())
        return;
    task_->state->requestStop();
    // Stopped from a notification on the worker itself: it finishes on its own.
    if (task_->worker.get_id() == std::this_thread::get_id())
        task_->worker.detach();
    else
        task_->worker.join();
}

} // namespace corvella::updater
