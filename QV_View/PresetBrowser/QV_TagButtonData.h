#pragma once
// The values the tag views keep on the state buttons and headers they build (their kind, tag id, group id,
// partner tag id). Reads are checked: a value of another type, or a missing one that must be there, is logged and
// answered as absent, so that a stray button is ignored instead of throwing out of an event.
#include <cstdint>
#include <optional>

class QV_UserDataMixIn;

namespace QV_TagButtonData {

inline constexpr const char* kType = "Type";
inline constexpr const char* kTagID = "TagID";
inline constexpr const char* kSubGroupID = "SubGroupID";
inline constexpr const char* kPairTagID = "PairTagID";
inline constexpr const char* kTagGroupID = "TagGroupID";

void setType(QV_UserDataMixIn& holder, int32_t type);
// -1 when the kind is missing or of another type.
int32_t type(const QV_UserDataMixIn& holder);
void setID(QV_UserDataMixIn& holder, const char* key, int64_t id);
// An absent optional value (required false) is not logged.
std::optional<int64_t> id(const QV_UserDataMixIn& holder, const char* key, bool required = true);

// A button's kind with the id that names it (the sub-group id of a sub-group button, else the tag id).
struct Identity {
    int32_t type = -1;
    std::optional<int64_t> id;
    bool operator==(const Identity& other) const { return type == other.type && id == other.id; }
};
Identity identity(const QV_UserDataMixIn& holder);

}  // namespace QV_TagButtonData
