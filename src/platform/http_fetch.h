#pragma once

#include <cstddef>
#include <string>

namespace corvella::platform {

// One GET that returns whatever body bytes arrived; a failure gives what was read so far,
// the empty text when nothing was. The status code is not looked at.
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    virtual std::string fetch(const std::string& url) = 0;
};

struct HttpTimeouts {
    long connectSeconds = 5;
    long wholeSeconds = 20;
};

class CurlHttpFetcher final : public HttpFetcher {
public:
    explicit CurlHttpFetcher(HttpTimeouts timeouts = {});
    std::string fetch(const std::string& url) override;

    static constexpr const char* userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
    // Pages we fetch are a few kilobytes; a body beyond this is cut here rather than allowed
    // to fill memory.
    static constexpr std::size_t maxBodyBytes = 16 * 1024 * 1024;

private:
    HttpTimeouts timeouts_;
};

// The URL as it is sent: cut at its first '#'.
std::string requestUrl(const std::string& url);

} // namespace corvella::platform
