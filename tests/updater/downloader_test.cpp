/*
 * Drives Downloader and DownloadSession end to end against a local PackageServer whose behaviour
 * each test chooses: honest, ignoring ranges, answering parts wrongly, cutting parts, trickling,
 * or streaming without a size. Notifications records every callback the task makes from its own
 * thread, and waitForEnd blocks until TaskEnded arrives. Each test therefore adds one task, waits,
 * then checks how it ended, the file written and the requests the server saw. SmallDisk replaces
 * the target file so that writes and truncation fail on demand.
 */
#include "platform/positioned_file.h"
#include "support/temp_folder.h"
#include "updater/download_session.h"
#include "updater/downloader.h"
#include "updater/package_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace corvella::updater {
namespace {

using corvella::testing::readFile;
using corvella::testing::TempFolder;
using namespace std::chrono_literals;

// The notifications a download made, in order; answers TargetExists with the given number.
class Notifications {
public:
    explicit Notifications(int answerToTargetExists = 0) : answer_(answerToTargetExists) {}

    Notify handler()
    {
        // Runs on the download's thread. The lock keeps seen_ consistent for readers on the test
        // thread, and notify_all wakes waitForEnd to check again.
        return [this](int kind, std::int64_t value) {
            const std::lock_guard lock(mutex_);
            seen_.emplace_back(kind, value);
            changed_.notify_all();
            return kind == TargetExists ? answer_ : 0;
        };
    }
    // True once the task has ended; the bound only keeps a broken build from hanging.
    bool waitForEnd()
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked again on every wake-up, spurious ones included; wait_for
        // returns false if 60 s pass without a TaskEnded.
        return changed_.wait_for(lock, 60s, [this] {
            return std::any_of(seen_.begin(), seen_.end(),
                               [](const auto& each) { return each.first == TaskEnded; });
        });
    }
    // Returns a copy taken under the lock, so callers can scan it while the task keeps appending.
    std::vector<std::pair<int, std::int64_t>> seen() const
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }
    int count(int kind) const
    {
        // Counts over a copy, so the lock is not held while counting.
        const auto all = seen();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [kind](const auto& each) { return each.first == kind; }));
    }

private:
    const int answer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, std::int64_t>> seen_;
};

// Fills only the source, the target and the callback; sizeLimit and the other fields keep their
// defaults.
DownloadParameters parametersFor(const std::string& source, const std::string& target,
                                 Notifications& notifications)
{
    DownloadParameters parameters;
    parameters.source = source;
    parameters.targetFile = target;
    parameters.notify = notifications.handler();
    return parameters;
}

TEST(Downloader, FetchesFivePartsInTheRequestFormAndWritesEveryByteInPlace)
{
    const TempFolder folder;
    const std::string package = packageBytes(100'000);
    const PackageServer server(package, ServerBehaviour::Honest, 5);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(
        downloader.addTask(parametersFor(server.url(), folder.file("temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
    EXPECT_TRUE(readFile(folder.file("temp.zip")) == package);
    EXPECT_EQ(server.partsOpenTogether(), 5);
    using Seen = std::vector<std::pair<int, std::int64_t>>;
    // With an honest server and an empty folder there is no TargetExists, only the size once
    // learned and the end carrying the bytes received.
    EXPECT_EQ(notifications.seen(), (Seen{{PackageSizeKnown, 100'000}, {TaskEnded, 100'000}}));
    EXPECT_EQ(downloader.bytesReceived(), 100'000);
    // takeSpeedCount hands back the bytes counted since the last take and resets the count, so the
    // second take reads 0.
    EXPECT_EQ(downloader.takeSpeedCount(), 100'000);
    EXPECT_EQ(downloader.takeSpeedCount(), 0);
    EXPECT_EQ(downloader.savedFile(), folder.file("temp.zip"));

    // Besides the five 20,000-byte parts from planParts, one single-byte probe "bytes=0-0" is
    // sent. The multiset keeps equal ranges counted separately.
    EXPECT_EQ(server.ranges(), (std::multiset<std::string>{
                                   "bytes=0-0", "bytes=0-19999", "bytes=20000-39999",
                                   "bytes=40000-59999", "bytes=60000-79999", "bytes=80000-99999"}));
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    for (const SeenRequest& request : server.requests()) {
        SCOPED_TRACE(request.range);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.version, "HTTP/1.1");
        EXPECT_EQ(request.target, "/soft/package.zip");
        // Each header must appear exactly once. A missing or repeated header becomes "(not once)",
        // so the comparison fails with a readable value.
        const auto header = [&](const char* name) {
            const auto found = request.headers.equal_range(name);
            return std::distance(found.first, found.second) == 1 ? found.first->second
                                                                 : std::string("(not once)");
        };
        EXPECT_EQ(header("Host"), host);
        EXPECT_EQ(header("Accept"), "*/*");
        EXPECT_EQ(header("Referer"), "http://" + host + "/soft");
        EXPECT_EQ(header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)");
        EXPECT_EQ(header("Pragma"), "no-cache");
        EXPECT_EQ(header("Cache-Control"), "no-cache");
        EXPECT_EQ(header("Connection"), "close");
    }
}

struct FaultCase {
    const char* name;
    ServerBehaviour behaviour;
    std::size_t size;
    DownloadEnd end;
    std::vector<std::string> rangesSeen; // among others; "" is a request without a range
    // Upper bound on every request the server saw, including the probe, any retries and requests
    // without a range.
    std::size_t requestsAtMost;
};

// Lets gtest print the case by name instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloaderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DownloaderFaults, EndAsExpectedAndNeverClaimAWrongFile)
{
    const FaultCase& c = GetParam();
    const TempFolder folder;
    const std::string package = packageBytes(c.size);
    const PackageServer server(package, c.behaviour);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(
        downloader.addTask(parametersFor(server.url(), folder.file("temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), c.end);
    const auto seen = notifications.seen();
    // Whatever the ending, TaskEnded comes last and exactly once, and the size is announced at
    // most once.
    EXPECT_EQ(seen.back().first, TaskEnded);
    EXPECT_EQ(notifications.count(TaskEnded), 1);
    EXPECT_LE(notifications.count(PackageSizeKnown), 1);
    // The file and the counts are compared only on Complete; other endings make no claim about
    // what was written.
    if (c.end == DownloadEnd::Complete) {
        EXPECT_TRUE(readFile(folder.file("temp.zip")) == package);
        EXPECT_EQ(seen.front(), std::make_pair(int(PackageSizeKnown), std::int64_t(c.size)));
        EXPECT_EQ(seen.back().second, static_cast<std::int64_t>(c.size));
        EXPECT_EQ(downloader.bytesReceived(), static_cast<std::int64_t>(c.size));
    }
    const auto ranges = server.ranges();
    for (const std::string& range : c.rangesSeen)
        EXPECT_TRUE(ranges.count(range) > 0) << "no request with range \"" << range << '"';
    // ranges() holds one entry per request, so its size counts them all.
    EXPECT_LE(ranges.size(), c.requestsAtMost);
}

// Request budgets: 4095 bytes need the probe plus one part (2), and an empty package ends after
// the probe (1). A server that ignores Range delivers the whole package in its probe answer (1).
// Wrong part answers cost the probe, five parts and one request without a range (7). Parts cut
// once cost the probe, five parts and five resumptions from the byte after the cut (11). Parts cut
// every time must fail within 21 requests.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloaderFaults,
    ::testing::Values(
        FaultCase{"SmallPackageInOnePart",
                  ServerBehaviour::Honest,
                  4095,
                  DownloadEnd::Complete,
                  {"bytes=0-0", "bytes=0-4094"},
                  2},
        FaultCase{
            "EmptyPackage", ServerBehaviour::Honest, 0, DownloadEnd::Complete, {"bytes=0-0"}, 1},
        FaultCase{"ServerIgnoringRangeIsReadFromItsFirstAnswer",
                  ServerBehaviour::IgnoresRange,
                  100'000,
                  DownloadEnd::Complete,
                  {"bytes=0-0"},
                  1},
        FaultCase{"PartsAnsweredWholeFallBackToOneConnection",
                  ServerBehaviour::PartsGetWhole,
                  100'000,
                  DownloadEnd::Complete,
                  {""},
                  7},
        FaultCase{"PartsAnsweredWithAnotherRangeFallBackToOneConnection",
                  ServerBehaviour::PartsGetOtherRange,
                  100'000,
                  DownloadEnd::Complete,
                  {""},
                  7},
        FaultCase{"CutPartsResumeWhereTheyStopped",
                  ServerBehaviour::CutsPartsOnce,
                  100'000,
                  DownloadEnd::Complete,
                  {"bytes=10000-19999", "bytes=30000-39999", "bytes=50000-59999",
                   "bytes=70000-79999", "bytes=90000-99999"},
                  11},
        FaultCase{"PartsCutEveryTimeFailAfterBoundedRetries",
                  ServerBehaviour::CutsPartsAlways,
                  100'000,
                  DownloadEnd::Failed,
                  {"bytes=0-19999", "bytes=10000-19999"},
                  21}),
    [](const auto& info) { return std::string(info.param.name); });

// A package that grows past the size the manifest promised is stopped as soon as that shows:
// from the size a server announces, or byte by byte from one that announces none.
TEST(Downloader, APackageBeyondItsPromisedSizeIsStoppedThere)
{
    const std::string package = packageBytes(300'000);
    // A limit of 299,999 against a 300,000-byte package trips on the announced total. A limit
    // equal to the size must still complete, whether or not the server announces a size.
    const struct {
        const char* what;
        ServerBehaviour behaviour;
        std::int64_t limit;
        DownloadEnd end;
    } cases[] = {
        {"size announced in the range answer", ServerBehaviour::Honest, 299'999,
         DownloadEnd::TooLarge},
        {"size announced as the length", ServerBehaviour::IgnoresRange, 100'000,
         DownloadEnd::TooLarge},
        {"no size announced", ServerBehaviour::StreamsWhole, 100'000, DownloadEnd::TooLarge},
        {"exactly as promised, no size announced", ServerBehaviour::StreamsWhole, 300'000,
         DownloadEnd::Complete},
        {"exactly as promised", ServerBehaviour::Honest, 300'000, DownloadEnd::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        const PackageServer server(package, c.behaviour);
        Notifications notifications;
        Downloader downloader;
        auto parameters = parametersFor(server.url(), folder.file("temp.zip"), notifications);
        parameters.sizeLimit = c.limit;
        ASSERT_TRUE(downloader.addTask(std::move(parameters)));
        ASSERT_TRUE(notifications.waitForEnd());

        EXPECT_EQ(downloader.end(), c.end);
        EXPECT_EQ(notifications.count(TaskEnded), 1);
        // Even when stopped early, no more than the limit may have been counted as received.
        EXPECT_LE(downloader.bytesReceived(), c.limit);
        if (c.end == DownloadEnd::Complete) {
            EXPECT_TRUE(readFile(folder.file("temp.zip")) == package);
        }
    }
}

TEST(Downloader, ServerGoneFailsAndStillEndsOnce)
{
    const TempFolder folder;
    // The server is destroyed at the end of this block, so the URL names a port where nobody
    // listens.
    std::string source;
    {
        const PackageServer gone(packageBytes(10), ServerBehaviour::Honest);
        source = gone.url();
    }
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(downloader.addTask(parametersFor(source, folder.file("temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), DownloadEnd::Failed);
    using Seen = std::vector<std::pair<int, std::int64_t>>;
    // No size was ever learned, so the only notification is the end, with 0 bytes.
    EXPECT_EQ(notifications.seen(), (Seen{{TaskEnded, 0}}));
}

TEST(Downloader, StopDuringASlowDownloadEndsTheTaskOnce)
{
    const TempFolder folder;
    const PackageServer server(packageBytes(100'000), ServerBehaviour::TricklesParts);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(
        downloader.addTask(parametersFor(server.url(), folder.file("temp.zip"), notifications)));
    // Waits until the trickling server has delivered something, or the task ended early, so that
    // stop() arrives in the middle of a download.
    while (downloader.bytesReceived() == 0 && notifications.count(TaskEnded) == 0)
        std::this_thread::sleep_for(10ms);

    // The checks right after this call require stop() to return only once the task has ended and
    // sent its notification.
    downloader.stop();
    EXPECT_EQ(downloader.end(), DownloadEnd::Stopped);
    EXPECT_EQ(notifications.count(TaskEnded), 1);
    EXPECT_EQ(notifications.seen().back().first, TaskEnded);
    // A second stop must not send another end.
    downloader.stop();
    EXPECT_EQ(notifications.count(TaskEnded), 1);
}

TEST(Downloader, ExistingTargetIsAskedAboutAndNeverWrittenOver)
{
    struct Case {
        std::vector<const char*> taken;
        int answer;
        const char* saved; // nullptr when nothing may be saved
    };
    const Case cases[] = {
        {{"temp.zip"}, 0, "temp(1).zip"},
        {{"temp.zip", "temp(1).zip"}, 0, "temp(2).zip"},
        {{"temp.zip"}, 1, nullptr},
    };
    const std::string package = packageBytes(5000);
    const PackageServer server(package, ServerBehaviour::Honest);
    for (const Case& c : cases) {
        // The keys 1, 2 and 11 tell the three cases apart in the trace.
        SCOPED_TRACE(c.taken.size() + 10 * c.answer);
        const TempFolder folder;
        for (const char* name : c.taken)
            folder.write(name, "old");
        Notifications notifications(c.answer);
        Downloader downloader;
        ASSERT_TRUE(downloader.addTask(
            parametersFor(server.url(), folder.file("temp.zip"), notifications)));
        ASSERT_TRUE(notifications.waitForEnd());

        // The question about the existing file comes before any other notification.
        EXPECT_EQ(notifications.seen().front().first, TargetExists);
        for (const char* name : c.taken)
            EXPECT_EQ(readFile(folder.file(name)), "old") << name;
        // Answer 1 refuses a numbered name: the folder must hold no more entries than it had
        // before.
        if (c.saved == nullptr) {
            EXPECT_EQ(downloader.end(), DownloadEnd::CannotWrite);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}),
                      static_cast<long>(c.taken.size()));
        } else {
            EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
            EXPECT_EQ(downloader.savedFile(), folder.file(c.saved));
            EXPECT_TRUE(readFile(folder.file(c.saved)) == package);
        }
    }
}

TEST(Downloader, TargetThatCannotBeCreatedIsALocalFailure)
{
    const TempFolder folder;
    const PackageServer server(packageBytes(5000), ServerBehaviour::Honest);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(downloader.addTask(
        parametersFor(server.url(), folder.file("missing/temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), DownloadEnd::CannotWrite);
    // The server saw no request, so the target is created before any network work starts.
    EXPECT_TRUE(server.requests().empty());
}

// A disk that holds `room` bytes and may refuse to be emptied.
class SmallDisk final : public platform::PositionedFile {
public:
    SmallDisk(std::int64_t room, bool truncates) : room_(room), truncates_(truncates) {}
    bool writeAt(std::int64_t offset, const char*, std::size_t size) override
    {
        // A write succeeds only if it ends at or before room_. For example, with room 50,000, a
        // write of 20,000 bytes at offset 40,000 ends at 60,000 and is refused.
        return offset + static_cast<std::int64_t>(size) <= room_;
    }
    // truncates_ alone decides whether emptying the file succeeds.
    bool truncate(std::int64_t) override { return truncates_; }
    // The file always reports a length of zero.
    std::int64_t length() const override { return 0; }

private:
    const std::int64_t room_;
    const bool truncates_;
};

TEST(DownloadSession, WritesTheDiskRefusesEndTheTaskAsALocalFailure)
{
    struct Case {
        const char* what;
        ServerBehaviour behaviour;
        SmallDisk disk;
    };
    // Only half the package fits on the first disk. The second disk has room but refuses to be
    // emptied, which the fall-back to one whole answer needs after parts were written.
    const Case cases[] = {
        {"disk full half way", ServerBehaviour::Honest, {50'000, true}},
        {"file not emptied for the fall-back", ServerBehaviour::PartsGetWhole, {1'000'000, false}},
    };
    // Copied because the array is const, while writeAt and truncate are not const members.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const PackageServer server(packageBytes(100'000), c.behaviour);
        // The session runs on a curl multi handle made here, with curl's global setup held while
        // it runs.
        const common::CurlGlobal global;
        const common::MultiHandle multi(curl_multi_init());
        DownloadParameters parameters;
        parameters.source = server.url();
        DownloadCounters counters;
        const std::atomic<bool> stopRequested{false};
        DownloadSession session(multi.get(), parameters, c.disk, counters, stopRequested);

        // run() drives the session on this thread and returns its end directly, with no Downloader
        // or notifications involved.
        EXPECT_EQ(session.run(), DownloadEnd::CannotWrite);
    }
}

TEST(Downloader, TakesOneHttpTaskAndRefusesTheRest)
{
    const TempFolder folder;
    const PackageServer server(packageBytes(100), ServerBehaviour::Honest);
    Notifications notifications;
    Downloader downloader;
    // Empty, blank-only and non-HTTP sources are refused before any task starts, so nothing is
    // received.
    for (const std::string bad : {"", "   ", "ftp://127.0.0.1/package.zip", "file:///package.zip"})
        EXPECT_FALSE(downloader.addTask(parametersFor(bad, folder.file("temp.zip"), notifications)))
            << '"' << bad << '"';
    EXPECT_EQ(downloader.bytesReceived(), 0);

    // Blanks around an HTTP URL are trimmed and the task is accepted.
    EXPECT_TRUE(downloader.addTask(
        parametersFor(" \t" + server.url() + "  ", folder.file("temp.zip"), notifications)));
    // While one task is held, a second one is refused and its target is never created.
    EXPECT_FALSE(
        downloader.addTask(parametersFor(server.url(), folder.file("other.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());
    EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
    EXPECT_FALSE(std::filesystem::exists(folder.file("other.zip")));
}

} // namespace
} // namespace corvella::updater
