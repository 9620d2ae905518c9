#pragma once

#include <QByteArrayView>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace corvella::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A reader that breaks one of its promises has a fault as real as a crash: stop loudly, so the
// fuzzer keeps the input.
inline void require(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// Texts handed to the windows are UTF-8 whatever bytes they came from.
inline bool isUtf8(std::string_view text)
{
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

// Readers that take a path get their bytes through a file in a folder of the fuzzer's own,
// made once per run and removed when the run ends normally.
inline const QTemporaryDir& scratchFolder()
{
    static const QTemporaryDir folder;
    require(folder.isValid(), "a scratch folder can be made");
    return folder;
}

inline std::string scratchFile(std::string_view name, std::string_view bytes)
{
    std::string path = scratchFolder().filePath(QString::fromUtf8(name)).toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out.flush()), "the scratch file is written");
    return path;
}

} // namespace corvella::fuzz
