#pragma once

#include "support/loopback_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvella::updater {

// Bytes whose every offset differs from its neighbours', so a byte in the wrong place shows.
inline std::string packageBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

// How the package server answers requests for a part (a range other than the size probe's byte 0).
enum class ServerBehaviour {
    Honest,
    IgnoresRange,       // every request, the probe too, gets the whole file with 200
    PartsGetWhole,      // parts get the whole file with 200
    PartsGetOtherRange, // a 206 for a range one byte off, with that range's bytes
    CutsPartsOnce,      // each part's first answer stops half way
    CutsPartsAlways,
    TricklesParts, // slowly, until the client goes
    StreamsWhole,  // every request gets the whole file with 200, in chunks, its length unsaid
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
    // With partsToGather, no part is answered until that many part requests are open (or a
    // few seconds have gone by), so a client fetching its parts one after another shows.
    PackageServer(std::string package, ServerBehaviour behaviour, int partsToGather = 0)
        : package_(std::move(package)), behaviour_(behaviour), partsToGather_(partsToGather)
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
    // How many part requests were open when the first part was answered.
    int partsOpenTogether() const
    {
        const std::lock_guard lock(mutex_);
        return partsOpenTogether_;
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
        if (behaviour_ == ServerBehaviour::StreamsWhole)
            return streamWhole(response);
        if (ranges.empty() || behaviour_ == ServerBehaviour::IgnoresRange)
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
        gatherParts();

        switch (behaviour_) {
        case ServerBehaviour::Honest:
        case ServerBehaviour::IgnoresRange: return part(response, first, last);
        case ServerBehaviour::PartsGetWhole: return whole(response);
        case ServerBehaviour::PartsGetOtherRange:
            return first > 0 ? part(response, first - 1, last - 1) : part(response, 1, last + 1);
        case ServerBehaviour::CutsPartsOnce: {
            const std::lock_guard lock(mutex_);
            // A retry asks from where the cut came, so the part is known by its end.
            if (!cut_.insert(last).second)
                return part(response, first, last);
        }
            return cutPart(response, first, last);
        case ServerBehaviour::CutsPartsAlways: return cutPart(response, first, last);
        case ServerBehaviour::TricklesParts: return tricklePart(response, first, last);
        case ServerBehaviour::StreamsWhole: return streamWhole(response);
        }
    }

    void gatherParts()
    {
        std::unique_lock lock(mutex_);
        ++partsArrived_;
        arrival_.notify_all();
        arrival_.wait_for(lock, std::chrono::seconds(5),
                          [this] { return partsArrived_ >= partsToGather_; });
        if (partsOpenTogether_ == 0)
            partsOpenTogether_ = partsArrived_;
    }

    void whole(httplib::Response& response) const
    {
        response.status = 200;
        response.set_content(package_, "application/zip");
    }
    void streamWhole(httplib::Response& response) const
    {
        response.status = 200;
        response.set_chunked_content_provider(
            "application/zip", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= package_.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(package_.data() + offset,
                                  std::min<std::size_t>(package_.size() - offset, 4096));
            });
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
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return !released_ && sink.write(package_.data() + first + offset,
                                                std::min<std::size_t>(length, 256));
            });
    }

    const std::string package_;
    const ServerBehaviour behaviour_;
    const int partsToGather_;
    mutable std::mutex mutex_;
    std::condition_variable arrival_;
    int partsArrived_ = 0;
    int partsOpenTogether_ = 0;
    std::vector<SeenRequest> requests_;
    std::set<long long> cut_;
    std::atomic<bool> released_{false};
    corvella::testing::LoopbackServer server_{[this](httplib::Server& server) {
        server.Get("/soft/package.zip",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       answer(request, response);
                   });
    }};
};

} // namespace corvella::updater
