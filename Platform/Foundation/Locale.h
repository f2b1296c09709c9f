#pragma once
// The user's current locale as the system states it.
#include <string>

namespace Platform::Foundation {

// The language part of the message locale (LC_ALL, then LC_MESSAGES, then LANG): "de_DE.UTF-8" gives "de".
// The portable "C" and "POSIX" locales, and no setting at all, give "en".
std::string currentLanguageCode();

}  // namespace Platform::Foundation
