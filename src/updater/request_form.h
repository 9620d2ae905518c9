#pragma once

#include "common/curl_handles.h"
#include "updater/download_plan.h"
#include "updater/downloader.h"

#include <optional>
#include <string>

namespace corvella::updater {

using common::EasyHandle;
using common::HeaderList;

// What every request of a download sends; only the range differs from one to the next.
class RequestForm {
public:
    explicit RequestForm(const DownloadParameters& parameters);

    // A handle set up to fetch the source in this form; the form must outlive it.
    EasyHandle makeHandle() const;
    // No range asks for the whole file.
    static void setRange(CURL* handle, std::optional<ByteRange> range);

    static constexpr const char* userAgent = "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)";

private:
    std::string url_;
    std::string referer_;
    HeaderList headers_;
    long connectTimeoutMs_;
    long stallSeconds_;
    long readBlock_;
};

} // namespace corvella::updater
