// The pane's mouse handling, its editor-script lines and its menus.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {
// Clicks this close to a rack member's top or bottom edge move it among its siblings.
constexpr float kRackEdge = 7.0f;
// A menu id holds the command in its low 16 bits and an index in the high 16 bits: size entry 2 is
// (2 << 16) | 5, which performMenuCommand splits back into command 5 and index 2.
enum ContextCommand { kSizeCommand = 5, kSkinCommand = 27, kAntialiasCommand = 35, kGammaCommand = 36 };
// These numbers travel in the index half of the id, and those of the on/off items are also
// positions in the toggles table of performMenuCommand, so the two must change together. Blend
// modes take 100 to 112.
enum EditItem {
    kMovableItem = 1,
    kEmbedItem = 2,
    kHideOnInitItem = 3,
    kRenameItem = 4,
    kRackMemberItem = 5,
    kCollapsibleItem = 6,
    kSaveToFileItem = 7,
    kEditScriptItem = 8,
    kEnumerateItem = 9,
    kKeepCachedItem = 10,
    kIntegerizeItem = 11,
    kFiltersOnBackgroundItem = 12,
    kResizeItem = 13,
    kUncacheItem = 14,
    kInjectFileItem = 16,
    kBlendModeItem = 100,
};
// Has the same value as kSizeCommand; the menu kind tells the two apart in performMenuCommand.
constexpr int kEditCommand = 5;
// The base's edit menu: the module whose parameters the children take.
constexpr int kModuleChoiceCommand = 26;
// Shares the index field with the theme numbers, so it must stay above the highest theme index.
constexpr int kSkinMakeDefault = 999;

// The match is exact and case-sensitive; a null value counts as no.
bool isYes(const char* value) { return value && std::strcmp(value, "YES") == 0; }

// Hidden siblings are stepped over, so that one click on a rack edge moves the pane past a
// neighbour the user can see. Null means there is none on that side.
QV_ViewControl* visibleSibling(QV_ViewControl* from, bool forward) {
    for (QV_ViewControl* walk = forward ? from->getNextControl() : from->getPreviousControl(); walk;
         walk = forward ? walk->getNextControl() : walk->getPreviousControl())
        if (walk->isVisible()) return walk;
    return nullptr;
}

// The walk of enumerate and integerize: the control, then its following siblings, then its children.
template <typename Visit>
void walkEnumeration(QV_ViewControl* control, Visit& visit) {
    // Siblings come before children: for A with child A1, followed by B with child B1, the order
    // is A, B, B1, A1. Each sibling adds a recursion level, so long lists nest as deeply as deep
    // trees.
    if (!control) return;
    visit(control);
    walkEnumeration(control->getNextControl(), visit);
    walkEnumeration(control->getFirstChildControl(), visit);
}
}  // namespace

void QV_View_Pane::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if ((editMode_ & kEditable) != 0) controlHost().startTextInputInplace(this, kNameSize, name_, 0);
}

// The cases are tried in a fixed order: context menu, page link, own drag, rack reordering, then
// the parent. The page link is the one that does not end the handling. A true result means that
// the gesture continues with mouseDrag.
bool QV_View_Pane::mouseDown(vecT<float> point, uint32_t modifiers) {
    // A click with this modifier ends here even when the menu is disabled, so it neither starts a
    // drag nor reaches the parent.
    if ((modifiers & QV_Keys::kControl) != 0) {
        if (!disableStandardMenu) openContextMenu(point, modifiers);
        return false;
    }
    int page = 0;
    // A layer named "#page3" selects page 3. The first-character test avoids the scan for ordinary
    // names, and "#page" without a number or "#page0" selects nothing.
    if (layerNames[currentLayer_][0] == '#' && std::sscanf(layerNames[currentLayer_], "#page%d", &page) == 1 &&
        page != 0)
        if (QV_View_Interface* engine = controlHost().getViewInterface()) engine->selectPage(page);
    if (movable) {
        // Point and bounds are kept as they were at the start, so mouseDrag can work from the
        // total distance and rounding errors do not add up over many small moves.
        dragStart_ = point;
        dragStartRect_ = bounds_;
        QV_Tree::moveToBack(this);
        redraw();
        return true;
    }
    if (RackMember) {
        // For a pane at y 100 with height 40, a click at 104 is 4 from the top and moves it up,
        // and one at 136 is 4 from the bottom and moves it down. In a pane lower than 14 the zones
        // overlap and the top wins.
        const float fromTop = point.y - bounds_.y;
        const float fromBottom = bounds_.y + bounds_.h - point.y;
        if (fromTop < kRackEdge) {
            if (QV_ViewControl* previous = visibleSibling(this, false)) QV_Tree::insertBefore(this, previous);
            return false;
        }
        if (fromBottom < kRackEdge) {
            if (QV_ViewControl* following = visibleSibling(this, true)) QV_Tree::insertAfter(this, following);
            return false;
        }
    }
    if (QV_ViewControl* parentControl = getParentControl()) {
        // The parent's answer is remembered, because mouseDrag and mouseUp are passed on only for
        // a gesture the parent accepted.
        parentTookClick = parentControl->mouseDown(point, modifiers);
        return parentTookClick;
    }
    return parentTookClick;
}

bool QV_View_Pane::mouseDrag(vecT<float> point, uint32_t modifiers) {
    if (movable) {
        // The distance is rounded to whole pixels with halves going up: 10.5 becomes 11 and -2.5
        // becomes -2. The fraction of the starting position is kept.
        float x = dragStartRect_.x + std::floor(point.x - dragStart_.x + 0.5f);
        float y = dragStartRect_.y + std::floor(point.y - dragStart_.y + 0.5f);
        if (QV_ViewControl* parentControl = getParentControl()) {
            const QV_Rect area = parentControl->getBounds();
            // The lower limits come first, so the upper ones win when the pane is larger than its
            // parent: a pane 120 wide in a parent 100 wide at x 0 ends up at -20 or further left.
            x = std::max(x, area.x);
            y = std::max(y, area.y);
            x = std::min(x, area.x + area.w - dragStartRect_.w);
            y = std::min(y, area.y + area.h - dragStartRect_.h);
        }
        // moveBy takes an offset, so the wanted position is turned into the difference from the
        // present bounds, which earlier drag steps have already changed.
        moveBy(false, false, x - bounds_.x, y - bounds_.y);
        return true;
    }
    if (parentTookClick)
        if (QV_ViewControl* parentControl = getParentControl()) return parentControl->mouseDrag(point, modifiers);
    return false;
}

void QV_View_Pane::mouseUp(vecT<float> point, uint32_t modifiers) {
    if (parentTookClick)
        if (QV_ViewControl* parentControl = getParentControl()) parentControl->mouseUp(point, modifiers);
    // Cleared after the parent has been told, so that the next gesture does not inherit this
    // answer.
    parentTookClick = false;
}

void QV_View_Pane::mouseWheelBegin() {
    if (QV_ViewControl* parentControl = getParentControl()) parentControl->mouseWheelBegin();
}

void QV_View_Pane::mouseWheelEnd() {
    if (QV_ViewControl* parentControl = getParentControl()) parentControl->mouseWheelEnd();
}

QV_ViewControl* QV_View_Pane::getWheelTarget() {
    // The parent is asked first and its answer is final, even a null one; the pane's own
    // takesWheel_ counts only when it has no parent.
    if (QV_ViewControl* parentControl = getParentControl()) return parentControl->getWheelTarget();
    return takesWheel_ ? this : nullptr;
}

// --- Script.

void QV_View_Pane::outputControl(FILE* file) {
    // The base writes its part before the file is tested here, so the pane's properties follow
    // those of the base in the script.
    QV_ViewControl::outputControl(file);
    if (!file) return;
    const char* name = getName();
    // Each layer gets a name line even if its name is empty, because reading the line back in
    // setProperty is what raises the layer count. Graphics are written from layer 1 on.
    for (int layer = 0; layer < layerCount_; ++layer) {
        std::fprintf(file, "\nPROPERTY control='%s' name='layer' id='%d' value='%s'", name, layer, layerNames[layer]);
        if (layer > 0 && layerGraphics[layer])
            std::fprintf(file, "\nPROPERTY control='%s' name='graphics' id='%d' value='%s'", name, layer,
                         layerGraphics[layer]->getName());
    }
    const std::pair<const char*, bool> flagsOut[] = {{"movable", movable},
                                                     {"hideOnInit", hideOnInit},
                                                     {"RackMember", RackMember},
                                                     {"clickThrough", clickThrough},
                                                     {"disableStandardMenu", disableStandardMenu}};
    // Only flags that are on are written; a missing line leaves the false default, and setProperty
    // reacts to "YES" alone for these keys.
    for (const auto& [key, on] : flagsOut)
        if (on) std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='0' value='YES'", name, key);
}

void QV_View_Pane::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value) return;
    if (std::strcmp(name, "layer") == 0) {
        // The range must be checked before storeLayerName, which relies on a valid layer. Ids 0 to
        // 31 pass.
        if (id < 0 || id >= kMaxLayers) {
            QV_STD::printMessage("QV_View_Pane::setProperty %s: layer %d out of range, ignored", getName(), id);
            return;
        }
        storeLayerName(id, value);
        // The count only grows: naming layer 4 of a one-layer pane gives five layers, and naming
        // layer 0 afterwards keeps them.
        if (id + 1 > layerCount_) layerCount_ = uint8_t(id + 1);
        // Collapsing follows the layer's name, so a new name for the shown layer has to be applied
        // at once.
        if (collapsible && id == currentLayer_) applyCollapse(id);
        // When the value on port 0, cut to a whole number, is the layer just named, it is put
        // through again, since it may have arrived before that layer existed.
        if (hasLayerParameter(false) && int(getValue(0)) == id) {
            const float layer = getValue(0);
            setParameterValue(0, &layer);
        }
    } else if (std::strcmp(name, "graphics") == 0) {
        // A name that is not found keeps the layer's earlier graphic, and an id out of range is
        // ignored without a message.
        if (id >= 0 && id < kMaxLayers)
            if (QV_Graphic* graphic = controlHost().drawingResources().findGraphic(value)) layerGraphics[id] = graphic;
    } else if (std::strcmp(name, "movable") == 0 && isYes(value)) {
        // As with the other "YES" keys, the flag can only be switched on here; another value
        // leaves it as it is.
        movable = true;
    } else if (std::strcmp(name, "hideOnInit") == 0 && isYes(value)) {
        hideOnInit = true;
    } else if (std::strcmp(name, "RackMember") == 0 && isYes(value)) {
        RackMember = true;
    } else if (std::strcmp(name, "OScache") == 0 && std::strcmp(value, "NO") == 0) {
        // This flag and filtersOnBackground start as true, so the script can only switch them off,
        // with "NO".
        keepOffscreenCached = false;
    } else if (std::strcmp(name, "FxOnback") == 0 && std::strcmp(value, "NO") == 0) {
        filtersOnBackground = false;
    } else if (std::strcmp(name, "clickThrough") == 0 && isYes(value)) {
        clickThrough = true;
    } else if (std::strcmp(name, "disableStandardMenu") == 0 && isYes(value)) {
        disableStandardMenu = true;
    } else if (std::strcmp(name, "ModifierMode") == 0) {
        // The value is not read here: the base has already been handed the property at the top,
        // and the handlers are installed after that.
        installModifierHandlers();
    }
}

// --- Menus.

void QV_View_Pane::openContextMenu(vecT<float> point, uint32_t modifiers) {
    using Menus = QV_IMenuBuilder;
    controlHost().beginMenu(this, &point, 0);
    const int separator = Menus::kSeparator;
    // Skins, when there is a choice.
    bool skinAdded = false;
    std::string skinName;
    bool current = false;
    int skins = 0;
    while (controlHost().editorCommands().themeEntry(skins, &skinName, &current)) ++skins;
    // One theme leaves nothing to choose, so the whole section, separators included, is left out
    // below two.
    if (skins >= 2) {
        for (int index = 0; index < skins; ++index) {
            controlHost().editorCommands().themeEntry(index, &skinName, &current);
            // skinName is reused for the next theme: each entry keeps a copy of its own name.
            controlHost().addMenuEntry(0, (index << 16) | kSkinCommand, skinName.c_str(),
                                       uint32_t(QV_ControlHost::checkableFlags(current)) | QV_MenuTable::kCopiedText,
                                       nullptr);
            skinAdded = true;
        }
        if (skinAdded && !controlHost().hasMidiLearnPane()) {
            controlHost().addMenuEntry(0, 0, "", uint32_t(separator), nullptr);
            controlHost().addMenuEntry(0, (kSkinMakeDefault << 16) | kSkinCommand, "make default", 0,
                                                nullptr);
        }
        if (skinAdded) controlHost().addMenuEntry(0, 0, "", uint32_t(separator), nullptr);
    }
    // Editor sizes, from the root's size at the current scale's factor 1.
    const QV_ViewControl* root = controlHost().getRootViewControl();
    const QV_Rect rootRect = root ? root->getBounds() : bounds_;
    const float scale = controlHost().drawingResources().getGUIScale();
    // Unlike the theme names, these texts are added without kCopiedText, so they must outlive this
    // call. The rows are shared by all panes and rewritten each time a menu opens.
    static char sizeTexts[QV_EditorCommands::kEditorSizeCount][48];
    // Items count from 1 while the size table counts from 0; performContextMenuCommand takes the 1
    // off again.
    for (int item = 1; item <= QV_EditorCommands::kEditorSizeCount; ++item) {
        const float factor = QV_EditorCommands::editorSizeScale(item - 1);
        // Fractions are cut off: a root of 801 x 600 at factor 1.25 is listed as 1001 x 750.
        const int width = int(rootRect.w * factor);
        const int height = int(rootRect.h * factor);
        std::snprintf(sizeTexts[item - 1], sizeof sizeTexts[0], "%s - %d x %d", kQV_GuiSizeNames[size_t(item - 1)],
                      width, height);
        // The scales are floats, so the tick goes to a factor within 0.01 of the current one and
        // does not need exact equality.
        int flags = QV_ControlHost::checkableFlags(std::fabs(factor - scale) < 0.01f);
        // Shift offers every size, also one larger than this screen (for a larger one the window moves to).
        if ((modifiers & QV_Keys::kShift) == 0 && !controlHost().fitsScreen(float(width), float(height)))
            flags |= Menus::kDisabled;
        controlHost().addMenuEntry(0, (item << 16) | kSizeCommand, sizeTexts[item - 1],
                                            uint32_t(flags), nullptr);
    }
    if (!controlHost().hasMidiLearnPane()) {
        controlHost().addMenuEntry(0, 0, "", uint32_t(separator), nullptr);
        const bool on = controlHost().editorCommands().isTextAntialiasingOn();
        controlHost().addMenuEntry(0, kAntialiasCommand, "Text Antialiasing",
                                   uint32_t(QV_ControlHost::checkableFlags(on)), nullptr);
        // The returned number is the parent for the gamma entries; passing 0, as above, would put
        // them into the main menu.
        const int gamma = controlHost().beginSubMenu(0, "Gamma", nullptr, false);
        const int currentGamma = controlHost().drawingResources().getGraphicsGamma();
        for (int index = 0; index < 5; ++index)
            controlHost().addMenuEntry(gamma, (index << 16) | kGammaCommand,
                                                kQV_GammaNames[size_t(index)],
                                                uint32_t(QV_ControlHost::checkableFlags(index == currentGamma)),
                                                nullptr);
    }
    controlHost().showMenu(0);
}

// False means that the command was not handled here, and performMenuCommand then offers the item
// to the base.
bool QV_View_Pane::performContextMenuCommand(int command, int item, QV_MenuItemRecord* record) {
    (void)record;
    QV_EditorCommands& editor = controlHost().editorCommands();
    switch (command) {
        case kSizeCommand:
            if (item < 1 || item > QV_EditorCommands::kEditorSizeCount) return false;
            editor.chooseEditorSize(item - 1, QV_EditorCommands::SizeKept::ForInstanceOverDefault);
            return true;
        case kSkinCommand:
            // Must be tested before chooseTheme, which would otherwise receive 999 as a theme
            // number.
            if (item == kSkinMakeDefault) {
                editor.makeDefaultSkin();
                return true;
            }
            editor.chooseTheme(item);
            return true;
        case kAntialiasCommand:
            editor.setTextAntialiasing(!editor.isTextAntialiasingOn());
            return true;
        case kGammaCommand:
            editor.setGraphicsGamma(item);
            return true;
        default:
            return false;
    }
}

bool QV_View_Pane::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A call without a choice is answered with true and changes nothing; this comes before the
    // null test, so such a call may have no item.
    if (!chosen) return true;
    if (!item) return false;
    // The id is treated as unsigned so that the shift brings in zeros. Blend mode 4 arrives as
    // (104 << 16) | 5 and gives command 5 and index 104.
    const int command = int(uint32_t(item->id) & 0xFFFFu);
    const int index = int(uint32_t(item->id) >> 16);
    if (kind == 0) {
        if (performContextMenuCommand(command, index, item)) return true;
    } else if (kind == kEditMenuKind && command == kEditCommand) {
        // Indexed by EditItem: an entry's position is its item number, and null marks items that
        // are actions and are handled by the switch below.
        bool* toggles[] = {nullptr, &movable, nullptr, &hideOnInit, nullptr, &RackMember, &collapsible,
                           nullptr, nullptr, nullptr, &keepOffscreenCached, nullptr, &filtersOnBackground};
        if (index >= 0 && index < int(std::size(toggles)) && toggles[index]) {
            *toggles[index] = !*toggles[index];
            // Only switching it on needs the extra set-up; switching it off just clears the flag.
            if (index == kCollapsibleItem && collapsible) setCollapsible();
            return true;
        }
        switch (index) {
            case kEmbedItem:
                QV_STD::printMessage("wanna send QV_Message_PaneEmbedToLayerReply");
                if (controlHost().getSelection() != nullptr) {
                    QV_STD::printMessage("sending!");
                    // The layer travels as a mask with one bit: layer 3 is sent as 8. The shift is
                    // unsigned so that layer 31 works too.
                    selectionMessage(this, QV_ControlMessage::kEmbedToLayer, int32_t(1u << currentLayer_), nullptr);
                }
                return true;
            case kRenameItem:
                // The editor is given the layer's own name buffer and its full size, not a copy.
                controlHost().startTextInputInplace(this, kLayerNameSize, layerNames[currentLayer_], 0);
                return true;
            case kSaveToFileItem:
                controlHost().editorCommands().saveScriptPart(this);
                return true;
            case kEditScriptItem:
                controlHost().openTextEditor();
                return true;
            case kInjectFileItem:
                controlHost().editorCommands().injectSetup(1, getName());
                return true;
            case kEnumerateItem:
                enumerateChildren();
                return true;
            case kIntegerizeItem:
                integerizeChildren();
                return true;
            case kResizeItem:
                // Refits the image to the present bounds, or creates it if it is missing, but only
                // for a pane with useOffscreen; otherwise the message below reports that there is
                // none.
                boundsChanged();
                if (!getOffscreenContext()) QV_STD::printMessage("getOffScreenContext() == NULL");
                return true;
            case kUncacheItem:
                offscreenValid = false;
                return true;
            default:
                // Indices 100 to 112 become modes 0 to 12; anything else falls through to the
                // base.
                if (index >= kBlendModeItem && index <= kBlendModeItem + 12) {
                    BlendMode = index - kBlendModeItem;
                    redraw();
                    return true;
                }
                break;
        }
    } else if (kind == kEditMenuKind && command == kModuleChoiceCommand && RackMember) {
        // There is no return after this, so the base still handles the same choice once the pane
        // has its new name and place.
        reassignRackMember(index);
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_Pane::reassignRackMember(int moduleId) {
    QV_STD::printMessage("reassigning Rackmember!");
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ModuleInfo* module = engine ? engine->getModuleInfo(moduleId) : nullptr;
    // Without an engine or with an unknown module nothing is changed, neither the name nor the
    // place in the rack.
    if (!module) return;
    // One byte longer than shortName and filled with zeros, so the copy is terminated even when
    // the source uses all its bytes.
    char name[sizeof module->shortName + 1] = {};
    std::memcpy(name, module->shortName, sizeof module->shortName);
    QV_STD::printMessage("setting first layer name to %s", name);
    // The name is set before the parent is told, so the pane already carries it when the parent
    // looks for its new place.
    setLayerName(0, name);
    QV_STD::printMessage("asking parent to set us straight from %X", layerMask_);
    if (QV_ViewControl* parentControl = getParentControl())
        parentControl->receiveMessage(this, QV_ControlMessage::kMemberRenamed, 0, name);
    QV_STD::printMessage("to %X", layerMask_);
}

bool QV_View_Pane::performEditMenu(vecT<float> point, bool open) {
    // Null means there is no menu to add to; the caller gets false and no entry is made.
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base adds its entries first and is called with false, so that the menu is not shown
    // before the pane's own entries are in it.
    QV_ViewControl::performEditMenu(point, false);
    const int separator = QV_IMenuBuilder::kSeparator;
    auto code = [](int item) { return (item << 16) | kEditCommand; };
    if (controlHost().getSelection() != nullptr) {
        menus->addMenuItem(0, 0, "", 0, separator, nullptr);
        const int selection = menus->beginSubMenu(0, "Selection", 0, false);
        menus->addMenuItem(selection, code(kEmbedItem), "embed to Layer", 0, 0, nullptr);
    }
    // Static so that the text stays valid after this returns, which matters when open is false and
    // the menu is shown later. The longest text, 7 characters plus a name of 31 and the
    // terminator, takes 39 of the 48 bytes.
    static char renameText[48];
    std::snprintf(renameText, sizeof renameText, "rename %s", layerNames[currentLayer_]);
    menus->addMenuItem(0, 0, "", 0, separator, nullptr);
    menus->addMenuItem(0, code(kRenameItem), renameText, 0, 0, nullptr);
    menus->addMenuItem(0, 0, "", 0, separator, nullptr);
    const std::pair<int, std::pair<const char*, bool>> checks[] = {
        {kMovableItem, {"movable", movable}},
        {kHideOnInitItem, {"hideOnInit", hideOnInit}},
        {kRackMemberItem, {"RackMember", RackMember}},
        {kCollapsibleItem, {"collapsible", collapsible}},
        {kKeepCachedItem, {"keepOffscreenCached", keepOffscreenCached}},
        {kFiltersOnBackgroundItem, {"filtersOnBackground", filtersOnBackground}}};
    for (const auto& [item, entry] : checks)
        menus->addMenuItem(0, code(item), entry.first, 0, QV_ControlHost::checkableFlags(entry.second),
                           nullptr);
    const int blend = menus->beginSubMenu(0, "Blendmode", 0, false);
    // Mode 0 is offered as well; paintInRect then leaves the blend mode of the context untouched.
    for (int mode = 0; mode <= 12; ++mode)
        menus->addMenuItem(blend, code(kBlendModeItem + mode), kQV_BlendModeNames[size_t(mode)], 0,
                           QV_ControlHost::checkableFlags(mode == BlendMode), nullptr);
    menus->addMenuItem(0, 0, "", 0, separator, nullptr);
    const std::pair<int, const char*> actions[] = {{kSaveToFileItem, "save to file"},
                                                   {kEditScriptItem, "edit script"},
                                                   {kEnumerateItem, "enumerate children"},
                                                   {kIntegerizeItem, "integerize children"},
                                                   {kResizeItem, "resize"},
                                                   {kUncacheItem, "un-cache"},
                                                   {kInjectFileItem, "inject file"}};
    for (const auto& [item, text] : actions) menus->addMenuItem(0, code(item), text, 0, 0, nullptr);
    // With open false the menu stays unshown, so that the caller can add more entries, just as
    // this method does with the base.
    return open ? menus->showMenu() : true;
}

void QV_View_Pane::enumerateChildren() {
    // One counter runs through the whole walk, so that controls of the same type still get
    // different names. In a pane "Main", a first child of type "ViewLight" becomes "MainVi0".
    int counter = 0;
    auto rename = [&](QV_ViewControl* control) {
        const char* type = control->getTypeName();
        const char first = type[0] ? type[0] : '_';
        // Type names shorter than two characters are filled up with underscores, which also avoids
        // reading past their end.
        const char second = type[0] && type[1] ? type[1] : '_';
        char name[QV_GuiObject::kNameSize];
        const int length = std::snprintf(name, sizeof name, "%s%c%c%d", getName(), first, second, counter);
        // snprintf returns the length it needed. If that does not fit, the number at the end would
        // be cut off and names could repeat, so type and number move to the front and the pane's
        // name is cut instead.
        if (length >= int(sizeof name)) std::snprintf(name, sizeof name, "%c%c%d%s", first, second, counter, getName());
        control->setName(name);
        ++counter;
    };
    walkEnumeration(getFirstChildControl(), rename);
}

void QV_View_Pane::integerizeChildren() {
    auto place = [](QV_ViewControl* control) {
        const QV_Rect rect = control->getBounds();
        // Fractions are dropped towards zero, so -2.7 becomes -2. If the cut sides differ by at
        // most 1, the height is used for both: 25.1 x 24.6 becomes 24 x 24, while 30.9 x 24.2
        // becomes 30 x 24.
        const float width = std::trunc(rect.w);
        const float height = std::trunc(rect.h);
        control->setBounds({std::trunc(rect.x), std::trunc(rect.y), std::fabs(width - height) <= 1 ? height : width,
                            height});
    };
    walkEnumeration(getFirstChildControl(), place);
}
