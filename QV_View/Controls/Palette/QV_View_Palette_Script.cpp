/*
 * Loads and saves a palette's script lines, creates satellites for its groups and runs its
 * edit-mode menu. Layout settings are small integers in memory and words in scripts and menus, and
 * the same word tables translate in both directions. setProperty gathers layout lines in
 * storedLayout_, while outputProperties writes from the items themselves. The menu hands each
 * entry a pointer and a word, and performMenuCommand gets both back and applies them, so the two
 * must agree on what each command id carries.
 */
#include <algorithm>
#include <functional>
#include <cstring>
#include <vector>

#include "QV_View/Controls/Palette/QV_PaletteSatellite.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The position of a word is the stored value: columnSpan 3 is written as "Three" and read back as
// 3. Position 0 stands for an unset field.
const char* const kPaletteSpanWords[] = {"Default", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
const char* const kPaletteLabelWords[] = {"Default", "Top", "Middle", "Bottom"};
const char* const kPaletteAlignWords[] = {"Default", "Left", "Center", "Right"};

struct PaletteWordTable {
    const char* const* words;
    int count;
};
// The counts are given by hand and bound every lookup, so they must match the arrays: "Default"
// plus "One" to "Eight" makes 9.
constexpr PaletteWordTable kPaletteSpans{kPaletteSpanWords, 9};
constexpr PaletteWordTable kPaletteLabels{kPaletteLabelWords, 4};
constexpr PaletteWordTable kPaletteAligns{kPaletteAlignWords, 4};

// Whole text, case-sensitive; -1 for any other text.
int paletteWordIndex(const PaletteWordTable& table, const char* text) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.words[i], text) == 0) return i;
    return -1;
}

// A value beyond its table is written as an empty text.
const char* paletteWordOf(const PaletteWordTable& table, int32_t value) {
    return value >= 0 && value < table.count ? table.words[value] : "";
}

// Edit-menu commands: (item << 16) | type; the palette's own entries are of type 5.
constexpr int kShowGroupCommand = 0x10005;
constexpr int kLabelCommand = 0x20005;
constexpr int kAlignCommand = 0x30005;
constexpr int kColumnsCommand = 0x40005;
constexpr int kRowsCommand = 0x50005;
constexpr int kMoveGroupCommand = 0x60005;
// Compared with the low 16 bits of an id only. The palette's own ids have 5 there, so the two
// cannot be confused.
constexpr int kClientCommand = 16;

// The submenus that set one word field of the item they carry.
struct PaletteWordCommand {
    int command;
    const PaletteWordTable& table;
    // A pointer to member lets one loop in performMenuCommand write whichever field belongs to the
    // command.
    int32_t PaletteItem::*field;
};
const PaletteWordCommand kPaletteWordCommands[] = {{kLabelCommand, kPaletteLabels, &PaletteItem::showLabel},
                                     {kAlignCommand, kPaletteAligns, &PaletteItem::valueAlign},
                                     {kColumnsCommand, kPaletteSpans, &PaletteItem::columnSpan},
                                     {kRowsCommand, kPaletteSpans, &PaletteItem::rowSpan}};

// Visits a control before its children, taking siblings by the loop and children by recursion.
// Siblings that follow the starting control are visited too, and a null control ends the walk.
void visitPaletteTree(QV_ViewControl* control, const std::function<void(QV_ViewControl*)>& visit) {
    for (; control; control = control->getNextControl()) {
        visit(control);
        visitPaletteTree(control->getFirstChildControl(), visit);
    }
}

}  // namespace

// --- Satellites.

void QV_View_Palette::createSatellite(int group, QV_View_Palette* target) {
    // A group can have one satellite at most; a second request is logged and dropped.
    for (const auto& satellite : satellites_)
        if (satellite->group == group) {
            QV_STD::printMessage("Group already satellited");
            return;
        }
    // Must come before groups_ is indexed below, since the group number may come straight from a
    // script line.
    if (group < 0 || size_t(group) >= groups_.size()) {
        QV_STD::printMessage("Group %d out of range", group);
        return;
    }
    // The palette owns the satellite, which is already in the list when attach runs.
    satellites_.push_back(std::make_unique<PaletteSatellite>());
    satellites_.back()->attach(this, group, groups_[size_t(group)].name, target);
}

// --- GUI script.

void QV_View_Palette::setProperty(const char* name, int32_t id, const char* value) {
    // Null texts go to the base class before any comparison, because strcmp needs valid strings.
    if (!name || !value) {
        QV_ViewControl::setProperty(name, id, value);
        return;
    }
    const bool clientLine = std::strcmp(name, "client") == 0;
    const bool satelliteLine = std::strcmp(name, "satellite") == 0;
    // For both lines the value names an object below the root. Once that object is found the line
    // is finished, even if it has the wrong type; if it is not found, the line goes on to the base
    // class. A client line does not use its id.
    if (clientLine || satelliteLine) {
        QV_GuiObject* found = QV_GuiObject::findObjectByName(controlHost().getRootViewControl(), value);
        if (found && clientLine) {
            // The flag true is also what the menu passes for a client that is not attached yet.
            if (auto* client = dynamic_cast<iPaletteClient*>(found))
                disconnectClient(client, true);
            else
                QV_STD::printMessage("NULL -> iPaletteClient* client = dynamic_cast<iPaletteClient*>( inClient );");
            return;
        }
        if (found && satelliteLine) {
            if (auto* target = dynamic_cast<QV_View_Palette*>(found)) {
                // The groups are known once the client's items were read.
                if (groups_.empty()) layoutItems();
                // For a satellite line the id is the group's index, not an item's id.
                createSatellite(id, target);
            } else {
                QV_STD::printMessage("NULL -> QV_View_Palette* satellite = dynamic_cast<QV_View_Palette*>( inSatellite )");
            }
            return;
        }
    }
    const struct {
        const char* key;
        const PaletteWordTable& table;
        int32_t StoredLayout::*field;
    } kLayoutLines[] = {{"column", kPaletteSpans, &StoredLayout::columnSpan},
                        {"row", kPaletteSpans, &StoredLayout::rowSpan},
                        {"showLabel", kPaletteLabels, &StoredLayout::showLabel},
                        {"valueAlign", kPaletteAligns, &StoredLayout::valueAlign}};
    // The setting is stored under the item's id and marked dirty instead of being written to an
    // item. The line showLabel with id 7 and value "Top" stores 1 for item 7. An unknown word
    // changes nothing, and in either case the line still reaches the base class.
    for (const auto& line : kLayoutLines) {
        if (std::strcmp(name, line.key) != 0) continue;
        const int word = paletteWordIndex(line.table, value);
        if (word >= 0) {
            storedLayout_[uint32_t(id)].*line.field = word;
            storedLayoutDirty_ = true;
        }
    }
    QV_ViewControl::setProperty(name, id, value);
}

void QV_View_Palette::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    for (int slot = 0; slot < kClientSlots; ++slot) {
        iPaletteClient* client = clients_[size_t(slot)];
        auto* control = dynamic_cast<QV_ViewControl*>(client);
        // A client is saved by its control name, so one that is no control cannot be written, and
        // one that is not persistent is left out.
        if (!client || !control || !client->isPersistent()) continue;
        std::fprintf(file, "\nPROPERTY control='%s' name='client' id='%d' value='%s'", getName(), slot,
                     control->getName());
        QV_STD::printMessage("Name %d %s", slot, control->getName());
    }
    // Satellites are written after the clients because reading a satellite line needs the groups,
    // which come from the client's items.
    for (const auto& satellite : satellites_) {
        QV_View_Palette* target = satellite->palette;
        if (!target) continue;
        std::fprintf(file, "\nPROPERTY control='%s' name='satellite' id='%d' value='%s'", getName(), satellite->group,
                     target->getName());
    }
    // Fields at 0 get no line, so a script names only the settings that differ from the default.
    for (const PaletteItem* entry : items_) {
        const int id = int(entry->id);
        if (entry->columnSpan != 0)
            std::fprintf(file, "\nPROPERTY control='%s' name='column' id='%d' value='%s'", getName(), id,
                         paletteWordOf(kPaletteSpans, entry->columnSpan));
        if (entry->rowSpan != 0)
            std::fprintf(file, "\nPROPERTY control='%s' name='row' id='%d' value='%s'", getName(), id,
                         paletteWordOf(kPaletteSpans, entry->rowSpan));
        if (entry->showLabel != 0)
            std::fprintf(file, "\nPROPERTY control='%s' name='showLabel' id='%d' value='%s'", getName(), id,
                         paletteWordOf(kPaletteLabels, entry->showLabel));
        if (entry->valueAlign != 0)
            std::fprintf(file, "\nPROPERTY control='%s' name='valueAlign' id='%d' value='%s'", getName(), id,
                         paletteWordOf(kPaletteAligns, entry->valueAlign));
    }
}

// --- Edit-mode menu.

void QV_View_Palette::addEditMenuEntries(vecT<float> point) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return;
    // Adds one entry per word, with the current one checked. The word shown is also what
    // performMenuCommand looks up again, so menu texts must stay identical to the table.
    auto addWords = [&](int parent, const char* title, const PaletteWordTable& table, int command, int32_t current,
                        PaletteItem* item) {
        const int sub = menus->beginSubMenu(parent, title, 0, false);
        for (int i = 0; i < table.count; ++i)
            menus->addMenuItem(sub, command, table.words[i], 0, i == current ? QV_ControlHost::checkableFlags(true) : 0,
                               item);
    };
    if (groups_.size() > 1) {
        menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
        const int sub = menus->beginSubMenu(0, "Show Groups", 0, false);
        for (PaletteItem& heading : groups_) {
            // Each group has one bit, counted modulo 32, so groups 1 and 33 share a bit and are
            // shown or hidden together. The entry carries a pointer into groups_, which must stay
            // in place until the command comes back.
            const bool shown = (shownGroups >> (uint32_t(heading.group) % 32u)) & 1u;
            menus->addMenuItem(sub, kShowGroupCommand, heading.name, 0, shown ? QV_ControlHost::checkableFlags(true) : 0,
                               &heading);
        }
    }
    const int hit = itemAt(point);
    if (hit >= 0) {
        PaletteItem* item = items_[size_t(hit)];
        menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
        menus->addMenuItem(0, 0, item->name, 0, 0, nullptr);
        const uint32_t k = item->kind;
        // Only these kinds are offered a label position; alignment and spans are offered for any
        // item hit.
        if (k == PaletteKind::kToggle || k == PaletteKind::kSelectable || k == PaletteKind::kValueMenu ||
            k == PaletteKind::kNumber)
            addWords(0, "Label", kPaletteLabels, kLabelCommand, item->showLabel, item);
        addWords(0, "Align", kPaletteAligns, kAlignCommand, item->valueAlign, item);
        addWords(0, "Span Columns", kPaletteSpans, kColumnsCommand, item->columnSpan, item);
        addWords(0, "Span Rows", kPaletteSpans, kRowsCommand, item->rowSpan, item);
        if (k == PaletteKind::kHeading) {
            std::vector<QV_View_Palette*> empty;
            // Collects palettes that have no entries and are not marked disposed. The submenu
            // appears only if there is at least one.
            visitPaletteTree(controlHost().getRootViewControl(), [&](QV_ViewControl* control) {
                auto* palette = dynamic_cast<QV_View_Palette*>(control);
                if (palette && (control->getEditModeWord() & kEditDisposed) == 0 && palette->entries().empty())
                    empty.push_back(palette);
            });
            if (!empty.empty()) {
                const int sub = menus->beginSubMenu(0, "Move Group To Empty Palette:", 0, false);
                for (QV_View_Palette* palette : empty)
                    menus->addMenuItem(sub, kMoveGroupCommand, palette->getName(), 0, 0, palette);
            }
            // The move entries carry the target palette as their data, so the group to move has to
            // be remembered here for performMenuCommand.
            moveGroupIndex_ = item->group;
        }
    }
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int clientsMenu = menus->beginSubMenu(0, "Palette Clients", 0, false);
    int visited = 0, found = 0;
    visitPaletteTree(controlHost().getRootViewControl(), [&](QV_ViewControl* control) {
        ++visited;
        auto* candidate = dynamic_cast<iPaletteClient*>(control);
        if (!candidate || (control->getEditModeWord() & kEditDisposed) != 0) return;
        ++found;
        const bool attached = std::find(clients_.begin(), clients_.end(), candidate) != clients_.end();
        // The pointer is handed over as iPaletteClient and must be cast back to exactly that type,
        // since the control's own address may differ from it.
        menus->addMenuItem(clientsMenu, kClientCommand, control->getName(), 0,
                           attached ? QV_ControlHost::checkableFlags(true) : 0, candidate);
    });
    QV_STD::printMessage("Palette_MenuMaker visitied %d controls, found %d Palettes", visited, found);
}

bool QV_View_Palette::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base class is called with open false because the palette's entries must be in before the
    // menu is shown; showMenu then runs once, at the end.
    QV_ViewControl::performEditMenu(point, false);
    addEditMenuEntries(point);
    return open ? menus->showMenu() : true;
}

bool QV_View_Palette::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item && item->data) {
        // This is a PaletteItem only for the word commands and for showing groups. Moving a group
        // carries a palette and the client entries carry an iPaletteClient, so entry must not be
        // read in those cases.
        auto* entry = static_cast<PaletteItem*>(item->data);
        const char* word = item->text ? item->text : "";
        for (const PaletteWordCommand& command : kPaletteWordCommands)
            if (item->id == command.command) {
                // The word chosen is turned back into its position: "Right" under the align
                // command stores 3. A text outside the table leaves the field alone.
                if (int w = paletteWordIndex(command.table, word); w >= 0) entry->*command.field = w;
                redraw();
                return true;
            }
        switch (item->id) {
            case kShowGroupCommand:
                // Flips the group's bit: with shownGroups 7, choosing group 2 gives 3, and
                // choosing it again gives 7.
                shownGroups ^= 1u << (uint32_t(entry->group) % 32u);
                break;
            case kMoveGroupCommand:
                createSatellite(moveGroupIndex_, static_cast<QV_View_Palette*>(item->data));
                break;
            default:
                // An id that is neither the palette's own nor a client entry belongs to the base
                // class.
                if ((item->id & 0xFFFF) != kClientCommand) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
                {
                    auto* candidate = static_cast<iPaletteClient*>(item->data);
                    // Choosing an entry switches it: an attached client is passed with false, any
                    // other with true.
                    const bool attached = std::find(clients_.begin(), clients_.end(), candidate) != clients_.end();
                    disconnectClient(candidate, !attached);
                }
                return true;
        }
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
