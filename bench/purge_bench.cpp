// Makes a tree of small files, or purges one the way the cleaner purges the temporary folder
// and prints how long the purge took.
//   purge_bench make FOLDER [FILES] [FOLDERS]
//   purge_bench purge FOLDER
#include "cleaner/folder_cleaning.h"
#include "platform/posix/cleaning/fd_file_tree.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

int makeTree(const std::filesystem::path& root, int files, int folders)
{
    const std::string content(100, 'x');
    for (int folder = 0; folder < folders; ++folder)
        std::filesystem::create_directories(root / std::to_string(folder));
    for (int file = 0; file < files; ++file) {
        std::ofstream out(root / std::to_string(file % folders) / ("f" + std::to_string(file)),
                          std::ios::binary);
        out << content;
        if (!out)
            return 1;
    }
    return 0;
}

int purge(const std::string& root)
{
    corvella::platform::posix::FdFileTree tree;
    const auto start = std::chrono::steady_clock::now();
    corvella::cleaner::purgeFolder(tree, {root, false}, {});
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", took.count());
    return std::filesystem::is_empty(root) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make")
        return makeTree(argv[2], argc > 3 ? std::stoi(argv[3]) : 100'000,
                        argc > 4 ? std::stoi(argv[4]) : 256);
    if (mode == "purge")
        return purge(argv[2]);
    std::fprintf(stderr, "usage: %s make FOLDER [FILES] [FOLDERS] | purge FOLDER\n", argv[0]);
    return 2;
}
