/*
 * Draws the edit-mode frame and layout grid, turns clicks on the bottom strip into key events, and
 * builds and runs the edit menu. The grid settings are plain integers in the view: the menu, the
 * grid message and the bound inspector fields all work on them, and both drawing and snapping read
 * them. A menu entry travels as a packed code plus a data pointer, which comes back through
 * performMenuCommand to runMenuItem, so that data must outlive the building of the menu. Options
 * of the editor itself are kept by the view manager and only shown and switched here.
 */
#include "QV_View/ViewMan/QV_RootView.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// The number of rows must match the count of 6 that the constructor passes to initControl.
const QV_PortDescriptor kRootListeners[] = {
    {0, "Gamma", 0, nullptr},        {1, "FontGamma", 0, nullptr}, {2, "FontWeight", 0, nullptr},
    {3, "FontRenderer", 0, nullptr}, {4, "FontFace", 0, nullptr},  {5, "GridSize", 0, nullptr},
};

struct Tool {
    const char* name;
    int key;
};
// The order is the order of the cells from left to right, and toolAt returns an index into this
// table. Each key is what a click passes on as a key event; 27 is the escape character.
constexpr Tool kTools[QV_RootView::kToolCount] = {
    {"Toggle EditMode", 27}, {"Grid", 'g'},    {"ColourLab", 'c'}, {"ShapeLab", 's'}, {"Inspector", 'i'},
    {"Display", 'd'},        {"XForm", 'x'},   {"TreeView", 't'},  {"Cursors", 'k'},  {"GraphicsLab", 'p'},
};

// The cloning modes by index: no parameters, the parameter 1 to 16 places further, the same name in the next module.
struct CloneModeNames {
    char names[QV_RootView::kCloneModeCount][32] = {};
    CloneModeNames() {
        std::snprintf(names[0], sizeof names[0], "empty instance");
        for (int i = 1; i <= 16; ++i) std::snprintf(names[i], sizeof names[i], "Param +%d", i);
        std::snprintf(names[17], sizeof names[17], "next Module");
    }
};
// Built on the first call and kept until the program ends, so the menu can hold pointers to the
// names as item data.
const CloneModeNames& cloneModes() {
    static const CloneModeNames modes;
    return modes;
}

const QV_View_EditMenus::NameCell kOffOn[] = {"off", "on"};

// The menu entries of the tool keys and edit keys; "ColurLab" is how the menu has always spelled it.
struct KeyEntry {
    const char* text;
    const char* key;
};
constexpr KeyEntry kToolEntries[] = {{"Inspector", "i"}, {"ColurLab", "c"}, {"TreeView", "t"},
                                     {"Transform", "x"}, {"ShapeLab", "s"}, {"Cursors", "k"}};
// The backspace character as a string of its own, because the menu data of a key entry is read
// back as text.
constexpr char kBackspaceText[] = {8, 0};
constexpr KeyEntry kEditEntries[] = {
    {"Undo", "@u"}, {"Redo", "@r"}, {"Delete Selection", kBackspaceText}, {"+", "+"}, {"-", "-"}};

constexpr int kFirstSpacing = 8;
constexpr int kLastSpacing = 32;

// Packs the item number into the upper 16 bits and the type into the lower ones: kGridSpacing
// gives (2 << 16) | 5 = 131077. performMenuCommand takes the two apart again.
int command(int item) { return (item << 16) | QV_RootView::kOwnMenuType; }
}  // namespace

QV_RootView::QV_RootView(QV_ViewMan* viewMan, const QV_Rect& bounds)
    : QV_ViewControl(viewMan, bounds), viewMan_(viewMan) {
    initControl(0, 0, nullptr, 6, kRootListeners, 0, nullptr, 0, nullptr, false);
    setEditModeWord(getEditFlags() | kRootFlags);
    setName("root");
}

// An index outside the table gives null here and 0 from toolKey, so callers can probe without
// checking the range first.
const char* QV_RootView::toolName(int index) { return index >= 0 && index < kToolCount ? kTools[index].name : nullptr; }
int QV_RootView::toolKey(int index) { return index >= 0 && index < kToolCount ? kTools[index].key : 0; }
const char* QV_RootView::cloneModeName(int mode) {
    return mode >= 0 && mode < kCloneModeCount ? cloneModes().names[mode] : nullptr;
}

const QV_RootView::ModeName* QV_RootView::cloneModeNames() { return cloneModes().names; }

void QV_RootView::listenerValueChanged(int index, void* value, QV_ListenerRecord* record) {
    (void)index;
    (void)value;
    (void)record;
    // The ports differ only in what they listen to; whichever value changes, the whole view is
    // drawn again.
    redraw();
}

// --- Tool strip.

int QV_RootView::toolAt(vecT<float> point) const {
    // Cells have a whole width, so a remainder stays free at the right end: 1024 px give cells of
    // 102 px, and the last 4 px belong to no tool.
    const float cell = std::floor(bounds_.w / float(kToolCount));
    const float top = bounds_.y + bounds_.h - kToolStripHeight;
    const float bottom = bounds_.y + bounds_.h;
    if (point.y < top || point.y > bottom) return -1;
    for (int i = 0; i < kToolCount; ++i) {
        const float left = bounds_.x + float(i) * cell;
        // Both edges count as inside, and the lower index wins on a shared one: with cells of 102
        // px from x = 0, the point 102 is still tool 0.
        if (point.x >= left && point.x <= left + cell) return i;
    }
    return -1;
}

bool QV_RootView::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_STD::printMessage("QV_RootView::mouseDown");
    const int tool = toolAt(point);
    if (tool >= 0) {
        QV_STD::printMessage("Yay: %s", kTools[tool].name);
        // The click takes the same way as a pressed key, so a tool needs no second handler for the
        // strip.
        if (viewMan_) viewMan_->handleKeyEvent(uint32_t(kTools[tool].key), 0);
    } else {
        // A click beside the tools is announced to the registered listeners as a click on the
        // background.
        sendToRegistry(0, QV_ControlMessage::kBackgroundClick, 0, nullptr);
    }
    return false;
}

// --- Drawing.

void QV_RootView::draw(QV_Context* context) {
    if (!(getEditFlags() & kEditable)) return;
    // Moved in by half a pixel, so that with whole bounds the line of width 1 covers whole pixels
    // and stays inside the view.
    const QV_Rect frame{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f};
    context->setColour(0xE0E0E0FFu);
    context->fillRect(frame);
    context->setColour(0x0000FF60u);
    context->strokeRect(frame, 1.0f);
}

void QV_RootView::drawOverlay(QV_Context* context) {
    // The inherited overlay comes first, which puts the grid lines on top of it.
    QV_ViewControl::drawOverlay(context);
    // A spacing below 1 draws nothing (it cannot come from the menu or the inspector).
    if (!(getEditFlags() & kEditable) || !gridVisible || gridSpacing < 1) return;
    const float spacing = float(gridSpacing);
    // The lines start at index 1 and end before the count, so none falls on the border: a width of
    // 100 with a spacing of 20 gives 5 columns and lines at 20, 40, 60 and 80.
    const int columns = int(bounds_.w / spacing);
    const int rows = int(bounds_.h / spacing);
    // Every fourth line is stressed; with a spacing of 20 these are the lines at 80, 160 and so
    // on.
    auto lineColour = [context](int i) { context->setColour(i % 4 == 0 ? 0xA080FF80u : 0xA080FF30u); };
    for (int i = 1; i < columns; ++i) {
        const float x = bounds_.x + 0.5f + float(i) * spacing;
        lineColour(i);
        context->drawLine({x, bounds_.y + 0.5f}, {x, bounds_.y + bounds_.h + 0.5f}, 1.0f);
    }
    for (int i = 1; i < rows; ++i) {
        const float y = bounds_.y + 0.5f + float(i) * spacing;
        lineColour(i);
        context->drawLine({bounds_.x + 0.5f, y}, {bounds_.x + bounds_.w + 0.5f, y}, 1.0f);
    }
}

bool QV_RootView::snapToGrid(vecT<float> point, vecT<float>* delta) {
    // Without a visible grid nothing snaps, so hiding the grid also switches snapping off.
    if (!gridVisible || gridSpacing < 1 || !delta) return false;
    const float spacing = float(gridSpacing);
    bool snapped = false;
    // trunc rounds towards zero, so the rest keeps the sign of the coordinate. With a spacing of
    // 20, x = 47 leaves 7 and gives a delta of -7, back to 40; x = 33 leaves 13 and stays; x = -5
    // gives +5, back to 0.
    const float rx = point.x - std::trunc(point.x / spacing) * spacing;
    if (std::fabs(rx) < kSnapDistance) {
        delta->x = -rx;
        snapped = true;
    }
    const float ry = point.y - std::trunc(point.y / spacing) * spacing;
    if (std::fabs(ry) < kSnapDistance) {
        delta->y = -ry;
        snapped = true;
    }
    return snapped;
}

// --- Messages.

void QV_RootView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // The three cases are additions to the inherited handling: the base class receives each
    // message afterwards, whether it was handled here or not.
    if (type == QV_ControlMessage::kToggleGrid) toggleGridWithFeedback();
    else if (type == QV_ControlMessage::kViewInitialized) bindInspectorFields();
    else if (type == QV_ControlMessage::kWriteScriptTail && !(getEditFlags() & kEditable)) {
        // The message carries the open script file as its data. This branch is for a root without
        // the editable flag.
        outputProperties(static_cast<FILE*>(data));
        QV_STD::printMessage("RootControl outputs properties anyway :-p");
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_RootView::toggleGridWithFeedback() {
    QV_InfoDisplayRecord* record = viewMan_ ? viewMan_->getInfoDisplayRecord(0) : nullptr;
    if (record) {
        record->source = this;
        // The label is set before the switch below, so it names the coming state: a grid that is
        // visible now reads "Grid OFF".
        record->setLabel(gridVisible ? "Grid OFF" : "Grid ON");
    }
    gridVisible = !gridVisible;
    redraw();
    // The grid has already changed at this point; a missing record costs only the display. A
    // record also proves that viewMan_ is set for the call at the end.
    if (!record) return;
    char text[32];
    std::snprintf(text, sizeof text, "pix: %.0f", double(gridSpacing));
    record->setValueText(text);
    viewMan_->postInfoDisplayRecord(0, false);
}

void QV_RootView::bindInspectorFields() {
    struct Binding {
        const char* control;
        const char* label;
        int32_t* value;
        const QV_View_EditMenus::NameCell* names;
        int32_t nameCount;
        int32_t minimum, maximum;
    };
    // The fields receive the addresses of this view's members, which is why the on/off state of
    // the grid is an int32_t too. The limits of the spacing, 8 to 32, are those of the menu and
    // must change together with them.
    const Binding bindings[] = {
        {"*i*GridMenu", "Grid px", &gridSpacing, nullptr, 0, 8, 32},
        {"*i*GridSwitch", "show Grid", &gridVisible, kOffOn, 2, 0, 1},
        {"*i*TF_x", nullptr, &transformX, nullptr, 0, -100, 100},
        {"*i*TF_y", nullptr, &transformY, nullptr, 0, -100, 100},
        {"*i*TF_w", nullptr, &transformWidth, nullptr, 0, 25, 400},
        {"*i*TF_h", nullptr, &transformHeight, nullptr, 0, 25, 400},
        {"*i*CloneArray", nullptr, &cloneArrayCount, nullptr, 0, 2, 16},
    };
    // A control that is missing or of another type is passed over, so an inspector without some of
    // these fields still works.
    for (const Binding& b : bindings)
        if (auto* field = dynamic_cast<QV_View_EditMenus*>(findObjectByName(this, b.control)))
            field->bindInt(this, b.label, b.value, b.names, b.nameCount, b.minimum, b.maximum);
}

// --- Edit menu.

bool QV_RootView::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = viewMan_ ? viewMan_->getMenuBuilder() : nullptr;
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, "root", 0, 0, nullptr);
    }
    // The base class adds its entries to the menu already begun; false keeps it from opening or
    // showing one itself.
    QV_ViewControl::performEditMenu(point, false);
    auto separator = [menus]() { menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr); };
    auto checkable = [](bool on) { return QV_IMenuBuilder::kCheckable | (on ? QV_IMenuBuilder::kChecked : 0); };
    // The entries carry their value: spacing entries the pixels, cloning entries their name.
    static float spacings[kLastSpacing - kFirstSpacing + 1];
    separator();
    menus->addMenuItem(0, command(kShowGrid), "show Grid", 0, checkable(gridVisible != 0), nullptr);
    const int spacingMenu = menus->beginSubMenu(0, "Grid Spacing", 0, false);
    for (int px = kFirstSpacing; px <= kLastSpacing; ++px) {
        char text[8];
        std::snprintf(text, sizeof text, "%dpx", px);
        // The item gets the address of this value, not a copy, and it is read when the entry is
        // chosen. The array is therefore static, and each call writes the same numbers into it.
        spacings[px - kFirstSpacing] = float(px);
        menus->addMenuItem(spacingMenu, command(kGridSpacing), text, 0, checkable(px == gridSpacing) | 0x100000,
                           &spacings[px - kFirstSpacing]);
    }
    menus->addMenuItem(0, command(kConstructionHistory), "Construction History", 0, checkable(viewMan_->showsHiddenControls()), nullptr);
    menus->addMenuItem(0, command(kLiveScale), "Live Scale", 0, checkable(viewMan_->getEditOption()), nullptr);
    menus->addMenuItem(0, command(kFirstClick), "First Click", 0, checkable(viewMan_->isFirstClickEnabled()), nullptr);
    separator();
    const int cloning = menus->beginSubMenu(0, "Cloning", 0, false);
    for (int mode = 0; mode < kCloneModeCount; ++mode)
        menus->addMenuItem(cloning, command(kCloning), cloneModes().names[mode], 0,
                           checkable(mode == viewMan_->getCloneMode()),
                           const_cast<char*>(cloneModes().names[mode]));
    separator();
    // Saving is offered only while edit mode is active. The last entry has the same command in
    // both cases, which switches the mode over; only its text differs.
    if (viewMan_->isEditModeActive()) {
        menus->addMenuItem(0, command(kSaveChanges), "save changes", 0, 0, nullptr);
        menus->addMenuItem(0, command(kSaveOptimised), "save optimised", 0, 0, nullptr);
        separator();
        menus->addMenuItem(0, command(kCheckOut), "check out", 0, 0, nullptr);
    } else {
        menus->addMenuItem(0, command(kCheckOut), "back to edit", 0, 0, nullptr);
    }
    separator();
    for (const KeyEntry& entry : kToolEntries)
        menus->addMenuItem(0, command(kToolKey), entry.text, 0, 0, const_cast<char*>(entry.key));
    separator();
    for (const KeyEntry& entry : kEditEntries)
        menus->addMenuItem(0, command(kToolKey), entry.text, 0, 0, const_cast<char*>(entry.key));
    // Only the call that began the menu shows it; a nested call just leaves its entries behind.
    return open ? menus->showMenu() : true;
}

bool QV_RootView::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // Without an item the code is 0, whose type is not the root's own, so the command goes to the
    // base class.
    const int code = item ? item->id : 0;
    const int type = code & 0xFFFF;
    const int entry = code >> 16;
    if (kind == kEditMenuKind && type == kOwnMenuType && entry >= kShowGrid && entry <= kSaveOptimised) {
        // Before the choice is made, true only claims the entry as the root's own; nothing is
        // changed yet.
        if (!chosen) return true;
        return runMenuItem(entry, item);
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

bool QV_RootView::runMenuItem(int item, QV_MenuItemRecord* record) {
    switch (item) {
        case kShowGrid:
            gridVisible = !gridVisible;
            redraw();
            break;
        case kGridSpacing:
            // The data is one of the static floats of performEditMenu; without it the spacing
            // stays as it is.
            if (record && record->data) gridSpacing = int32_t(*static_cast<const float*>(record->data));
            if (gridVisible) redraw();
            break;
        case kSaveChanges: viewMan_->saveScript(false); break;
        case kSaveOptimised: viewMan_->saveScript(true); break;
        case kCheckOut: viewMan_->setEditMode(!viewMan_->isEditModeActive()); break;
        case kCloning: {
            const char* name = record ? static_cast<const char*>(record->data) : nullptr;
            // The mode is found by comparing the text of the entry with the table. A name that
            // matches none leaves the mode unchanged, and the inner break ends only this loop.
            for (int mode = 0; name && mode < kCloneModeCount; ++mode) {
                if (std::strcmp(name, cloneModes().names[mode]) != 0) continue;
                viewMan_->setCloneMode(mode);
                QV_STD::printMessage("cloning mode %s", name);
                break;
            }
            redraw();
            break;
        }
        case kConstructionHistory: viewMan_->setShowHidden(!viewMan_->showsHiddenControls()); break;
        case kLiveScale: viewMan_->setEditOption(!viewMan_->getEditOption()); break;
        case kFirstClick: viewMan_->setFirstClickEnabled(!viewMan_->isFirstClickEnabled()); break;
        case kToolKey: {
            auto* key = record ? static_cast<char*>(record->data) : nullptr;
            if (!key) break;
            if (std::strcmp(key, "i") == 0) QV_STD::printMessage("fake inspector i pressed");
            // Key entries go to the registry as text, because some of them, such as "@u", are
            // longer than a single character.
            sendToRegistry(0, QV_ControlMessage::kKeyText, 0, key);
            break;
        }
        default: break;
    }
    return true;
}
