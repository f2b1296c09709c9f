/*
 * Turns the first client's items into cells that sit in one grid per group and glide and fade into
 * place. layoutItems() builds the entry list through setupItems() when it is empty, otherwise asks
 * the client to update it, then gives the entries target positions; timer() moves positions and
 * alpha towards the targets, one step per tick. The list holds raw pointers into groups_ and the
 * client's records, so forgetItems() must run whenever slot 0 changes hands. A layout wakes the
 * ticks through unsettle(), and a tick that changes nothing puts them back to sleep.
 */
#include "QV_View/Controls/Palette/QV_View_Palette.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Palette/QV_PaletteGrid.h"
#include "QV_View/Controls/Palette/QV_PaletteSatellite.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// The order is the slot number that the drawing code passes to getColour(), so a name may only
// move together with its enum value there.
const QV_ViewControl::SlotName kPaletteColours[] = {"Background", "Border",   "HeaderBack",  "CellBack",
                                                    "CellBackSelect", "HeaderText", "CellText", "CellTextSelect"};
// Looked up by position as well: the drawing code takes the background from slot 0 and the stack
// arrow from slot 10.
const QV_ViewControl::SlotName kPaletteGraphics[] = {
    "PaletteBackground", "GroupLeft",       "GroupMiddle",     "GroupRight",      "CellLeft", "CellMiddle",
    "CellRight",         "CellSelectLeft", "CellSelectMiddl", "CellSelectRight", "ArrowDown"};

// Above this speed factor animations end at once.
constexpr float kPaletteAnimateUpTo = 100.0f;
// A fade closer than this to its target has arrived (the steps are not exact in binary).
constexpr float kPaletteFadeSnap = 1e-4f;

// Spans outside 1 to 8, including the 0 of an unset StoredLayout, make the layout fall back on the
// palette's default span.
bool validPaletteSpan(int32_t span) { return span >= 1 && span <= 8; }

}  // namespace

QV_View_Palette::QV_View_Palette(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    // The 8 and 11 are the lengths of the two name tables and must change with them.
    initControl(0, 0, nullptr, 0, nullptr, 8, kPaletteColours, 11, kPaletteGraphics, true);
    setNumberedName("Palette");
    // The overlay list orders by the base's layer: a dragged item's image is drawn above the other overlays.
    setDrawLayer(kZLayer);
}

QV_ViewControl* QV_View_Palette::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Palette(host, bounds);
}

QV_View_Palette::~QV_View_Palette() {
    // A client's back pointer is cleared only while it still names this palette; one that already
    // points at another palette keeps that link.
    for (iPaletteClient*& slot : clients_) {
        if (!slot) continue;
        QV_STD::printMessage("disConnect!");
        if (slot->palette == this) {
            QV_STD::printMessage("Palette %s -> NULL", getName());
            slot->palette = nullptr;
        }
        slot = nullptr;
    }
    hovered_ = nullptr;
    items_.clear();
    // Satellites detach from their target palettes as they go.
    satellites_.clear();
}

int QV_View_Palette::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // The caller's array needs room for 19 records. In the float lines the third number repeats
    // the member's initial value in the header, so a changed default has to be changed in both
    // places.
    int n = 0;
    out[n++] = P::yesNo("Vertical", &vertical, true);
    out[n++] = P::yesNo("Show Headings", &showHeadings, true);
    out[n++] = P::floatValue("Heading Height", &headingHeight, 10, 30, 20, 1);
    out[n++] = P::floatValue("Heading Font Size", &headingFontSize, 6, 20, 12, 1);
    out[n++] = P::floatValue("Menu Font Size", &menuFontSize, 6, 20, 10, 1);
    out[n++] = P::floatValue("Label Font Size", &labelFontSize, 6, 20, 8, 1);
    out[n++] = P::floatValue("Label Inset X", &labelInsetX, 0, 20, 4, 1);
    out[n++] = P::floatValue("Label Inset Y", &labelInsetY, 0, 20, 4, 1);
    out[n++] = P::floatValue("Integer Font Size", &integerFontSize, 6, 20, 12, 1);
    out[n++] = P::floatValue("Integer Label Offset", &integerLabelOffset, 0, 20, 10, 1);
    out[n++] = P::integer("Default Cell Span X", &defaultSpanX, 1, 8, 1);
    out[n++] = P::integer("Default Cell Span Y", &defaultSpanY, 1, 8, 1);
    out[n++] = P::floatValue("Cell Width", &cellWidth, 10, 50, 20, 1);
    out[n++] = P::floatValue("Cell Height", &cellHeight, 10, 50, 20, 1);
    out[n++] = P::floatValue("Arrow Size", &arrowSize, 5, 50, 10, 1);
    out[n++] = P::floatValue("Margin X", &marginX, 0, 5, 2, 0.1f);
    out[n++] = P::floatValue("Margin Y", &marginY, 0, 5, 1, 0.1f);
    out[n++] = P::floatValue("Unselected Icon Alpha", &unselectedIconAlpha, 0, 100, 50, 1);
    out[n++] = P::text("GraphicsPrefix", graphicsPrefix);
    return n;
}

// --- Clients.

void QV_View_Palette::removeFromSlots(iPaletteClient* client) {
    // The loop does not stop at the first match, so a client held in two slots would leave both.
    // Later clients do not move up: emptying slot 0 leaves the palette without a shown client
    // until one is attached.
    for (int slot = 0; slot < kClientSlots; ++slot) {
        if (clients_[size_t(slot)] != client) continue;
        QV_STD::printMessage("disConnect!");
        if (client->palette == this) {
            QV_STD::printMessage("Palette %s -> NULL", getName());
            client->palette = nullptr;
        }
        clients_[size_t(slot)] = nullptr;
        // The lists point into the shown client's records.
        if (slot == 0) forgetItems();
    }
}

// Removing first means that attaching a client twice cannot fill two slots. With attach set, the
// client goes to the lowest free slot, which may differ from the one it just left.
void QV_View_Palette::disconnectClient(iPaletteClient* client, bool attach) {
    if (!client) return;
    removeFromSlots(client);
    if (!attach) return;
    auto free = std::find(clients_.begin(), clients_.end(), nullptr);
    // With no free slot the client has already left this palette, but its tie to another palette
    // is untouched, because the release comes after this test.
    if (free == clients_.end()) return;
    releaseFromPreviousPalette(client, this);
    *free = client;
    // A new client in slot 0 needs a new list; the layout that follows finds it empty and builds
    // it.
    if (free == clients_.begin()) forgetItems();
    layoutItems();
    redraw();
}

void QV_View_Palette::releaseFromPreviousPalette(iPaletteClient* client, QV_View_Palette* to) {
    if (client->palette)
        QV_STD::printMessage("inConnect! %s", to ? to->getName() : "");
    else
        QV_STD::printMessage("inConnect nullptr");
    if (client->palette && client->palette != to) {
        QV_View_Palette* previous = client->palette;
        QV_STD::printMessage("disconnecting %s", previous->getName());
        // This call also sets the client's back pointer to null, so the new owner has to be
        // written after it.
        previous->removeFromSlots(client);
    }
    client->palette = to;
}

// The hover pointer and the drag index refer to the lists, so they are reset with them; a drag or
// press in progress ends here.
void QV_View_Palette::forgetItems() {
    items_.clear();
    groups_.clear();
    hovered_ = nullptr;
    dragItem_ = -1;
    itemDragging_ = false;
    handlerTracking_ = false;
    pressedMomentaryId_ = -1;
}

// --- Item list.

void QV_View_Palette::applyStoredLayout(PaletteItem& item) const {
    auto stored = storedLayout_.find(item.id);
    // An item without a stored record keeps the spans, label and alignment its client gave it.
    if (stored == storedLayout_.end()) return;
    item.columnSpan = stored->second.columnSpan;
    item.rowSpan = stored->second.rowSpan;
    item.showLabel = stored->second.showLabel;
    item.valueAlign = stored->second.valueAlign;
}

void QV_View_Palette::setupItems() {
    forgetItems();
    iPaletteClient* client = firstClient();
    if (!client) return;
    const std::vector<std::string>& names = client->getGroupNames();
    groups_.reserve(names.size());
    for (size_t g = 0; g < names.size(); ++g) {
        PaletteItem heading;
        heading.group = int32_t(g);
        QV_STD::strcpy32(heading.name, names[g].c_str());
        heading.kind = PaletteKind::kHeading;
        heading.enabled = true;
        // Flash runs from 0 to 1 in timer(); starting at 1 keeps headings from flashing when they
        // first appear.
        heading.flash = 1.0f;
        groups_.push_back(heading);
    }
    // Addresses are taken only after groups_ has its final size, since a growing vector may move
    // its elements. Headings also have to precede the items, because the layout starts a group's
    // grid afresh when it meets the heading.
    for (PaletteItem& heading : groups_) items_.push_back(&heading);
    // Iterates by reference, as the addresses of the records are kept; a copy here would leave
    // dangling pointers.
    for (PaletteItem& item : client->getItems()) {
        applyStoredLayout(item);
        items_.push_back(&item);
    }
    QV_STD::printMessage("QV_View_Palette::setupItems() %d items in %d groups", int(items_.size()),
                         int(groups_.size()));
}

// Tests the sign before the cast, since a negative group cast to size_t would become a huge index.
bool QV_View_Palette::groupInRange(const PaletteItem& item) const {
    return item.group >= 0 && size_t(item.group) < groups_.size();
}

// Counts the cells each group needs; a stack counts once, through its head. A zero makes the
// layout hide the group's heading and give the group no width.
std::vector<int> QV_View_Palette::countGroupItems() const {
    std::vector<int> counts(groups_.size(), 0);
    for (const PaletteItem* entry : items_) {
        if (!groupInRange(*entry)) {
            QV_STD::printMessage("%s : g < 0 || g >= counts.size() - %d", entry->name, entry->group);
            continue;
        }
        // The mask has 32 bits and group numbers wrap around it: group 33 shares bit 1 with group
        // 1.
        const bool shown = (shownGroups >> (uint32_t(entry->group) % 32u)) & 1u;
        if (shown && entry->kind != PaletteKind::kHeading && entry->visible &&
            (!entry->stackMember || entry->stackHead))
            ++counts[size_t(entry->group)];
    }
    return counts;
}

// A stack is a head followed directly by its other members. With a head at 5 and members at 6 and
// 7, asking for 6 walks back to 5 and forward to 7, giving 5, 6, 7 without the invisible ones. An
// index out of range gives an empty list.
std::vector<int> QV_View_Palette::getStackMembers(int index) const {
    std::vector<int> members;
    const int count = int(items_.size());
    if (index < 0 || index >= count) return members;
    auto memberOnly = [this](int i) { return items_[size_t(i)]->stackMember && !items_[size_t(i)]->stackHead; };
    int start = index;
    if (memberOnly(index)) {
        start = 0;
        for (int i = index - 1; i >= 0; --i)
            if (!memberOnly(i)) {
                start = i;
                break;
            }
    }
    int end = index;
    while (end + 1 < count && memberOnly(end + 1)) ++end;
    for (int i = start; i <= end; ++i)
        if (items_[size_t(i)]->visible) members.push_back(i);
    return members;
}

float QV_View_Palette::animationSpeed() const {
    const QV::Animation::Manager* animations = controlHost().getAnimationManager();
    // Without an editor nothing animates.
    return animations ? animations->getSpeed() : 1000.0f;
}

// --- Layout.

void QV_View_Palette::layoutItems() {
    // The client changes its items' states only when asked here, and new targets are set here.
    unsettle();
    iPaletteClient* client = firstClient();
    // Without an animation manager the speed is 1000, above the limit of 100, so positions are set
    // at once.
    const bool animate = animationSpeed() <= kPaletteAnimateUpTo;
    bool changed = false;
    if (client) {
        if (items_.empty())
            setupItems();
        else
            client->updateItems();
        // Applied after the build or update, so that stored spans and labels win over what the
        // client has just written.
        if (storedLayoutDirty_ && !items_.empty()) {
            for (PaletteItem* entry : items_) applyStoredLayout(*entry);
            storedLayoutDirty_ = false;
        }
        const std::vector<int> counts = countGroupItems();
        const QV_Rect b = bounds_;
        // A pitch is a cell plus the gap after it, so a block of n cells is n pitches less one
        // margin.
        const float pitchX = cellWidth + marginX;
        const float pitchY = cellHeight + marginY;
        const float headingBand = showHeadings ? headingHeight + marginY : 0.0f;
        const float xMax = b.x + b.w - cellWidth;
        const float yMax = b.y + b.h - cellHeight;
        // With the default 20 wide cells and margin 2, a palette 200 wide has (200 - 2) / 22 = 9
        // columns. At least one column is kept however narrow it gets.
        const int columns = std::max(1, int(std::floor((b.w - marginX) / pitchX)));
        std::vector<PaletteGrid> grids(groups_.size(), PaletteGrid(columns));

        for (size_t i = 0; i < items_.size(); ++i) {
            PaletteItem& entry = *items_[i];
            // Pulls current positions back inside after the palette has shrunk or moved, so
            // animation starts from within it. The outer max makes the left edge win when the
            // palette is narrower than a cell.
            entry.x = std::max(b.x, std::min(entry.x, xMax));
            entry.y = std::max(b.y, std::min(entry.y, yMax));
            if (!groupInRange(entry)) continue;
            const size_t g = size_t(entry.group);
            if (entry.kind == PaletteKind::kHeading) {
                grids[g] = PaletteGrid(columns);
                entry.width = pitchX * float(columns);
                entry.height = headingHeight;
                entry.visible = entry.enabled = counts[g] > 0;
                // Targets are relative to the group's corner up to the last loop, which adds the
                // group's offset.
                entry.targetX = entry.targetY = 0.0f;
                continue;
            }
            if (!entry.isShownMember()) continue;
            const int spanX = validPaletteSpan(entry.columnSpan) ? entry.columnSpan : defaultSpanX;
            const int spanY = validPaletteSpan(entry.rowSpan) ? entry.rowSpan : defaultSpanY;
            if (!entry.visible) continue;
            const PaletteGrid::Cell cell = grids[g].placeBlock(spanX, spanY, defaultSpanY);
            // A span of 2 gives 2 * 22 - 2 = 42: two cells of 20 and the gap between them.
            entry.width = float(spanX) * pitchX - marginX;
            entry.height = float(spanY) * pitchY - marginY;
            entry.targetX = float(cell.column) * pitchX;
            entry.targetY = float(cell.row) * pitchY + headingBand;
            if (entry.isStacked())
                for (int m : getStackMembers(int(i))) {
                    // Members share the cell: the one chosen later shows in it.
                    items_[size_t(m)]->targetX = entry.targetX;
                    items_[size_t(m)]->targetY = entry.targetY;
                    items_[size_t(m)]->width = entry.width;
                    items_[size_t(m)]->height = entry.height;
                }
        }

        // Groups flow into lines; a group that does not fit on the line starts the next one.
        std::vector<vecT<float>> offsets(groups_.size(), vecT<float>{0.0f, 0.0f});
        // The running corner of the next group, relative to the palette, and the height of the
        // tallest group on the current line.
        float lineX = 0.0f, lineY = 0.0f, lineHeight = 0.0f;
        bool sideBySide = false;
        for (size_t g = 0; g < groups_.size(); ++g) {
            const int rows = grids[g].firstFreeRow();
            const float groupWidth = pitchX * float(grids[g].usedColumns());
            const float right = lineX + groupWidth;
            const float groupHeight = pitchY * float(rows) + headingBand;
            const bool members = counts[g] > 0;
            // Two groups of 5 columns are 110 wide each; in a palette 200 wide the second would
            // end at 220, so it moves to x 0 below the first. Groups without members never wrap
            // and take no width.
            if (members && right > b.w) {
                lineY += lineHeight;
                lineHeight = groupHeight;
                offsets[g] = {0.0f, lineY};
            } else {
                offsets[g] = {lineX, lineY};
                if (members) {
                    lineHeight = std::max(lineHeight, groupHeight);
                    sideBySide = true;
                }
            }
            lineX = members ? offsets[g].x + groupWidth : offsets[g].x;
        }
        // A heading reaches to the next group on its line, or to the right edge.
        if (sideBySide && !groups_.empty()) {
            // Goes from the last group to the first, so the next group's x is known. For groups at
            // 0 and 88 in a palette 200 wide, the second heading gets 112 and the first 88.
            float nextX = b.w;
            float lineOfNext = offsets.back().y;
            for (size_t g = groups_.size(); g-- > 0;) {
                if (counts[g] == 0 || !groups_[g].visible) continue;
                groups_[g].width = (offsets[g].y == lineOfNext ? nextX : b.w) - offsets[g].x;
                nextX = offsets[g].x;
                lineOfNext = offsets[g].y;
            }
        }
        for (PaletteItem* entry : items_) {
            if (!groupInRange(*entry)) {
                // Counted out: it stays hidden where it is.
                entry->targetX = entry->x;
                entry->targetY = entry->y;
                continue;
            }
            const size_t g = size_t(entry->group);
            if (counts[g] == 0 || !entry->visible) {
                entry->targetX = entry->x;
                // Entries without a place keep their x and aim for the bottom row; this alone does
                // not count as a change.
                entry->targetY = yMax;
                continue;
            }
            entry->targetX += b.x + offsets[g].x;
            entry->targetY += b.y + offsets[g].y;
            // An alpha of 0 counts as a change even at the right place, because the entry still
            // has to fade in.
            if (entry->alpha == 0.0f || entry->x != entry->targetX || entry->y != entry->targetY) changed = true;
        }
    }
    // When animating, x and y are left for the ticks to move; otherwise, or in edit mode, they
    // jump to their targets below and only alpha and flash are left to timer().
    if (animate && (editMode_ & kEditable) == 0) {
        if (changed) timer();
        return;
    }
    for (PaletteItem* entry : items_) {
        entry->x = entry->targetX;
        entry->y = entry->targetY;
    }
    if (changed) timer();
}

// --- Animation.

void QV_View_Palette::timer() {
    // A tick that changed nothing changes nothing again until a layout or a hover gives the items new states:
    // until then the ticks pass the palette by.
    if (settled_) {
        sleepTimer();
        return;
    }
    // At speed 1 the factor is 0.01: a full fade in takes about 20 ticks, a fade out about 10, and
    // a position covers a quarter of its remaining distance per tick. At speed 100 and above one
    // tick finishes everything.
    const float h = std::min(1.0f, animationSpeed() * 0.01f);
    const float flashStep = 4.0f * h, fadeInStep = 5.0f * h, fadeOutStep = 10.0f * h, follow = 25.0f * h;
    bool changed = false;
    for (PaletteItem* entry : items_) {
        const bool shown = entry->visible && groupInRange(*entry);
        // Disabled entries rest at a quarter of full alpha; hidden ones go to 0.
        const float targetAlpha = shown ? (entry->enabled ? 1.0f : 0.25f) : 0.0f;
        if (shown && entry->flash < 1.0f) {
            entry->flash = std::min(1.0f, entry->flash + flashStep);
            changed = true;
        }
        if (entry->alpha < targetAlpha) {
            entry->alpha = std::min(targetAlpha, entry->alpha + fadeInStep);
            if (targetAlpha - entry->alpha < kPaletteFadeSnap) entry->alpha = targetAlpha;
            changed = true;
        } else if (entry->alpha > targetAlpha) {
            entry->alpha = std::max(targetAlpha, entry->alpha - fadeOutStep);
            if (entry->alpha - targetAlpha < kPaletteFadeSnap) entry->alpha = targetAlpha;
            changed = true;
        }
        // A hidden entry fades out where it stands instead of sliding away.
        if (!shown) continue;
        auto approach = [&](float& position, float target) {
            if (position == target) return;
            const float d = target - position;
            // Within one unit the position lands exactly on its target. Covering only a fraction
            // each time would leave a remainder, and the palette would keep redrawing instead of
            // settling. From 40 away at speed 1 the first step is 10.
            position = (follow < 1.0f && std::fabs(d) > 1.0f) ? position + d * follow : target;
            changed = true;
        };
        approach(entry->x, entry->targetX);
        approach(entry->y, entry->targetY);
    }
    // Sleep needs one full pass in which no entry moved, faded or flashed.
    settled_ = !changed;
    if (changed) redraw();
    else sleepTimer();
}
