#include "platform/http_fetch.h"

#include "common/curl_handles.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>

namespace corvella::platform {

namespace {

common::HeaderList requestHeaders()
{
    // The page must come from the server, never from a cache on the way.
    curl_slist* list = nullptr;
    for (const char* header : {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"}) {
        curl_slist* longer = curl_slist_append(list, header);
        if (longer == nullptr)
            break;
        list = longer;
    }
    return common::HeaderList(list);
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto& body = *static_cast<std::string*>(target);
    const std::size_t length = size * count;
    const std::size_t room = CurlHttpFetcher::maxBodyBytes - body.size();
    body.append(data, std::min(length, room));
    // Taking less than was offered ends the transfer; what fitted is kept.
    return length <= room ? length : 0;
}

} // namespace

CurlHttpFetcher::CurlHttpFetcher(HttpTimeouts timeouts) : timeouts_(timeouts) {}

std::string CurlHttpFetcher::fetch(const std::string& url)
{
    const common::CurlGlobal global;
    if (!global.ready())
        return {};
    const common::EasyHandle easy(curl_easy_init());
    if (!easy)
        return {};
    const common::HeaderList headers = requestHeaders();
    const std::string target = requestUrl(url);
    std::string body;

    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Direct access only: proxies from the environment are not consulted.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeouts_.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeouts_.wholeSeconds);
    // Timeouts without SIGALRM, so a fetch on any thread leaves the process's signals alone.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);

    // The outcome does not matter: a failure keeps whatever arrived before it.
    curl_easy_perform(handle);
    return body;
}

std::string requestUrl(const std::string& url)
{
    return url.substr(0, url.find('#'));
}

} // namespace corvella::platform
