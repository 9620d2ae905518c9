// The update manifest as any server may answer: the values the start-up check and the updater
// ask for, and any other path and attribute.
#include "fuzz_support.h"
#include "updatecheck/manifest.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella::updatecheck;
    FuzzedDataProvider input(data, size);
    const std::string path = input.ConsumeRandomLengthString(64);
    const std::string attribute = input.ConsumeRandomLengthString(32);
    const std::string body = input.ConsumeRemainingBytesAsString();

    manifestValue(body, path, attribute);
    for (const char* asked :
         {versionAttribute, releaseNotesAttribute, packageUrlAttribute, packageSizeAttribute,
          packageSha256Attribute, packageSignatureAttribute})
        manifestValue(body, versionInfoPath, asked);
    return 0;
}
