#pragma once
// Opening files and folders with the desktop's default application. Paths travel as one argument each to
// "xdg-open", started without a shell, so no character of a file name can turn into a command.
#include <string>

namespace Platform::Foundation {

// Opens the item with its default application (a folder in the file viewer). False when the path is not
// absolute, "xdg-open" is not on PATH or could not be started.
bool openItem(const std::string& absolutePath);

// Shows a folder in the file viewer. The Linux opener cannot select an item inside it, so callers that want
// an item selected get its folder shown.
bool showFolder(const std::string& absoluteFolder);

// Opens a web or mail address with the desktop's default application. Only "http:", "https:" and "mailto:"
// addresses are opened; anything else, and an address with control characters, is refused (false).
bool openURL(const std::string& address);

}  // namespace Platform::Foundation
