// Text typed or received as a date and time. Whatever converts has a form that converts back
// to the same moment.
#include "common/date_time_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const auto moment = common::parseDateTimeText(fuzz::bytesOf(data, size));
    if (moment)
        fuzz::require(common::parseDateTimeText(moment->iso()) == moment,
                      "a converted moment survives its own text");
    return 0;
}
