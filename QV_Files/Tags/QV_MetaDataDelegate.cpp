/*
 * Runs the meta block parser with a delegate that keeps four text fields and drops other keys.
 */
#include "QV_Files/Tags/QV_MetaDataDelegate.h"

#include <string>

namespace QV_Parser {

void MetaDelegate::addValue(std::string_view key, std::string_view, std::string_view value,
                            std::optional<std::string_view>, int) {
    std::string* field = key == "Author"        ? &meta.author
                         : key == "Usage"       ? &meta.usage
                         : key == "Description" ? &meta.description
                         : key == "Bank"        ? &meta.bank
                                                : nullptr;
    // Copies, since the view lives only during the call; a repeated key overwrites the earlier
    // value.
    if (field) field->assign(value);
}

QV_Presets::MetaData parseMetaData(std::string_view text) {
    QV_Presets::MetaData meta;
    MetaDelegate delegate(meta);
    // The result is ignored: fields delivered before a false return stay.
    parse(text, &delegate);
    return meta;
}

}  // namespace QV_Parser
