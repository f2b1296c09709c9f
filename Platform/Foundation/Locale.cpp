/*
 * Derives a bare language code from the first locale variable that is set and not empty.
 */
#include "Platform/Foundation/Locale.h"

#include <cstdlib>

namespace Platform::Foundation {

std::string currentLanguageCode() {
    const char* setting = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            setting = value;
            break;
        }
    }
    if (setting == nullptr) return "en";
    std::string text(setting);
    // Without a separator the whole text stays; "sr@latin" gives "sr", and ".UTF-8" leaves nothing
    // and so ends as "en".
    text = text.substr(0, text.find_first_of("_.@"));
    if (text.empty() || text == "C" || text == "POSIX") return "en";
    return text;
}

}  // namespace Platform::Foundation
