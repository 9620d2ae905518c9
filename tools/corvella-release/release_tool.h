#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvella::tools {

inline constexpr int releaseExitOk = 0;
inline constexpr int releaseExitFailed = 2; // bad arguments or a failed command alike

// Runs one command line (without the program name):
//   address create FILE URL   makes an address store holding URL
//   address get FILE          prints the URL an address store holds
//   keygen SECRET_FILE        writes a new signing key (owner-only, never overwritten) and
//                             prints its public key, the value of the update public key setting
//   package DIR OUT.zip       zips the folder's contents as an update package
//   manifest --version V --notes TEXT --url URL --package FILE --key SECRET_FILE
//                             prints the update manifest (GBK) with the package's size,
//                             SHA-256 and signature; line breaks in TEXT become line-break marks
// Errors go to `errors` as one line.
int runReleaseTool(const std::vector<std::string>& arguments, const std::string& addressPassword,
                   std::ostream& output, std::ostream& errors);

} // namespace corvella::tools
