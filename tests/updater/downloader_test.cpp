#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "updater/downloader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace corvella::updater {
namespace {

using corvella::testing::LoopbackServer;
using corvella::testing::readFile;
using corvella::testing::TempFolder;
using namespace std::chrono_literals;

// Bytes whose every offset differs from its neighbours', so a byte in the wrong place shows.
std::string packageBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

// How the server answers requests for a part (a range other than the size probe's byte 0).
enum class Behaviour {
    Honest,
    IgnoresRange,       // every request, the probe too, gets the whole file with 200
    PartsGetWhole,      // parts get the whole file with 200
    PartsGetOtherRange, // a 206 for a range one byte off, with that range's bytes
    CutsPartsOnce,      // each part's first answer stops half way
    CutsPartsAlways,
    TricklesParts, // slowly, until the client goes
};

struct SeenRequest {
    std::string method;
    std::string version;
    std::string target;
    std::string range; // empty without a Range header
    httplib::Headers headers;
};

// A package served on loopback with answers the test chooses, and the requests that came.
class PackageServer {
public:
    PackageServer(std::string package, Behaviour behaviour)
        : package_(std::move(package)), behaviour_(behaviour)
    {
    }
    ~PackageServer() { released_ = true; }
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    std::string url() const { return server_.url("/soft/package.zip"); }
    int port() const { return server_.port(); }
    std::vector<SeenRequest> requests() const
    {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    std::multiset<std::string> ranges() const
    {
        std::multiset<std::string> ranges;
        for (const SeenRequest& request : requests())
            ranges.insert(request.range);
        return ranges;
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response)
    {
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back({request.method, request.version, request.target,
                                 request.get_header_value("Range"), request.headers});
        }
        // httplib cuts a body to the asked range by itself; every answer here is the test's own.
        const httplib::Ranges ranges = request.ranges;
        const_cast<httplib::Request&>(request).ranges.clear();

        const auto size = static_cast<long long>(package_.size());
        if (ranges.empty() || behaviour_ == Behaviour::IgnoresRange)
            return whole(response);
        if (size == 0) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */0");
            return;
        }
        const long long first = ranges.front().first;
        const long long last = ranges.front().second < 0
                                   ? size - 1
                                   : std::min<long long>(ranges.front().second, size - 1);
        if (first == 0 && last == 0)
            return part(response, first, last);

        switch (behaviour_) {
        case Behaviour::Honest:
        case Behaviour::IgnoresRange: return part(response, first, last);
        case Behaviour::PartsGetWhole: return whole(response);
        case Behaviour::PartsGetOtherRange:
            return first > 0 ? part(response, first - 1, last - 1) : part(response, 1, last + 1);
        case Behaviour::CutsPartsOnce: {
            const std::lock_guard lock(mutex_);
            // A retry asks from where the cut came, so the part is known by its end.
            if (!cut_.insert(last).second)
                return part(response, first, last);
        }
            return cutPart(response, first, last);
        case Behaviour::CutsPartsAlways: return cutPart(response, first, last);
        case Behaviour::TricklesParts: return tricklePart(response, first, last);
        }
    }

    void whole(httplib::Response& response) const
    {
        response.status = 200;
        response.set_content(package_, "application/zip");
    }
    void part(httplib::Response& response, long long first, long long last) const
    {
        partHeaders(response, first, last);
        response.set_content(package_.substr(first, last - first + 1), "application/zip");
    }
    void partHeaders(httplib::Response& response, long long first, long long last) const
    {
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                 std::to_string(last) + "/" +
                                                 std::to_string(package_.size()));
    }
    // Promises the whole range, sends half of it, and closes the connection.
    void cutPart(httplib::Response& response, long long first, long long last) const
    {
        partHeaders(response, first, last);
        const auto length = static_cast<std::size_t>(last - first + 1);
        response.set_content_provider(
            length, "application/zip",
            [this, first, length](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(package_.data() + first, length / 2);
                return false;
            });
    }
    void tricklePart(httplib::Response& response, long long first, long long last)
    {
        partHeaders(response, first, last);
        response.set_content_provider(
            static_cast<std::size_t>(last - first + 1), "application/zip",
            [this, first](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::this_thread::sleep_for(50ms);
                return !released_ && sink.write(package_.data() + first + offset,
                                                std::min<std::size_t>(length, 256));
            });
    }

    const std::string package_;
    const Behaviour behaviour_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::set<long long> cut_;
    std::atomic<bool> released_{false};
    LoopbackServer server_{[this](httplib::Server& server) {
        server.Get("/soft/package.zip",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       answer(request, response);
                   });
    }};
};

// The notifications a download made, in order; answers TargetExists with the given number.
class Notifications {
public:
    explicit Notifications(int answerToTargetExists = 0) : answer_(answerToTargetExists) {}

    Notify handler()
    {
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
        return changed_.wait_for(lock, 60s, [this] {
            return std::any_of(seen_.begin(), seen_.end(),
                               [](const auto& each) { return each.first == TaskEnded; });
        });
    }
    std::vector<std::pair<int, std::int64_t>> seen() const
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }
    int count(int kind) const
    {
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
    const PackageServer server(package, Behaviour::Honest);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(
        downloader.addTask(parametersFor(server.url(), folder.file("temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
    EXPECT_TRUE(readFile(folder.file("temp.zip")) == package);
    using Seen = std::vector<std::pair<int, std::int64_t>>;
    EXPECT_EQ(notifications.seen(), (Seen{{PackageSizeKnown, 100'000}, {TaskEnded, 100'000}}));
    EXPECT_EQ(downloader.bytesReceived(), 100'000);
    EXPECT_EQ(downloader.takeSpeedCount(), 100'000);
    EXPECT_EQ(downloader.takeSpeedCount(), 0);
    EXPECT_EQ(downloader.savedFile(), folder.file("temp.zip"));

    EXPECT_EQ(server.ranges(), (std::multiset<std::string>{
                                   "bytes=0-0", "bytes=0-19999", "bytes=20000-39999",
                                   "bytes=40000-59999", "bytes=60000-79999", "bytes=80000-99999"}));
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    for (const SeenRequest& request : server.requests()) {
        SCOPED_TRACE(request.range);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.version, "HTTP/1.1");
        EXPECT_EQ(request.target, "/soft/package.zip");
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
    Behaviour behaviour;
    std::size_t size;
    DownloadEnd end;
    std::vector<std::string> rangesSeen; // among others; "" is a request without a range
    std::size_t requestsAtMost;
};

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
    EXPECT_EQ(seen.back().first, TaskEnded);
    EXPECT_EQ(notifications.count(TaskEnded), 1);
    EXPECT_LE(notifications.count(PackageSizeKnown), 1);
    if (c.end == DownloadEnd::Complete) {
        EXPECT_TRUE(readFile(folder.file("temp.zip")) == package);
        EXPECT_EQ(seen.front(), std::make_pair(int(PackageSizeKnown), std::int64_t(c.size)));
        EXPECT_EQ(seen.back().second, static_cast<std::int64_t>(c.size));
        EXPECT_EQ(downloader.bytesReceived(), static_cast<std::int64_t>(c.size));
    }
    const auto ranges = server.ranges();
    for (const std::string& range : c.rangesSeen)
        EXPECT_TRUE(ranges.count(range) > 0) << "no request with range \"" << range << '"';
    EXPECT_LE(ranges.size(), c.requestsAtMost);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DownloaderFaults,
    ::testing::Values(
        FaultCase{"SmallPackageInOnePart",
                  Behaviour::Honest,
                  4095,
                  DownloadEnd::Complete,
                  {"bytes=0-0", "bytes=0-4094"},
                  2},
        FaultCase{"EmptyPackage", Behaviour::Honest, 0, DownloadEnd::Complete, {"bytes=0-0"}, 1},
        FaultCase{"ServerIgnoringRangeIsReadFromItsFirstAnswer",
                  Behaviour::IgnoresRange,
                  100'000,
                  DownloadEnd::Complete,
                  {"bytes=0-0"},
                  1},
        FaultCase{"PartsAnsweredWholeFallBackToOneConnection",
                  Behaviour::PartsGetWhole,
                  100'000,
                  DownloadEnd::Complete,
                  {""},
                  7},
        FaultCase{"PartsAnsweredWithAnotherRangeFallBackToOneConnection",
                  Behaviour::PartsGetOtherRange,
                  100'000,
                  DownloadEnd::Complete,
                  {""},
                  7},
        FaultCase{"CutPartsResumeWhereTheyStopped",
                  Behaviour::CutsPartsOnce,
                  100'000,
                  DownloadEnd::Complete,
                  {"bytes=10000-19999", "bytes=30000-39999", "bytes=50000-59999",
                   "bytes=70000-79999", "bytes=90000-99999"},
                  11},
        FaultCase{"PartsCutEveryTimeFailAfterBoundedRetries",
                  Behaviour::CutsPartsAlways,
                  100'000,
                  DownloadEnd::Failed,
                  {"bytes=0-19999", "bytes=10000-19999"},
                  21}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Downloader, ServerGoneFailsAndStillEndsOnce)
{
    const TempFolder folder;
    std::string source;
    {
        const PackageServer gone(packageBytes(10), Behaviour::Honest);
        source = gone.url();
    }
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(downloader.addTask(parametersFor(source, folder.file("temp.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());

    EXPECT_EQ(downloader.end(), DownloadEnd::Failed);
    using Seen = std::vector<std::pair<int, std::int64_t>>;
    EXPECT_EQ(notifications.seen(), (Seen{{TaskEnded, 0}}));
}

TEST(Downloader, StopDuringASlowDownloadEndsTheTaskOnce)
{
    const TempFolder folder;
    const PackageServer server(packageBytes(100'000), Behaviour::TricklesParts);
    Notifications notifications;
    Downloader downloader;
    ASSERT_TRUE(
        downloader.addTask(parametersFor(server.url(), folder.file("temp.zip"), notifications)));
    while (downloader.bytesReceived() == 0 && notifications.count(TaskEnded) == 0)
        std::this_thread::sleep_for(10ms);

    downloader.stop();
    EXPECT_EQ(downloader.end(), DownloadEnd::Stopped);
    EXPECT_EQ(notifications.count(TaskEnded), 1);
    EXPECT_EQ(notifications.seen().back().first, TaskEnded);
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
    const PackageServer server(package, Behaviour::Honest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken.size() + 10 * c.answer);
        const TempFolder folder;
        for (const char* name : c.taken)
            folder.write(name, "old");
        Notifications notifications(c.answer);
        Downloader downloader;
        ASSERT_TRUE(downloader.addTask(
            parametersFor(server.url(), folder.file("temp.zip"), notifications)));
        ASSERT_TRUE(notifications.waitForEnd());

        EXPECT_EQ(notifications.seen().front().first, TargetExists);
        for (const char* name : c.taken)
            EXPECT_EQ(readFile(folder.file(name)), "old") << name;
        if (c.saved == nullptr) {
            EXPECT_EQ(downloader.end(), DownloadEnd::Failed);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}),
                      static_cast<long>(c.taken.size()));
        } else {
            EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
            EXPECT_EQ(downloader.savedFile(), folder.file(c.saved));
            EXPECT_TRUE(readFile(folder.file(c.saved)) == package);
        }
    }
}

TEST(Downloader, TakesOneHttpTaskAndRefusesTheRest)
{
    const TempFolder folder;
    const PackageServer server(packageBytes(100), Behaviour::Honest);
    Notifications notifications;
    Downloader downloader;
    for (const std::string bad : {"", "   ", "ftp://127.0.0.1/package.zip", "file:///package.zip"})
        EXPECT_FALSE(downloader.addTask(parametersFor(bad, folder.file("temp.zip"), notifications)))
            << '"' << bad << '"';
    EXPECT_EQ(downloader.bytesReceived(), 0);

    EXPECT_TRUE(downloader.addTask(
        parametersFor(" \t" + server.url() + "  ", folder.file("temp.zip"), notifications)));
    EXPECT_FALSE(
        downloader.addTask(parametersFor(server.url(), folder.file("other.zip"), notifications)));
    ASSERT_TRUE(notifications.waitForEnd());
    EXPECT_EQ(downloader.end(), DownloadEnd::Complete);
    EXPECT_FALSE(std::filesystem::exists(folder.file("other.zip")));
}

} // namespace
} // namespace corvella::updater
