#pragma once
// The flat table every context menu of the editor is built in: record 0 is the main menu, records 1 to count
// the entries in the order they were added. One table per view manager, one menu at a time. Entries keep their
// text by pointer, except those added with kCopiedText, whose text the table copies into a small block of its
// own (at most kCopiedTextLength bytes, cut at a UTF-8 character boundary) and frees at end().
#include <cstdint>
#include <memory>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

class QV_Graphic;
// The chosen item of a numbered menu as the view manager hands it back.
struct QV_MenuItemRecord {
    const char* text = nullptr;
    uint32_t flags = 0;
    int32_t id = 0;
    void* data = nullptr;
};

class QV_MenuTable : public QV_IMenuBuilder {
public:
    static constexpr int32_t kMaxRecords = 16384;
    static constexpr int32_t kMaxSubMenus = 255;
    static constexpr int32_t kCopiedTextLength = 63;

    // Record flag bits; the low byte holds the number of the sub-menu an entry belongs to.
    static constexpr uint32_t kSubMenuMask = 0xFF;
    static constexpr uint32_t kOpensSubMenu = 0x10000;
    static constexpr uint32_t kCheckableEntry = 0x20000;
    static constexpr uint32_t kCheckedEntry = 0x40000;
    static constexpr uint32_t kSeparator = 0x80000;
    static constexpr uint32_t kCopiedText = 0x100000;
    static constexpr uint32_t kToSelection = 0x200000;
    static constexpr uint32_t kDisabled = 0x400000;
    static constexpr uint32_t kHidden = 0x800000;
    static constexpr uint32_t kHasAlternate = 0x1000000;

    QV_MenuTable();
    ~QV_MenuTable();
    QV_MenuTable(const QV_MenuTable&) = delete;
    QV_MenuTable& operator=(const QV_MenuTable&) = delete;

    // Starts a menu of that kind. Copies of an earlier menu that was never ended stay until end().
    void begin(int32_t kind);
    // Answers the record index, 0 for a separator that would start the menu or follow another one.
    int32_t addItem(int32_t parent, int32_t value, const char* text, QV_Graphic* icon, uint32_t flags, uint64_t data);
    // Answers the number of the new sub-menu.
    int32_t addSubMenu(int32_t parent, const char* text, QV_Graphic* icon, bool copyText);
    // Frees the copied texts and clears their records; the menu is no longer being built.
    void end();

    bool isBuilding() const { return building_; }
    int32_t getCount() const { return count_; }
    int32_t getSubMenuCount() const { return subMenuCount_; }
    // Null for an index outside 0 to count.
    QV_MenuItemRecord* getRecord(int32_t index);
    QV_Graphic* getIcon(int32_t index) const;

    // The builder interface that code below the editor fills menus through.
    int addMenuItem(int menu, int value, const char* text, unsigned long icon, int flags, void* data) override;
    int beginSubMenu(int parentMenu, const char* text, unsigned long icon, bool copyText) override;

    // The text cut to at most `capacity` bytes without splitting a UTF-8 character; answers the bytes kept.
    static size_t utf8PrefixLength(const char* text, size_t capacity);

private:
    // The next record index; a full table keeps overwriting its last record.
    int32_t claimRecord();
    // Frees the record's copied text, if any.
    void releaseRecord(int32_t index);
    static char* copyText(const char* text);

    std::unique_ptr<QV_MenuItemRecord[]> records_;
    std::unique_ptr<QV_Graphic*[]> icons_;
    int32_t count_ = 0;
    int32_t highWater_ = 0;  // the highest record ever used
    int32_t subMenuCount_ = 0;
    bool building_ = false;
    bool separatorPending_ = true;
};
