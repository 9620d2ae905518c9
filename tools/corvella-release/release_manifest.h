#pragma once

#include "release_keys.h"
#include "tool_failure.h"

#include <string>

namespace corvella::tools {

struct Release {
    std::string version;
    std::string notes; // line breaks become the manifest's line-break mark
    std::string packageUrl;
    PackageSeal seal;
};

// The update manifest for the release as the programs read it: an XML document in GBK. Fails
// when a value cannot be written so that it reads back the same (characters GBK lacks,
// control characters).
Failure writeManifest(const Release& release, std::string& document);

} // namespace corvella::tools
