#pragma once

#include <string>
#include <string_view>

namespace corvella::updatecheck {

inline constexpr const char* versionInfoPath = "最新版本/版本信息";
inline constexpr const char* versionAttribute = "版本号";
inline constexpr const char* releaseNotesAttribute = "升级说明";
inline constexpr const char* packageUrlAttribute = "下载地址";

// The package checks the updater makes before installing; the main program ignores them.
inline constexpr const char* packageSizeAttribute = "包大小";    // size in bytes, decimal
inline constexpr const char* packageSha256Attribute = "校验码";  // SHA-256, hexadecimal
inline constexpr const char* packageSignatureAttribute = "签名"; // Ed25519ph, hex; package_pass.h

// A value of the update manifest (a GBK XML document): the first path segment names the root,
// each further one the first child of that name; names compared as GBK bytes, so a document
// in another encoding finds nothing. Entities &lt; &gt; &amp; &apos; &quote; &quot; are
// replaced, any other text after "&" stays. "" for anything missing or unreadable. Path,
// attribute and result are UTF-8. A body over 1 MiB is not read; of a repeated attribute the
// first counts.
std::string manifestValue(std::string_view body, std::string_view path, std::string_view attribute);

} // namespace corvella::updatecheck
