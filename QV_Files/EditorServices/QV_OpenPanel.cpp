/*
 * Shows the platform's open panel and checks its answer before handing it on. The filter and start
 * folder are first put into the form the panel takes; the chosen path must then pass a file check
 * and an extension check. Every refusal returns no path, and all but a plain cancel without a note
 * leave a log message.
 */
#include "QV_Files/EditorServices/QV_OpenPanel.h"

#include <sys/stat.h>

#include <algorithm>

#include "Platform/AppKit/AlertPanel.h"
#include "Platform/AppKit/OpenPanel.h"
#include "Platform/Foundation/URL.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

std::optional<std::string> openPanelStartFolder(const std::optional<std::string>& directory) {
    if (!directory || directory->empty()) return std::nullopt;
    static const std::string kFileScheme = "file://";
    if (directory->compare(0, kFileScheme.size(), kFileScheme) != 0) return directory;
    return Platform::Foundation::removingPercentEncoding(directory->substr(kFileScheme.size()));
}

// The dot must come after the last slash: "/kits.old/drum" has no extension, and "a.tar.gz" has
// "gz". The comparison is case-sensitive.
bool hasAllowedExtension(const std::string& path, const std::vector<std::string>& allowed) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string extension = path.substr(dot + 1);
    return std::find(allowed.begin(), allowed.end(), extension) != allowed.end();
}

}  // namespace

std::optional<std::string> runOpenPanel(const std::string& message, const OpenPanelFilter& filter,
                                        const std::optional<std::string>& directory) {
    if (!Platform::AppKit::onProcessMainThread()) {
        QV_STD::printMessage("open panel off the main thread not shown: '%s'", message.c_str());
        return std::nullopt;
    }
    Platform::AppKit::OpenPanelRequest request{message, {}, openPanelStartFolder(directory)};
    // Drops the leading dot, ".kfp" to "kfp", which is also the form hasAllowedExtension compares
    // with.
    if (filter.extensions)
        for (const std::string& extension : *filter.extensions)
            request.allowedTypes.push_back(extension.empty() ? extension : extension.substr(1));

    Platform::AppKit::OpenPanelAnswer answer = Platform::AppKit::openPanelProvider().choose(request);
    if (!answer.path || answer.path->empty()) {
        if (answer.note) QV_STD::printMessage("open panel: %s", answer.note);
        return std::nullopt;
    }
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, while a folder does not.
    if (::stat(answer.path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        QV_STD::printMessage("open panel: '%s' is not an existing file", answer.path->c_str());
        return std::nullopt;
    }
    if (!request.allowedTypes.empty() && !hasAllowedExtension(*answer.path, request.allowedTypes)) {
        QV_STD::printMessage("open panel: '%s' is not a file of the kinds offered", answer.path->c_str());
        return std::nullopt;
    }
    return answer.path;
}
