#pragma once

#include "platform/file_tree.h"

namespace corvella::platform::win32 {

// Walks with FindFirstFileW. Junctions and symbolic links (reparse points, mount points among
// them) are entries of their own, never entered. Files another program holds open without
// sharing them stay: Windows refuses to delete or open them (a sharing violation).
class FindFileTree final : public FileTree {
public:
    bool walk(const CleanableFolder& folder, TreeVisitor& visitor) override;
};

} // namespace corvella::platform::win32
