#include "updater/request_form.h"

#include "platform/http_fetch.h"

#include <algorithm>
#include <initializer_list>

namespace corvella::updater {

namespace {

HeaderList fixedHeaders()
{
    // Every byte must come from the server itself, never from a cache on the way.
    curl_slist* list = nullptr;
    for (const char* header :
         {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache", "Connection: close"}) {
        curl_slist* longer = curl_slist_append(list, header);
        if (longer == nullptr)
            break;
        list = longer;
    }
    return HeaderList(list);
}

// Every block received costs a system call on the socket and one on the file. With 10 KiB
// blocks a download took about 40% more processor time than curl's own tool, which reads
// 100 KiB at a time (bench/download_bench.sh), so no block is smaller than that.
constexpr std::size_t smallestReadBlock = 100 * 1024;

} // namespace

RequestForm::RequestForm(const DownloadParameters& parameters)
    : url_(platform::requestUrl(trimBlanks(parameters.source))), referer_(refererOf(url_)),
      headers_(fixedHeaders()), connectTimeoutMs_(std::max(parameters.connectTimeoutMs, 1L)),
      // curl measures a stall in whole seconds.
      stallSeconds_(std::max((parameters.receiveTimeoutMs + 999) / 1000, 1L)),
      readBlock_(static_cast<long>(
          std::clamp<std::size_t>(parameters.readBlock, smallestReadBlock, CURL_MAX_READ_SIZE)))
{
}

EasyHandle RequestForm::makeHandle() const
{
    EasyHandle easy(curl_easy_init());
    if (!easy)
        return easy;
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(handle, CURLOPT_REFERER, referer_.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // Direct access only: proxies from the environment are not consulted.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request is a few hundred bytes and leaves in one send, so the connect time-out, which
    // covers the TLS handshake too, and the stall limit below bound the sending side as well.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds_);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, readBlock_);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A stop must not wait for a name lookup still running on curl's resolver thread.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    return easy;
}

void RequestForm::setRange(CURL* handle, std::optional<ByteRange> range)
{
    // curl copies the text, and sends it as "Range: bytes=<text>".
    const std::string text =
        range ? std::to_string(range->first) + "-" + std::to_string(range->last) : std::string();
    curl_easy_setopt(handle, CURLOPT_RANGE, range ? text.c_str() : nullptr);
}

} // namespace corvella::updater
