#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvella::updater {

// What the downloader tells its owner, from its own threads. The answer is a number; the
// updater answers 0 to every kind.
enum NotificationKind : int {
    PackageSizeKnown = 3, // value: the package size in bytes
    TaskEnded = 4,        // value: the length of the target file; comes once, whatever the end
    TargetExists = 18,    // the target file exists already
};
using Notify = std::function<int(int kind, std::int64_t value)>;

struct DownloadParameters {
    std::string source;     // http:// or https:// URL
    std::string targetFile; // created new
    int connections = 5;    // at most this many parts at once
    long connectTimeoutMs = 5000;
    long sendTimeoutMs = 5000;
    long receiveTimeoutMs = 10000; // no byte for this long gives a connection up
    long stopWaitMs = 1000;
    std::size_t readBlock = 10240;
    // The size the package was promised to have, -1 for none: a server announcing or sending
    // more ends the task with TooLarge as soon as it shows, instead of filling the disk.
    std::int64_t sizeLimit = -1;
    Notify notify;
};

// How the download task ended, readable after TaskEnded. Failed is the network's fault (no
// connection, a refusal, answers that never completed); CannotWrite is the local disk's (the
// target could not be created, or a write or truncation of it failed).
// TooLarge: the server announced or sent more than the size limit.
enum class DownloadEnd { Running, Complete, Failed, Stopped, CannotWrite, TooLarge };

// Downloads one file over HTTP on threads of its own, in up to `connections` ranged parts.
// The counters may be read from any thread at any time.
class Downloader {
public:
    Downloader();
    // Stops a running task, waiting at most its stop wait, before it goes.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Starts the one task; false when the source is empty or not http(s), or a task exists.
    bool addTask(DownloadParameters parameters);
    // Bytes of the task received so far; 0 without a task.
    std::int64_t bytesReceived() const;
    // Bytes received since the previous call; the count starts again at 0.
    std::int64_t takeSpeedCount();
    DownloadEnd end() const;
    // The file the bytes go to: the target, or when its name was taken and the answer to
    // TargetExists was 0, the first free "name(N).ext" beside it (N up to 99). Any other
    // answer, or no free name, ends the task with CannotWrite without touching what is there.
    std::string savedFile() const;
    // Stops the task, as the destructor does.
    void stop();

private:
    struct Task;
    std::unique_ptr<Task> task_;
};

} // namespace corvella::updater
