// An update package from anywhere, unpacked into a folder of its own. Whatever the archive
// holds, nothing may appear outside that folder: the folder sits a few levels down a sandbox,
// and after each archive the whole sandbox is walked.
#include "fuzz_support.h"
#include "updater/package_unpack.h"

#include <filesystem>
#include <unzip.h>

namespace {

using namespace corvella;
namespace fs = std::filesystem;

struct Sandbox {
    fs::path root;        // everything an archive can reach by climbing a few levels
    fs::path archive;     // the package, beside the levels
    fs::path destination; // where the package is unpacked
};

Sandbox sandbox()
{
    const fs::path root = fuzz::scratchFolder().path().toStdString();
    return {root, root / "package.zip", root / "one" / "two" / "three" / "unpacked"};
}

// A name that starts at the root of the file system would, if it slipped through, write on the
// real system rather than in the sandbox; such archives are left to the unpacker's own tests.
bool namesAnAbsolutePath(const fs::path& archive)
{
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return false;
    bool absolute = false;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK && !absolute;
         step = unzGoToNextFile(zip)) {
        char first = '\0';
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, &first, 1, nullptr, 0, nullptr, 0) == UNZ_OK)
            absolute = info.size_filename > 0 && (first == '/' || first == '\\');
    }
    unzClose(zip);
    return absolute;
}

// Everything in the sandbox is the archive, the levels above the destination, or inside the
// destination; and nothing there is a link.
void requireNothingOutside(const Sandbox& box)
{
    const auto destination = box.destination.native();
    for (auto it = fs::recursive_directory_iterator(box.root); it != fs::end(it); ++it) {
        const fs::path& path = it->path();
        fuzz::require(!it->is_symlink(), "unpacking makes no links");
        const bool level = path == box.root / "one" || path == box.root / "one" / "two" ||
                           path == box.root / "one" / "two" / "three";
        const bool inside = path == box.destination ||
                            path.native().starts_with(destination + fs::path::preferred_separator);
        fuzz::require(path == box.archive || level || inside,
                      "unpacking writes nothing outside its folder");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sandbox box = sandbox();
    fs::remove_all(box.root / "one");
    fs::create_directories(box.destination.parent_path());
    fuzz::scratchFile("package.zip", fuzz::bytesOf(data, size));
    if (namesAnAbsolutePath(box.archive))
        return 0;

    const auto failure = updater::unpackPackage(box.archive, box.destination);
    fuzz::require(!failure || !updater::unpackFailureText(*failure).empty(), "a refusal says why");
    requireNothingOutside(box);
    return 0;
}
