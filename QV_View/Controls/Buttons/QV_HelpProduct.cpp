/*
 * Supplies the build values and web addresses as constant tables, and points the two openers at
 * the filesystem support functions.
 */
#include "QV_View/Controls/Buttons/QV_HelpProduct.h"

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

// The build defines these when it is configured; a build outside the project's CMake gets neutral values.
#ifndef QV_BUILD_COMMIT_SHORT
#define QV_BUILD_COMMIT_SHORT "0000000000"
#endif
#ifndef QV_BUILD_COMMIT_FULL
#define QV_BUILD_COMMIT_FULL "0000000000000000000000000000000000000000"
#endif
#ifndef QV_BUILD_NUMBER
// A bare number, unlike the quoted commit macros, because buildInfo converts it to unsigned.
#define QV_BUILD_NUMBER 0
#endif

namespace QV_HelpProduct {

// The table is made on the first call and lasts for the process, so callers may keep the
// reference.
const BuildInfo& buildInfo() {
    static const BuildInfo info{"HEAD", QV_BUILD_COMMIT_SHORT, QV_BUILD_COMMIT_FULL, unsigned(QV_BUILD_NUMBER)};
    return info;
}

const WebAddresses& webAddresses() {
    static const WebAddresses addresses{"Visit example.com",
                                        "https://example.com/",
                                        "https://example.com/forum/",
                                        "https://example.com/social/",
                                        "https://example.com/social/more/",
                                        "https://example.com/videos/"};
    return addresses;
}

// Both openers are plain variables shared by the process; whoever replaces one must put the old
// value back afterwards.
Opener openDocument = &QV_FilesystemSupport::openInWorkspace;
Opener showFolder = &QV_FilesystemSupport::openInFileViewer;

}  // namespace QV_HelpProduct
