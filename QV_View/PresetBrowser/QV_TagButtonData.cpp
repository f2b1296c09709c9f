/*
 * Stores small typed values on buttons under string keys and reads them back through one checked
 * template, so that a wrong type yields an empty optional.
 */
#include "QV_View/PresetBrowser/QV_TagButtonData.h"

#include <any>
#include <cstdio>

#include "QV_Files/Clipboard/QV_UserDataMixIn.h"

namespace QV_TagButtonData {

namespace {

template <typename T>
std::optional<T> checkedRead(const QV_UserDataMixIn& holder, const char* key, bool required) {
    const std::any* value = holder.getUserData(key);
    if (!value) {
        if (required) std::fprintf(stderr, "tag button without \"%s\" ignored\n", key);
        return std::nullopt;
    }
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: an id stored as int32_t would not be read as int64_t.
    if (const T* typed = std::any_cast<T>(value)) return *typed;
    std::fprintf(stderr, "tag button with a \"%s\" of another type ignored\n", key);
    return std::nullopt;
}

}  // namespace

void setType(QV_UserDataMixIn& holder, int32_t type) { holder.setUserData(kType, type); }

int32_t type(const QV_UserDataMixIn& holder) { return checkedRead<int32_t>(holder, kType, true).value_or(-1); }

void setID(QV_UserDataMixIn& holder, const char* key, int64_t id) { holder.setUserData(key, id); }

std::optional<int64_t> id(const QV_UserDataMixIn& holder, const char* key, bool required) {
    return checkedRead<int64_t>(holder, key, required);
}

Identity identity(const QV_UserDataMixIn& holder) {
    Identity out;
    out.type = checkedRead<int32_t>(holder, kType, false).value_or(-1);
    // Only kind 1 is named by its sub-group id; a missing kind reads as -1 and so falls to the tag
    // id.
    out.id = checkedRead<int64_t>(holder, out.type == 1 ? kSubGroupID : kTagID, false);
    return out;
}

}  // namespace QV_TagButtonData
