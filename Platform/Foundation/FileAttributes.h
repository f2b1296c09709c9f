#pragma once
// What the file manager tells about one item: permission bits and the owning account and group names.
#include <optional>
#include <string>

namespace Platform::Foundation {

struct FileAttributes {
    unsigned posixPermissions = 0;
    std::string ownerAccountName;  // empty when the account has no name
    std::string groupOwnerAccountName;
};

// Follows links, like the file manager does for the item a path names; none when the item cannot be queried.
std::optional<FileAttributes> attributesOfItem(const std::string& path);

}  // namespace Platform::Foundation
