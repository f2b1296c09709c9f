/*
 * Ties the preset list control to a module preset list looked up by name, and keeps its layout
 * settings consistent. The name arrives through port 0 or setPresetSaver; if the lookup found
 * nothing, later view messages try it again, so the list pointer may stay null for a while.
 * Incoming messages then decide between scrolling to the current preset, limiting the scroll
 * position and a plain redraw. The column count and scroll type can change through setColumns,
 * properties or the edit menu, and each of these derives horizontalLayout again where it depends
 * on the new value.
 */
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kPresetSelectorStyles[] = {QV_ParamStyle::k_text};
const QV_PortDescriptor kPresetSelectorPorts[] = {{0, "MPreset", 1, kPresetSelectorStyles}};
// The order must follow the Colour enum, because its values serve as slot indexes: "Text" is entry
// 1, as is kText. The assertion below compares only the number of entries, so two swapped names
// would still compile.
const QV_ViewControl::SlotName kPresetSelectorColours[] = {
    "PresetSelectorBackground", "Text",      "HiliteBack",     "HiliteText", "ScrollBorder",
    "ScrollBar",                "FavText",   "FavHiliteText",  "FavBack",    "FavHiliteBack",
    "JunkText",                 "JunkHiliteText", "JunkBack",  "JunkHiliteBack"};
const QV_ViewControl::SlotName kPresetSelectorGraphics[] = {"PresetSelectorBackground", "unused", "unused", "unused",
                                                      "unused",                   "unused", "unused", "unused",
                                                      "unused",                   "unused"};
static_assert(std::size(kPresetSelectorColours) == QV_View_PresetSelector::kColourCount);
}  // namespace

// Each position is the stored value, so "horizontal" at index 1 must stay equal to kHorizontal.
// setProperty compares against the same words, and a renamed entry has to change there too.
const QV_ViewControl::SlotName QV_View_PresetSelector::kScrollTypeNames[4] = {"vertical", "horizontal", "auto", ""};
const QV_ViewControl::SlotName QV_View_PresetSelector::kAlignNames[4] = {"left", "center", "right", ""};
const QV_ViewControl::SlotName QV_View_PresetSelector::kVAlignNames[4] = {"top", "center", "bottom", ""};

QV_ViewControl* QV_View_PresetSelector::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetSelector(host, bounds);
}

QV_View_PresetSelector::QV_View_PresetSelector(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("PresetSelector");
    initControl(0, 1, kPresetSelectorPorts, 0, nullptr, kColourCount, kPresetSelectorColours, int(std::size(kPresetSelectorGraphics)),
                kPresetSelectorGraphics, false);
    // Rows need a text colour even when none was found for the "Text" slot, so black fills the
    // gap.
    if (!getColour(kText)) setColour(controlHost().drawingResources().findColour("black"), kText);
}

QV_View_PresetSelector::~QV_View_PresetSelector() = default;

// Port 0 names the list: the parameter's long name becomes the lookup key, and its short name
// gives the module type. A list that does not exist yet is created first, with the parameter's
// maximum as its size, so that the lookup after it can find one. Without a view interface only the
// lookup runs. A null parameter leaves the name and the list as they were, and the base class gets
// the call in either case.
bool QV_View_PresetSelector::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        moduleName = param->longName;
        const std::string type = QV_PresetListItemMarks::moduleTypeOf(param->shortName);
        QV_View_Interface* engine = controlHost().getViewInterface();
        if (engine && !engine->findModulePresetList(moduleName))
            engine->createModulePresetList(moduleName, type, 2, size_t(param->maxValue));
        list = controlHost().findPresetList(moduleName.c_str());
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// The result may be null, and it replaces the old pointer even then, so users of the list test it
// first.
void QV_View_PresetSelector::bindByName() { list = controlHost().findPresetList(moduleName.c_str()); }

void QV_View_PresetSelector::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_Message_PresetChanged:
        case QV_Message_PresetListChanged:
            // For these two messages data is read as a C string holding the module name, whereas
            // kLayerChanged ignores it and QV_Message_ItemsChanged compares it with the list
            // pointer. A change in another module's list goes on to the base class.
            if (list && data && moduleName == static_cast<const char*>(data)) {
                if (argument != 0) {
                    makeCurrentPresetVisible();
                } else {
                    // The list may have become shorter, so the scroll position is limited before
                    // the redraw.
                    limitScrollPosition();
                    redraw();
                }
                return;
            }
            break;
        case QV_Message_FoldersChanged:
        case QV_Message_DatabaseRebuilding: redraw(); break;
        case QV_ControlMessage::kViewInitialized:
            if (!list) bindByName();
            if (list) {
                // Clearing first keeps a repeated message from adding the icons twice; the
                // position in the vector is the favourite kind.
                favouriteIcons.clear();
                const int count = QV_PresetListItemMarks::favouriteCount(*list);
                for (int kind = 0; kind < count; ++kind)
                    favouriteIcons.push_back(QV_Presets::loadFavouriteIcon(kind, list->editorServices()));
            }
            redraw();
            break;
        case QV_Message_ItemsChanged:
            // A selection of several presets leaves the scroll position alone, so extending a
            // range does not pull the view away from the pressed row.
            if (list && data == list && list->getSelectedPaths().size() == 1) makeCurrentPresetVisible();
            break;
        // Only a layer change sent by one of this control's ancestors counts, hence the walk up
        // the parents; others end here without reaching the base class. The flags start at -1, so
        // a first message with any other value is taken as a change and gives an unbound list
        // another lookup.
        case QV_ControlMessage::kLayerChanged: {
            bool ancestor = false;
            for (QV_ViewControl* up = getParentControl(); up && !ancestor; up = up->getParentControl())
                ancestor = up == sender;
            if (!ancestor) return;
            if (argument != lastPaneFlags) {
                if (!list) bindByName();
                lastPaneFlags = argument;
            }
            break;
        }
        default: break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Automatic scrolling depends on the columns: one column scrolls vertically, and three columns
// give horizontalLayout 1. Call this after changing either value.
void QV_View_PresetSelector::followScrollType() {
    horizontalLayout = scrollType == kHorizontal || (scrollType == kAuto && columns != 1) ? 1 : 0;
}

// The count must be at least 1, because mouseDrag divides by it. When the layout flips, firstRow
// changes its meaning between a row and a column, so the old position is useless and the current
// preset is brought into view instead.
void QV_View_PresetSelector::setColumns(int count) {
    if (count == columns) return;
    columns = count;
    if (scrollType != kAuto) return;
    const int before = horizontalLayout;
    followScrollType();
    if (horizontalLayout != before) makeCurrentPresetVisible();
}

// The saver is kept as a plain pointer and not deleted here, so it must outlive its use by this
// control or be replaced with null, which turns the name display off.
void QV_View_PresetSelector::setPresetSaver(const std::string& name, QV_PresetNameShower* saver) {
    moduleName = name;
    presetSaver = saver;
    bindByName();
    redraw();
}

int QV_View_PresetSelector::getAttributeNames(QV_View_Property* out) {
    int count = QV_ViewControl::getAttributeNames(out);
    // The entries hold the addresses of the members, so they are valid only while this control
    // lives. The default values repeat the member initialisers in the header and should change
    // together with them.
    const QV_View_Property own[] = {
        QV_View_Property::integer("Columns", &columns, 1, 10, 1),
        QV_View_Property::integer("ScrollType", &scrollType, 0, 2, 0, kScrollTypeNames),
        QV_View_Property::floatValue("Line Height", &lineHeight, 4, 99, 16, 1),
        QV_View_Property::floatValue("Font Size", &fontSize, 4, 99, 11, 1),
        QV_View_Property::floatValue("Text V-Offset", &textOffset, -40, 40, -2, 1),
        QV_View_Property::integer("Label Text Alignment", &textAlign, 0, 2, 0, kAlignNames),
        QV_View_Property::integer("Label Text V-Alignment", &textVAlign, 0, 2, 1, kVAlignNames),
    };
    return appendResizeProperties(out, count, own, std::size(own));
}

// Columns and ScrollType are handled here because horizontalLayout is derived from them. Text that
// does not start with a number keeps the old column count, and an unknown scroll word keeps the
// old type.
void QV_View_PresetSelector::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "Columns") == 0) {
        int parsed = columns;
        if (std::sscanf(value, "%d", &parsed) == 1) columns = parsed;
        if (scrollType == kAuto) followScrollType();
    } else if (std::strcmp(name, "ScrollType") == 0) {
        if (std::strcmp(value, "horizontal") == 0) scrollType = kHorizontal;
        else if (std::strcmp(value, "vertical") == 0) scrollType = kVertical;
        else if (std::strcmp(value, "auto") == 0) scrollType = kAuto;
        followScrollType();
    }
}

bool QV_View_PresetSelector::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    static const char* const kColumnTexts[] = {"1 Column", "2 Cols", "3 Cols", "4 Cols"};
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The column count travels in the upper half of the id and the command in the lower: three
    // columns give (3 << 16) | 5 = 196613, which performMenuCommand takes apart again.
    for (int n = 1; n <= 4; ++n)
        menus->addMenuItem(0, (n << 16) | kColumnCommand, kColumnTexts[n - 1], 0,
                           QV_ControlHost::checkableFlags(n == columns), nullptr);
    // The base class is called with false so that the menu is shown once, by the line below, after
    // the entries have been added.
    QV_ViewControl::performEditMenu(point, false);
    return open ? menus->showMenu() : true;
}

bool QV_View_PresetSelector::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // The marked row is released even when the menu closes without a choice; otherwise the mark
    // would outlive the menu.
    if (menuItem) {
        menuItem = nullptr;
        redraw();
    }
    if (!chosen) return true;
    // The item's id is read only for this kind. Id 196613 splits into command 5 and n = 3, sets
    // three columns and still goes on to the base class. A bare 5 has n = 0, so it takes the
    // second branch, which sends a message and stops.
    if (kind == INT_MAX && item) {
        const int low = item->id & 0xFFFF;
        const int n = item->id >> 16;
        if (low == kColumnCommand && n >= 1 && n <= 4) {
            columns = n;
            if (scrollType == kAuto) followScrollType();
            redraw();
        } else if (low == 7 || low == kColumnCommand) {
            sendToRegistry(QV_ControlMessage::kGraphicsMask, QV_Message_Ping, 0, nullptr);
            return true;
        }
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

QV_ViewControl* QV_View_PresetSelector::clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) {
    QV_ViewControl* copy = QV_ViewControl::clone(withSiblings, parent, dx, dy);
    // The cast also covers a null copy, which is returned unchanged.
    if (auto* selector = dynamic_cast<QV_View_PresetSelector*>(copy)) {
        selector->fontSize = fontSize;
        selector->textAlign = textAlign;
        selector->textVAlign = textVAlign;
        selector->textOffset = textOffset;
        selector->redraw();
    }
    return copy;
}

void QV_View_PresetSelector::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    if (horizontalLayout) out.push_back(&QV_View_Slider::scrollHorizontalPreference());
}
