// Downloads one URL into a new file with the updater's downloader, set up as the updater sets
// it up, and exits 0 when the whole file came: the timed half of bench/download_bench.sh.
//   download_driver URL TARGET_FILE [CONNECTIONS]
#include "updater/downloader.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

int main(int argc, char** argv)
{
    using namespace corvella::updater;
    if (argc != 3 && argc != 4) {
        std::fputs("usage: download_driver URL TARGET_FILE [CONNECTIONS]\n", stderr);
        return 2;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;

    DownloadParameters parameters;
    parameters.source = argv[1];
    parameters.targetFile = argv[2];
    if (argc == 4)
        parameters.connections = std::stoi(argv[3]);
    parameters.notify = [&](int kind, std::int64_t) {
        if (kind == TaskEnded) {
            const std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        }
        return 0;
    };
    Downloader downloader;
    if (!downloader.addTask(std::move(parameters)))
        return 2;
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return ended; });
    return downloader.end() == DownloadEnd::Complete ? 0 : 1;
}
