/*
 * Fills the caller's result through a single findDirectory() lookup; a process description, when
 * given, is first turned into the manufacturer, main and sub names that narrow the search.
 */
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"

#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

std::optional<boost::filesystem::path>& QV_getProductDirectory(std::optional<boost::filesystem::path>& result,
                                                               int kind, int domain,
                                                               const QV_ProcessDescription* description,
                                                               int creationMode) {
    if (!description) {
        result = QV_FilesystemSupport::findDirectory(unsigned(kind), domain, {}, {}, {}, creationMode);
        return result;
    }
    QV_ProductIdentity names;
    QV_assignProductIdentity(names, *description);
    // The caller's creationMode is left out on this path; the fixed 0 takes its place.
    result = QV_FilesystemSupport::findDirectory(unsigned(kind), domain, names.manufacturer, names.main, names.sub, 0);
    return result;
}
