/*
 * Translates a key through the host, or takes the key itself when there is no host, and fills its
 * named placeholders with fmt.
 */
#include "QV_Files/EditorServices/QV_LocaleText.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "QV_Files/EditorServices/QV_EditorServices.h"

std::string localeText(QV_EditorServices* host, const std::string& key,
                       std::initializer_list<std::pair<const char*, std::string>> arguments) {
    const std::string& text = host ? host->getLocaleString(key) : key;
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const auto& [argName, value] : arguments) store.push_back(fmt::arg(argName, value));
    // A placeholder without an argument of its name makes vformat throw.
    try {
        return fmt::vformat(text, store);
    } catch (const fmt::format_error&) {
        return key;
    }
}
