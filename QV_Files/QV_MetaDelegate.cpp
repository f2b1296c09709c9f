/*
 * Fills a preset's meta record by running the parser over the text with a delegate that writes
 * straight into the caller's record.
 */
#include "QV_Files/QV_MetaDelegate.h"

namespace QV_Parser {

void MetaDelegate::addValue(std::string_view key, std::string_view, std::string_view value,
                            std::optional<std::string_view>, int) {
    // Keys match exactly, case included. Unknown keys are ignored, and a repeated key keeps its
    // last value.
    if (key == "Author")
        meta_.author = value;
    else if (key == "Usage")
        meta_.usage = value;
    else if (key == "Description")
        meta_.description = value;
    else if (key == "Bank")
        meta_.bank = value;
}

QV_Presets::MetaData parseMetaData(std::string_view text) {
    QV_Presets::MetaData meta;
    MetaDelegate delegate(meta);
    parse(text, &delegate);
    return meta;
}

}  // namespace QV_Parser
