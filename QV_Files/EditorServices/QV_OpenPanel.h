#pragma once
// Picking one existing file to open through the platform's open panel. Main thread only; the call returns when
// the user has chosen or cancelled.
#include <optional>
#include <string>
#include <vector>

struct OpenPanelFilter {
    std::string name;  // not used by the panel
    // Extensions with their dot (".kfp"); none: every file may be chosen.
    std::optional<std::vector<std::string>> extensions;
};

// The chosen file's path; none when cancelled, when nothing was chosen, or when the answer is not an existing
// regular file with one of the extensions. The start directory is a folder path (a "file://" URL is decoded).
std::optional<std::string> runOpenPanel(const std::string& message, const OpenPanelFilter& filter,
                                        const std::optional<std::string>& directory);
