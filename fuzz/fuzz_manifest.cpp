// The update manifest as any server may answer: the values the start-up check and the updater
// ask for, and any other path and attribute.
#include "fuzz_support.h"
#include "updatecheck/manifest.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    using namespace corvella::updatecheck;
    FuzzedDataProvider input(data, size);
    const std::string path = input.ConsumeRandomLengthString(64);
    const std::string attribute = input.ConsumeRandomLengthString(32);
    const std::string body = input.ConsumeRemainingBytesAsString();

    fuzz::require(fuzz::isUtf8(manifestValue(body, path, attribute)), "a manifest value is UTF-8");
    for (const char* asked :
         {versionAttribute, releaseNotesAttribute, packageUrlAttribute, packageSizeAttribute,
          packageSha256Attribute, packageSignatureAttribute})
        fuzz::require(fuzz::isUtf8(manifestValue(body, versionInfoPath, asked)),
                      "a manifest value is UTF-8");
    return 0;
}
