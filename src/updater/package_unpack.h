#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace corvella::updater {

// Why a package was not unpacked whole; unpackFailureText gives it the user's words.
struct UnpackFailure {
    enum class Cause {
        NotZip,            // missing, or no ZIP archive
        UnreadableArchive, // its directory cannot be found at all
        DamagedDirectory,
        OutsideFolder, // the entry would land outside the folder
        SymbolicLink,
        Encrypted,
        UnsupportedMethod,
        CannotMakeFolder, // for the entry; `error` says why
        CannotReplace,    // what stands at the entry's place; `error` says why
        CannotWrite,      // `error` says why
        DamagedData,
        SizeOrChecksum, // the data does not match its declared size and CRC
    };
    Cause cause;
    std::string entry;     // the entry's name as the archive writes it, where one is concerned
    std::error_code error; // the system's cause of a failed folder, removal or write
};

// Unpacks a ZIP archive into a folder, entries in archive order. The whole archive is looked
// over before anything is written: an entry that could land outside the folder (absolute name,
// drive letter, "..", "\" counting as a separator too), an empty name, a symbolic link, an
// encrypted entry or a method other than stored and deflate refuses the archive. File entries
// replace what is there, keep their modification time and, when made by Unix, their rwx bits;
// missing folders are created. Data that does not match its declared size and CRC stops the
// unpacking with a failure; what was written before stays.
// Nothing when the package was unpacked whole.
std::optional<UnpackFailure> unpackPackage(const std::filesystem::path& archive,
                                           const std::filesystem::path& destination);

// The failure in the user's words, in Chinese.
std::string unpackFailureText(const UnpackFailure& failure);

} // namespace corvella::updater
