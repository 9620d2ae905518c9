#pragma once

#include <QString>
#include <QSysInfo>

namespace corvella::testing {

// Windows' file systems keep no POSIX permission bits, and an ordinary Windows user cannot make
// symbolic links: the checks of modes and of link handling run only where files have them.
inline bool filesHavePosixModesAndLinks()
{
    return QSysInfo::kernelType() != QLatin1String("winnt");
}

} // namespace corvella::testing
