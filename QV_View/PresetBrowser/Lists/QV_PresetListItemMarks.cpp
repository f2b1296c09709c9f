/*
 * Gives the preset views small stateless helpers that trim names, count favourite tags, check
 * typed names and repack drop feedback.
 */
#include "QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.h"

#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_TagDescription.h"

namespace QV_PresetListItemMarks {

// Digits and blanks are removed in any mixture, so "Osc 12" becomes "Osc"; a name made only of
// them ends up empty.
std::string moduleTypeOf(const char* shortName) {
    std::string type = shortName ? shortName : "";
    while (!type.empty()) {
        const unsigned char last = static_cast<unsigned char>(type.back());
        if (last >= 128 || !(last == ' ' || (last >= '0' && last <= '9'))) break;
        type.pop_back();
    }
    return type;
}

int favouriteCount(ModulePresetList& list) {
    const QV_Tags::Description* tags = list.getDatabase(0) ? list.getTagDescription() : nullptr;
    if (!tags) return 0;
    // Tag ids are probed upwards from 0 and the first negative answer ends the count, which stops
    // at 99 at the latest.
    int count = 0;
    while (count < 99 && tags->getFavouriteTagID(count) >= 0) ++count;
    return count;
}

bool isAllowedFileName(const std::string& name, bool folder) {
    if (name == "." || name == "..") return false;
    if (folder && !name.empty() && name.front() == '.') return false;
    // The cast keeps bytes of 128 and up, as in UTF-8 letters, from counting as negative and so as
    // control characters where char is signed.
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

QV_DragDrop::Info dropInfoOf(const DropFeedback& feedback) {
    QV_DragDrop::Info info;
    info.mAffectedItems = feedback.count;
    info.mMessage = feedback.text;
    info.mMessageArg = feedback.argumentValue;
    info.mMessageKey = feedback.argumentName;
    info.mOperation = feedback.operation;
    return info;
}

}  // namespace QV_PresetListItemMarks
