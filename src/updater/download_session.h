#pragma once

#include "common/curl_handles.h"
#include "platform/positioned_file.h"
#include "updater/download_plan.h"
#include "updater/downloader.h"
#include "updater/request_form.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace corvella::updater {

using common::EasyHandle;
using common::MultiHandle;

// The counts a download raises and any thread may read.
struct DownloadCounters {
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> sinceSpeedQuery{0};
};

// The owner's answer to a notification; 0 when nobody listens.
int tell(const Notify& notify, int kind, std::int64_t value);

// Fetches the source into the file on the calling thread by driving one curl multi handle.
// A probe for byte 0 learns the size and whether ranges are honoured; then the parts run at
// once, each retried from where it broke. A server that ignores ranges, or answers a range
// other than the one asked for, gets one request for the whole file instead, and nothing it
// sent for a part is kept.
class DownloadSession {
public:
    DownloadSession(CURLM* multi, const DownloadParameters& parameters,
                    platform::PositionedFile& file, DownloadCounters& counters,
                    const std::atomic<bool>& stopRequested);
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    DownloadEnd run();

    // How often one request may break before the task gives up.
    static constexpr int retriesPerRequest = 3;
    // The wait before a retry grows by this much with each one.
    static constexpr std::chrono::milliseconds retryPause{200};

private:
    enum class Role { Probe, Part, Whole };
    enum class Answer {
        Unread,
        Accepted,
        RangeIgnored,
        WrongRange,
        Refused,
        WriteFailed,
        TooLarge
    };
    class Transfer;
    using Clock = std::chrono::steady_clock;

    static std::size_t onHeader(char* line, std::size_t size, std::size_t count, void* transfer);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* transfer);

    // The part matters only to a transfer in the part role.
    void start(Role role, ByteRange part = {});
    std::size_t receive(Transfer& transfer, const char* data, std::size_t size);
    Answer classify(Transfer& transfer);
    Answer acceptWhole(Transfer& transfer);
    void readMessages();
    void finished(Transfer& transfer, CURLcode result);
    void startParts();
    void fallBackToWhole();
    void retryOrFail(Transfer& transfer);
    void restartDue();
    long pollTimeoutMs() const;
    void announceSize(std::int64_t size);
    bool beyondLimit(std::int64_t size) const;
    void finish(DownloadEnd end);

    CURLM* multi_;
    const DownloadParameters& parameters_;
    RequestForm form_;
    platform::PositionedFile& file_;
    DownloadCounters& counters_;
    const std::atomic<bool>& stopRequested_;
    std::int64_t size_ = -1;
    bool sizeAnnounced_ = false;
    std::optional<DownloadEnd> outcome_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace corvella::updater
