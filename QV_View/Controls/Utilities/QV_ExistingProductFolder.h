#pragma once
// A standard folder of the running product (kind and domain as the standard folder table numbers them), only
// when it already exists: controls that show or list a product folder never create one.
#include <boost/filesystem/path.hpp>

#include <optional>

class QV_ViewControl;

// The folder domains: the user's own folders and the computer-wide (local) ones.
namespace QV_FolderDomain {
inline constexpr int kUser = 0;
inline constexpr int kLocal = 1;
}  // namespace QV_FolderDomain

std::optional<boost::filesystem::path> QV_existingProductFolder(const QV_ViewControl& control, int kind, int domain);
