/*
 * Downloads one package over a curl multi handle. A probe asks for byte 0 to learn the size and
 * whether ranges work; then the package comes as parallel parts written at their own offsets, or
 * as one whole request when the server ignores or mangles ranges. Curl callbacks route headers and
 * bodies to a Transfer. receive() judges each response once through classify() and writes accepted
 * bytes into the shared file and counters, and finished() turns each completed request into the
 * next step. Failed requests wait and are re-added by restartDue(); the first outcome given to
 * finish() ends run().
 */
#include "updater/download_session.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace corvella::updater {

// With no callback set, nothing is told and 0 comes back.
int tell(const Notify& notify, int kind, std::int64_t value)
{
    return notify ? notify(kind, value) : 0;
}

// One request of the task, on the multi handle or waiting to be retried.
class DownloadSession::Transfer {
public:
    Transfer(DownloadSession& session, Role role, EasyHandle easy)
        : session(session), role(role), easy(std::move(easy))
    {
    }
    ~Transfer() { detach(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void attach()
    {
        // attached records whether curl took the handle, so detach() removes only what was added
        // and callers can see a failed add.
        if (!attached)
            attached = curl_multi_add_handle(session.multi_, easy.get()) == CURLM_OK;
    }
    void detach()
    {
        if (attached)
            curl_multi_remove_handle(session.multi_, easy.get());
        attached = false;
    }
    // The range this request asks for now; none for the whole file.
    std::optional<ByteRange> range() const
    {
        switch (role) {
        case Role::Probe: return ByteRange{0, 0};
        // A part asks from next, not from its first byte, so a retried part resumes after what it
        // already wrote.
        case Role::Part: return ByteRange{next, limit - 1};
        case Role::Whole: return std::nullopt;
        }
        return std::nullopt;
    }

    DownloadSession& session;
    Role role;
    EasyHandle easy;
    std::int64_t next = 0;   // where the next byte it receives goes
    std::int64_t limit = -1; // one past the last byte it may write; -1 while not known
    int retries = 0;
    Answer answer = Answer::Unread;
    std::string contentRange; // of the latest response; a redirect has responses of its own
    bool attached = false;
    bool complete = false;
    // Set while the request waits out a retry pause; restartDue() clears it when it re-adds the
    // handle.
    std::optional<Clock::time_point> restartAt;
};

DownloadSession::DownloadSession(CURLM* multi, const DownloadParameters& parameters,
                                 platform::PositionedFile& file, DownloadCounters& counters,
                                 const std::atomic<bool>& stopRequested)
    : multi_(multi), parameters_(parameters), form_(parameters), file_(file), counters_(counters),
      stopRequested_(stopRequested)
{
}

DownloadSession::~DownloadSession() = default;

DownloadEnd DownloadSession::run()
{
    // start() can already record a failure, which the loop condition then sees.
    start(Role::Probe);
    while (!outcome_) {
        if (stopRequested_)
            return DownloadEnd::Stopped;
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            finish(DownloadEnd::Failed);
            break;
        }
        readMessages();
        if (outcome_)
            break;
        // Retries that are due are re-added before waiting, and pollTimeoutMs() shortens the wait
        // to the next pending one.
        restartDue();
        // A stop wakes this at once.
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(pollTimeoutMs()), nullptr);
    }
    return *outcome_;
}

void DownloadSession::start(Role role, ByteRange part)
{
    EasyHandle easy = form_.makeHandle();
    if (!easy) {
        finish(DownloadEnd::Failed);
        return;
    }
    auto transfer = std::make_unique<Transfer>(*this, role, std::move(easy));
    CURL* handle = transfer->easy.get();
    // CURLOPT_PRIVATE lets readMessages() find the Transfer from the finished easy handle; both
    // callbacks get the same pointer as their data.
    curl_easy_setopt(handle, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer.get());
    // Only a part uses the range argument; next and limit then bound what it may write.
    if (role == Role::Part) {
        transfer->next = part.first;
        transfer->limit = part.last + 1;
    }
    RequestForm::setRange(handle, transfer->range());
    transfer->attach();
    if (!transfer->attached)
        finish(DownloadEnd::Failed);
    // The transfer is kept even when attaching failed, so its handle stays owned with the others.
    transfers_.push_back(std::move(transfer));
}

std::size_t DownloadSession::onHeader(char* line, std::size_t size, std::size_t count,
                                      void* transfer)
{
    auto& self = *static_cast<Transfer*>(transfer);
    const std::string_view text(line, size * count);
    // Each status line begins a new response, as after a redirect, so a Content-Range from an
    // earlier response is dropped.
    if (text.starts_with("HTTP/"))
        self.contentRange.clear();
    else if (auto value = headerValue(text, "content-range"))
        self.contentRange = std::move(*value);
    return size * count;
}

std::size_t DownloadSession::onBody(char* data, std::size_t size, std::size_t count, void* transfer)
{
    auto& self = *static_cast<Transfer*>(transfer);
    return self.session.receive(self, data, size * count);
}

std::size_t DownloadSession::receive(Transfer& transfer, const char* data, std::size_t size)
{
    // The first body chunk classifies the response; later chunks reuse that answer.
    if (transfer.answer == Answer::Unread)
        transfer.answer = classify(transfer);
    // Taking less than was offered ends the request; finished() decides what follows.
    if (transfer.answer != Answer::Accepted)
        return 0;
    if (transfer.role == Role::Probe)
        return size; // only its headers matter
    const auto length = static_cast<std::int64_t>(size);
    // A server that never said how much it sends is held to the promise byte by byte.
    if (beyondLimit(transfer.next + length)) {
        transfer.answer = Answer::TooLarge;
        return 0;
    }
    // With a known limit, one byte past it makes the answer WrongRange and stops the request.
    if (transfer.limit >= 0 && length > transfer.limit - transfer.next) {
        transfer.answer = Answer::WrongRange;
        return 0;
    }
    // Writing at next puts each part's bytes at their own offset, so parts may arrive in any
    // order.
    if (!file_.writeAt(transfer.next, data, size)) {
        transfer.answer = Answer::WriteFailed;
        return 0;
    }
    transfer.next += length;
    counters_.received += length;
    counters_.sinceSpeedQuery += length;
    return size;
}

DownloadSession::Answer DownloadSession::classify(Transfer& transfer)
{
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // With no status yet the answer stays Unread, and classification is tried again on the next
    // chunk or when the request ends.
    if (status == 0)
        return Answer::Unread;
    const auto range = parseContentRange(transfer.contentRange);
    switch (transfer.role) {
    case Role::Probe:
        if (status == 200) {
            // The server ignores ranges and is already sending the whole file: keep it.
            transfer.role = Role::Whole;
            return acceptWhole(transfer);
        }
        if (status == 206) {
            // The probe asked for 0-0, so only "bytes 0-0/N" with N above zero is taken, and N
            // becomes the package size.
            if (!range || range->total <= 0 || !answersRange(*range, {0, 0}, range->total))
                return Answer::WrongRange;
            if (beyondLimit(range->total))
                return Answer::TooLarge;
            size_ = range->total;
            announceSize(size_);
            return Answer::Accepted;
        }
        if (status == 416 && range && range->first < 0 && range->total == 0) {
            size_ = 0; // an empty file has no byte 0 to give
            announceSize(size_);
            return Answer::Accepted;
        }
        return Answer::Refused;
    case Role::Part:
        // A part getting 200 is being sent the whole file; finished() then falls back to one whole
        // request.
        if (status == 200)
            return Answer::RangeIgnored;
        if (status == 206)
            return range && answersRange(*range, *transfer.range(), size_) ? Answer::Accepted
                                                                           : Answer::WrongRange;
        return Answer::Refused;
    case Role::Whole: return status == 200 ? acceptWhole(transfer) : Answer::Refused;
    }
    return Answer::Refused;
}

DownloadSession::Answer DownloadSession::acceptWhole(Transfer& transfer)
{
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Without a Content-Length, limit stays -1 and completion rests on curl's result alone.
    transfer.limit = length >= 0 ? static_cast<std::int64_t>(length) : -1;
    if (beyondLimit(transfer.limit))
        return Answer::TooLarge;
    if (length >= 0)
        announceSize(transfer.limit);
    return Answer::Accepted;
}

void DownloadSession::readMessages()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // finished() may drop transfers; curl drops their queued messages with them.
        finished(*transfer, message->data.result);
        // Once an outcome is set, the remaining messages are left unhandled.
        if (outcome_)
            return;
    }
}

void DownloadSession::finished(Transfer& transfer, CURLcode result)
{
    transfer.detach();
    // A response without a body is classified here, since receive() never saw it; with still no
    // status it stays Unread and is retried.
    if (transfer.answer == Answer::Unread)
        transfer.answer = classify(transfer);
    switch (transfer.answer) {
    case Answer::Unread: retryOrFail(transfer); return; // no answer at all
    case Answer::Refused: finish(DownloadEnd::Failed); return;
    case Answer::WriteFailed: finish(DownloadEnd::CannotWrite); return;
    case Answer::TooLarge: finish(DownloadEnd::TooLarge); return;
    case Answer::RangeIgnored:
    case Answer::WrongRange:
        if (transfer.role == Role::Whole)
            finish(DownloadEnd::Failed);
        else
            fallBackToWhole();
        return;
    case Answer::Accepted: break;
    }
    if (transfer.role == Role::Probe) {
        // An accepted probe moves on to the parts; startParts() discards the probe's own transfer.
        startParts();
        return;
    }
    // Example: part 0-3332 has limit 3333 and is complete only when next reaches 3333, whatever
    // curl reported.
    const bool complete =
        transfer.limit >= 0 ? transfer.next == transfer.limit : result == CURLE_OK;
    if (!complete) {
        retryOrFail(transfer);
        return;
    }
    transfer.complete = true;
    // The download is complete only when every transfer is.
    if (std::all_of(transfers_.begin(), transfers_.end(),
                    [](const auto& each) { return each->complete; }))
        finish(DownloadEnd::Complete);
}

void DownloadSession::startParts()
{
    transfers_.clear();
    const std::vector<ByteRange> parts = planParts(size_, parameters_.connections);
    // With size_ 0, planParts gives no parts and the download is complete at once.
    if (parts.empty())
        finish(DownloadEnd::Complete);
    for (const ByteRange& part : parts)
        start(Role::Part, part);
}

void DownloadSession::fallBackToWhole()
{
    transfers_.clear();
    // What the parts wrote may be right, but only bytes from the one answer are kept.
    if (!file_.truncate(0)) {
        finish(DownloadEnd::CannotWrite);
        return;
    }
    // The counter restarts because the file was cut back to zero bytes.
    counters_.received = 0;
    start(Role::Whole);
}

void DownloadSession::retryOrFail(Transfer& transfer)
{
    // Each request counts its own retries; once one runs out, the whole download fails.
    if (transfer.retries >= retriesPerRequest) {
        finish(DownloadEnd::Failed);
        return;
    }
    ++transfer.retries;
    if (transfer.role == Role::Whole) {
        // Without ranges the file can only start again from its first byte.
        if (!file_.truncate(0)) {
            finish(DownloadEnd::CannotWrite);
            return;
        }
        // Takes back the bytes this request had counted, since the file starts again from its
        // first byte.
        counters_.received -= transfer.next;
        transfer.next = 0;
        transfer.limit = -1;
    }
    transfer.answer = Answer::Unread;
    transfer.contentRange.clear();
    // A part's range is rebuilt from next, so it resumes where it stopped.
    RequestForm::setRange(transfer.easy.get(), transfer.range());
    // The pause grows with each retry: the first waits retryPause, the second twice that.
    transfer.restartAt = Clock::now() + retryPause * transfer.retries;
}

void DownloadSession::restartDue()
{
    const auto now = Clock::now();
    for (const auto& transfer : transfers_) {
        // A due restart is re-added once and cleared, and a failed add ends the download.
        if (transfer->restartAt && *transfer->restartAt <= now) {
            transfer->restartAt.reset();
            transfer->attach();
            if (!transfer->attached)
                finish(DownloadEnd::Failed);
        }
    }
}

long DownloadSession::pollTimeoutMs() const
{
    using std::chrono::milliseconds;
    milliseconds wait{1000};
    const auto now = Clock::now();
    for (const auto& transfer : transfers_) {
        if (transfer->restartAt) {
            // Rounding up keeps the wait from ending just before the restart time; a restart
            // already due gives a wait of zero.
            const auto due = std::chrono::ceil<milliseconds>(*transfer->restartAt - now);
            wait = std::clamp(due, milliseconds{0}, wait);
        }
    }
    return static_cast<long>(wait.count());
}

bool DownloadSession::beyondLimit(std::int64_t size) const
{
    // A negative sizeLimit means no limit.
    return parameters_.sizeLimit >= 0 && size > parameters_.sizeLimit;
}

void DownloadSession::announceSize(std::int64_t size)
{
    // Only the first size learned is reported, whether it comes from the probe or from a whole
    // response.
    if (sizeAnnounced_)
        return;
    sizeAnnounced_ = true;
    tell(parameters_.notify, PackageSizeKnown, size);
}

void DownloadSession::finish(DownloadEnd end)
{
    // The first outcome wins; later calls, such as a failure after completion, are ignored.
    if (!outcome_)
        outcome_ = end;
}

} // namespace corvella::updater
