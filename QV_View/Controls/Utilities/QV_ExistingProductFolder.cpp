/*
 * Looks up a standard folder under the running product's names and returns it only if it is a
 * directory on disk.
 */
#include "QV_View/Controls/Utilities/QV_ExistingProductFolder.h"

#include <boost/filesystem/operations.hpp>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {
// Creation mode of the standard folders: a missing level yields no folder.
constexpr int kNoCreation = 1;
}  // namespace

std::optional<boost::filesystem::path> QV_existingProductFolder(const QV_ViewControl& control, int kind, int domain) {
    const QV_ProcessDescription* description = control.controlHost().getProcessDescription();
    if (!description) return std::nullopt;
    QV_ProductIdentity names;
    QV_assignProductIdentity(names, *description);
    std::optional<boost::filesystem::path> folder = QV_FilesystemSupport::findDirectory(
        unsigned(kind), domain, names.manufacturer, names.main, names.sub, kNoCreation);
    boost::system::error_code error;
    // The error_code overload does not throw: a path that is missing or cannot be examined counts
    // as no folder, just like a failed lookup.
    if (!folder || !boost::filesystem::is_directory(*folder, error)) return std::nullopt;
    return folder;
}
