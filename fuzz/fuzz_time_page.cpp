// The time page as any server may answer, through to the date and time the clock would be set to.
#include "common/date_time_text.h"
#include "fuzz_support.h"
#include "mainwindow/time_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    if (const auto text = mainwindow::timeTextFromPage(fuzz::bytesOf(data, size))) {
        fuzz::require(fuzz::isUtf8(*text), "the time text is UTF-8");
        common::parseDateTimeText(*text);
    }
    return 0;
}
