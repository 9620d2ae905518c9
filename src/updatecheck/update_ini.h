#pragma once

#include <string>

namespace corvella::updatecheck {

// The version this build is released as, set when it is configured.
inline constexpr const char* programVersion = CORVELLA_PROGRAM_VERSION;

// The private-profile INI file both programs share, stored in GBK; sections, keys and values
// are UTF-8 here. A write creates the file and the section when missing and replaces an
// existing value; it replaces the file as a whole, so a crash never leaves half a file.
bool writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
// The stored value, or "" when the file, the section or the key is missing. Values are cut at
// 10239 bytes (GBK), as the readers this format comes from do.
std::string readProfileString(const std::string& file, const std::string& section,
                              const std::string& key);

// "程序"/"程序名称" := the executable's file name, then "版本"/"版本号" := programVersion.
void recordRunningProgram(const std::string& iniFile, const std::string& executableName);
std::string recordedProgramName(const std::string& iniFile);
std::string recordedProgramVersion(const std::string& iniFile);

} // namespace corvella::updatecheck
