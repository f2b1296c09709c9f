/*
 * Builds one menu at a time in two parallel arrays, records and icons, that share an index.
 * begin() resets the counters and writes record 0, addItem and addSubMenu claim the following
 * records, and end() frees the copied texts. The arrays are allocated once and reused, so records
 * of an earlier menu can linger above the current count; highWater_ remembers how far they reach.
 * The low byte of an entry's flags ties it to its sub-menu, which lets sub-menus be filled in any
 * order.
 */
#include "QV_View/Input/QV_MenuTable.h"

#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"

QV_MenuTable::QV_MenuTable() = default;

QV_MenuTable::~QV_MenuTable() {
    end();
    // Copies of a menu that a later begin() replaced without end().
    for (int32_t i = 0; records_ && i <= highWater_; ++i) releaseRecord(i);
}

// text[cut] is the first byte dropped, so a continuation byte there means a character is being
// split. For "aé" (3 bytes) and capacity 2, text[2] is a continuation byte, cut steps back to the
// lead byte at 1, and only "a" is kept.
size_t QV_MenuTable::utf8PrefixLength(const char* text, size_t capacity) {
    size_t length = std::strlen(text);
    if (length <= capacity) return length;
    size_t cut = capacity;
    // Step back over continuation bytes to the lead byte of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// The block has the same size for every text, and a null text gives an empty string. When the
// allocation fails the record holds a null text, which releaseRecord and end() both check for.
char* QV_MenuTable::copyText(const char* text) {
    auto* copy = static_cast<char*>(QV_ALLOCATE(kCopiedTextLength + 1));
    if (!copy) return nullptr;
    size_t kept = text ? utf8PrefixLength(text, kCopiedTextLength) : 0;
    if (kept) std::memcpy(copy, text, kept);
    copy[kept] = '\0';
    return copy;
}

void QV_MenuTable::begin(int32_t kind) {
    if (!records_) {
        records_ = std::make_unique<QV_MenuItemRecord[]>(size_t(kMaxRecords));
        icons_ = std::make_unique<QV_Graphic*[]>(size_t(kMaxRecords));
    }
    separatorPending_ = true;
    subMenuCount_ = 0;
    count_ = 0;
    records_[0] = {"MainMenu", kOpensSubMenu, kind, nullptr};
    icons_[0] = nullptr;
    building_ = true;
}

int32_t QV_MenuTable::claimRecord() {
    // The last usable index is 16383. Once it is reached, each further entry releases and
    // overwrites that record.
    if (count_ >= kMaxRecords - 1) {
        std::printf("WARNING: more than max MenuItems! (%d)\n", int(kMaxRecords));
        count_ = kMaxRecords - 1;
    } else {
        ++count_;
    }
    // A record reused without end() in between may still own the copy of its earlier text.
    releaseRecord(count_);
    if (count_ > highWater_) highWater_ = count_;
    return count_;
}

void QV_MenuTable::releaseRecord(int32_t index) {
    QV_MenuItemRecord& record = records_[size_t(index)];
    if ((record.flags & kCopiedText) && record.text) QV_FREE(const_cast<char*>(record.text));
    // Clearing the flags along with the text keeps a second release from freeing twice; the
    // destructor goes over records that end() has already released.
    record = {};
}

int32_t QV_MenuTable::addItem(int32_t parent, int32_t value, const char* text, QV_Graphic* icon, uint32_t flags,
                              uint64_t data) {
    if (!records_) begin(0);
    if (flags & kSeparator) {
        // Leading and doubled separators are dropped within each (sub-)menu: sub-menus fill interleaved, so the
        // entry before is the last one of the same menu, a sub-menu's own entry counting for its parent.
        const uint32_t menu = uint32_t(parent) & kSubMenuMask;
        const QV_MenuItemRecord* before = nullptr;
        // The search stops at 1 because record 0 has menu number 0 and would pass for an earlier
        // entry of the main menu, letting a leading separator through.
        for (int32_t i = count_; i >= 1 && !before; --i)
            if ((records_[size_t(i)].flags & kSubMenuMask) == menu) before = &records_[size_t(i)];
        // 0 can't be mistaken for an entry, since claimed records start at 1.
        if (!before || (before->flags & kSeparator)) return 0;
        separatorPending_ = true;
    } else {
        separatorPending_ = false;
    }
    const int32_t index = claimRecord();
    const char* kept = (flags & kCopiedText) ? copyText(text) : text;
    // The parent's number is or-ed into the low byte, so the caller's flags must leave that byte
    // clear. Text without kCopiedText is kept by pointer and must outlive its use in the menu.
    records_[size_t(index)] = {kept, flags | (uint32_t(parent) & kSubMenuMask), value,
                               reinterpret_cast<void*>(uintptr_t(data))};
    icons_[size_t(index)] = icon;
    return index;
}

int32_t QV_MenuTable::addSubMenu(int32_t parent, const char* text, QV_Graphic* icon, bool copy) {
    if (!records_) begin(0);
    const int32_t index = claimRecord();
    // 255 is the largest number that fits in kSubMenuMask. Past it, new sub-menus share number 255
    // and so do their entries.
    if (subMenuCount_ >= kMaxSubMenus) {
        std::printf("WARNING: more than max SubMenus!\n");
        subMenuCount_ = kMaxSubMenus;
    } else {
        ++subMenuCount_;
    }
    const uint32_t flags = (uint32_t(parent) & kSubMenuMask) | kOpensSubMenu | (copy ? kCopiedText : 0);
    records_[size_t(index)] = {copy ? copyText(text) : text, flags, subMenuCount_, nullptr};
    icons_[size_t(index)] = icon;
    return subMenuCount_;
}

void QV_MenuTable::end() {
    if (records_) {
        for (int32_t i = 0; i <= count_; ++i) {
            QV_MenuItemRecord& record = records_[size_t(i)];
            // Only records with copied text are cleared; the others, and count_, stay readable
            // after end(). Whatever is needed from a copied entry must be read before.
            if (!(record.flags & kCopiedText)) continue;
            QV_STD::printTrace("QV_ViewMan::endMenu() freeing %s", record.text ? record.text : "");
            releaseRecord(i);
        }
    }
    building_ = false;
}

QV_MenuItemRecord* QV_MenuTable::getRecord(int32_t index) {
    if (!records_ || index < 0 || index > count_) return nullptr;
    return &records_[size_t(index)];
}

QV_Graphic* QV_MenuTable::getIcon(int32_t index) const {
    if (!icons_ || index < 0 || index > count_) return nullptr;
    return icons_[size_t(index)];
}

int QV_MenuTable::addMenuItem(int menu, int value, const char* text, unsigned long icon, int flags, void* data) {
    return addItem(menu, value, text, reinterpret_cast<QV_Graphic*>(icon), uint32_t(flags),
                   uint64_t(reinterpret_cast<uintptr_t>(data)));
}

int QV_MenuTable::beginSubMenu(int parentMenu, const char* text, unsigned long icon, bool copy) {
    return addSubMenu(parentMenu, text, reinterpret_cast<QV_Graphic*>(icon), copy);
}
