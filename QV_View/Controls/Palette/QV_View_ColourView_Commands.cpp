// The colour view's context menu, its edit-mode menus and the colour commands: new, gradient, duplicate, rename,
// delete, hexadecimal copy and paste, gradient elements.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "QV_View/Controls/Palette/QV_Colour_ChangeUndo.h"
#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"

namespace {

// A hexadecimal colour text is 8 digits; anything longer is no colour.
constexpr size_t kColourHexTextLimit = 64;
// The fixed record that menu-record items send with message 34.
const uint8_t kColourMenuRecord[16] = {};

// A case-sensitive prefix test: "default", "default 2" and "WireCar" all count, "Default" does
// not.
bool colourViewDefaultName(const char* name) {
    return std::strncmp(name, "default", 7) == 0 || std::strncmp(name, "WireC", 5) == 0;
}

// The text without a character cut short at its end (the field cuts by bytes).
std::string wholeUtf8Characters(const char* text) {
    // The backward scan stops just after the last byte that is not a continuation byte (10xxxxxx),
    // so kept[lead - 1] starts the last character. The first byte then tells how long that
    // character should be.
    std::string kept(text);
    size_t lead = kept.size();
    while (lead > 0 && (uint8_t(kept[lead - 1]) & 0xC0) == 0x80) --lead;
    // Empty text, or text of nothing but continuation bytes, has no starting byte to judge and
    // comes back unchanged.
    if (lead == 0) return kept;
    const uint8_t first = uint8_t(kept[lead - 1]);
    const size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // Bytes 61 E2 82 give lead = 2 and length = 3, but only 2 bytes are left from the E2 on, so
    // the text shrinks to "a". A complete last character is kept.
    if (kept.size() - (lead - 1) < length) kept.resize(lead - 1);
    return kept;
}

// The format must contain "{}": without it find returns npos and replace throws std::out_of_range.
// Just the first "{}" is filled, so braces inside the name are harmless.
std::string colourItemText(const char* format, const char* name) {
    std::string text(format);
    text.replace(text.find("{}"), 2, name);
    return text;
}

}  // namespace

// Shared source for the context menu and the palette cells, so both show the same order. Gradient
// elements are left out, which makes a gradient appear once, under its own name.
std::vector<QV_Colour*> QV_View_ColourView::listedColours(bool mutableOnly) const {
    std::vector<QV_Colour*> colours;
    for (QV_Object* object : controlHost().registeredObjects(QV_ControlMessage::kColoursMask)) {
        auto* colour = dynamic_cast<QV_Colour*>(object);
        if (!colour || object == this || colour->isElement() || !colour->isActive()) continue;
        // The menu asks for this stricter list; the palette passes false and does its own isAlive
        // test when a name filter is on.
        if (mutableOnly && !colour->isAlive()) continue;
        colours.push_back(colour);
    }
    // The comparison ignores case, so "Red" and "red" tie; the stable sort then leaves them in
    // registry order and the list does not shuffle between calls.
    std::stable_sort(colours.begin(), colours.end(),
                     [](const QV_Colour* a, const QV_Colour* b) { return strcasecmp(a->getName(), b->getName()) < 0; });
    return colours;
}

// --- Context menu.

void QV_View_ColourView::addContextColourItems(QV_Menu::Menu& menu) {
    // Created before the loop, so the submenu stands above the directly listed colours and is
    // there even when no name matches the default prefixes.
    QV_Menu::Menu* defaults = menu.addSubMenu("Default", false);
    for (QV_Colour* colour : listedColours(true)) {
        QV_Menu::Menu& target = colourViewDefaultName(colour->getName()) ? *defaults : menu;
        target.addAction(std::string(colour->getName()), true, [this, colour] { setEditedColour(colour); });
    }
}

int32_t QV_View_ColourView::performContextMenu(vecT<float>* point, unsigned modifiers) {
    (void)modifiers;
    // A null point means the menu was not opened by a click; the last known mouse position takes
    // its place.
    const vecT<float> at = point ? *point : mousePosition;
    // Both members are needed later: menuPoint gives the place of a new gradient element,
    // mousePosition the height at which copyHexColour samples a gradient.
    mousePosition = menuPoint = at;
    QV_Menu::Menu menu(getHost());
    menu.addAction(std::string("New Colour"), true, [this] { newColour(); });
    menu.addAction(std::string("New Gradient"), true, [this] { newGradient(); });
    menu.addSeparator();
    if (QV_Colour* colour = editedColour) {
        const char* name = colour->getName();
        menu.addAction(colourItemText("Duplicate {}", name), true, [this] { duplicateColour(); });
        menu.addAction(colourItemText("Rename {}", name), true, [this] { renameColour(); });
        menu.addAction(colourItemText("Delete {}", name), true, [this, colour] { deleteColour(colour); });
        menu.addSeparator();
        if (colour->isGradient()) {
            // Worked out now and captured by value, so mouse movement while the menu is open
            // cannot shift the new element.
            const float location = locationAt(menuPoint.y);
            menu.addAction(std::string("Add Gradient Element"), true, [this, location] { addGradientElement(location); });
            menu.addAction(std::string("Sort Gradient Elements"), true, [this] { sortGradientElements(); });
            menu.addSeparator();
        }
        menu.addAction(std::string("Copy Hex"), true, [this, colour] { copyHexColour(colour); });
        // A gradient has no single colour to paste into, so the item appears only when one of its
        // elements is selected; a plain colour takes the paste itself.
        if (!colour->isGradient() || selectedElement >= 0) {
            menu.addAction(std::string("Paste Hex"), true, [this, colour] {
                // The element chosen when the menu opened: the popup is modal.
                QV_Colour* target = colour->isGradient() ? colour->getElement(selectedElement) : colour;
                if (target) pasteHexColour(target);
            });
        }
        menu.addSeparator();
    }
    // A shortcut back to the colour last chosen through the shared drawing resources, left out
    // when it is already the one being edited.
    QV_Colour* current = controlHost().drawingResources().getLastChosenColour();
    if (current && current != editedColour) {
        menu.addAction(std::string(current->getName()), true, [this, current] { setEditedColour(current); });
        menu.addSeparator();
    }
    addContextColourItems(menu);
    // The menu, its actions and the point live on this stack frame, so they must not be used after
    // openMenu returns.
    controlHost().openMenu(&at, 0, &menu);
    return 1;
}

// --- Commands.

void QV_View_ColourView::newColour() {
    // Clipboard text, when there is some, gives the colour its starting value; otherwise it keeps
    // what the constructor set.
    auto* colour = new QV_Colour(host_, nullptr);
    if (std::optional<std::string> text = controlHost().pasteText(QV_Clipboard::kText, kColourHexTextLimit))
        colour->setFromHexString(text->c_str());
    // Ownership passes to the drawing resources only when adoptColour succeeds. On failure the
    // object still belongs to this method and is deleted, and the edited colour stays as it was.
    if (!controlHost().drawingResources().adoptColour(colour)) {
        delete colour;
        return;
    }
    setEditedColour(colour);
}

void QV_View_ColourView::newGradient() {
    auto* gradient = new QV_Colour(host_, "GRADIENT");
    if (!controlHost().drawingResources().adoptColour(gradient)) {
        delete gradient;
        return;
    }
    // Assigned directly rather than through setEditedColour, so the label, tree, editor, redraw,
    // message and last chosen colour all have to be dealt with below.
    editedColour = gradient;
    setLabelText(gradient->getName());
    gradient->setRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    // The gradient itself is white; this further element sits at location 1, the bottom edge,
    // because locations grow downwards as in buildHandles.
    auto* element = new QV_Colour(host_, nullptr);
    gradient->add(element);
    element->setLocation(1.0f);
    // The flag keeps the element out of listedColours, and so out of the menu and the palette
    // cells.
    element->setElement(true);
    updateColourTree(gradient);
    updateEditor();
    redraw();
    // Skipped when port zero is linked or when this view is the main editor.
    if (!portZeroLinked() && !mainEditor) sendToRegistry(0, QV_ControlMessage::kEditColour, -1, gradient);
    controlHost().drawingResources().setLastChosenColour(gradient);
}

void QV_View_ColourView::duplicateColour() {
    if (!editedColour) return;
    // Copied from the edited colour and handed over as in newColour: deleted here if it is not
    // adopted. The original is left untouched, and editing moves on to the copy.
    auto* copy = new QV_Colour(*editedColour, host_);
    if (!controlHost().drawingResources().adoptColour(copy)) {
        delete copy;
        return;
    }
    editedColour = copy;
    setLabelText(copy->getName());
    updateColourTree(copy);
    updateEditor();
    redraw();
    tellRequester(copy);
    controlHost().drawingResources().setLastChosenColour(copy);
}

void QV_View_ColourView::renameColour() {
    if (!editedColour) return;
    // The undo step is made while the colour still has its old name.
    controlHost().undoSteps().addUndoObject(new QV_Colour_ChangeUndo(editedColour, "Rename Colour"));
    // Remembered apart from editedColour, because another colour may be chosen before the text
    // input ends.
    renaming_ = editedColour;
    std::strncpy(renameBuffer_, editedColour->getName(), sizeof renameBuffer_ - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    renameBuffer_[sizeof renameBuffer_ - 1] = '\0';
    controlHost().startTextInputInplace(this, QV_GuiObject::kNameSize, renameBuffer_, 0);
}

// Second half of renameColour, working on the text left in renameBuffer_. A cancelled input
// changes nothing but renaming_.
void QV_View_ColourView::finishColourRename(bool committed) {
    QV_Colour* colour = renaming_;
    // Cleared before the checks, so a second call finds null and returns without renaming again.
    renaming_ = nullptr;
    if (!colour || !committed) return;
    // The buffer has been through the text field since renameColour terminated it, so the end is
    // secured again before it is read as a string.
    renameBuffer_[sizeof renameBuffer_ - 1] = '\0';
    colour->setName(wholeUtf8Characters(renameBuffer_));
    // The label shows the edited colour's name, so it stays alone if the editor has moved to
    // another colour meanwhile.
    if (colour == editedColour) setLabelText(colour->getName());
    sendToRegistry(0, QV_ControlMessage::kColourChanged, 0, colour);
    redraw();
}

void QV_View_ColourView::deleteColour(QV_Colour* colour) {
    if (colour && colour->isAlive()) {
        // Marked, never freed: palette cells, drag payloads and undo steps keep pointing at it.
        // Every step is recorded before anything changes: the colour's flags reach its elements, whose steps
        // would otherwise keep them deleted on undo.
        controlHost().undoSteps().addUndoObject(new QV_Colour_ChangeUndo(colour, "Delete Colour"));
        // Counts from 1 because the step for the colour itself is recorded just above.
        for (int i = 1; i < colour->getNumElements(); ++i)
            if (QV_Colour* element = colour->getElement(i))
                controlHost().undoSteps().addUndoObject(new QV_Colour_ChangeUndo(element, "Delete Colour"));
        colour->setStatusFlags(false, true, false);
        colour->setName("- deleted -");
        colour->setRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 1; i < colour->getNumElements(); ++i) {
            QV_Colour* element = colour->getElement(i);
            if (!element) continue;
            element->setStatusFlags(false, true, false);
            element->setRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // Sent after the name, flags and channels have changed, so receivers that look at the
        // colour see its deleted state.
        sendToRegistry(0, QV_ControlMessage::kColourChanged, 0, colour);
        refreshPalette();
    }
    // Also reached for a null colour or one that is no longer alive, where nothing else happens.
    controlHost().editorCommands().redrawAll();
}

void QV_View_ColourView::pasteHexColour(QV_Colour* colour) {
    if (!colour) return;
    // The clipboard is read before the undo step is made, so an empty clipboard leaves no step
    // behind.
    std::optional<std::string> text = controlHost().pasteText(QV_Clipboard::kText, kColourHexTextLimit);
    if (!text) return;
    controlHost().undoSteps().addUndoObject(new QV_Colour_ChangeUndo(colour, "Paste Hex Colour"));
    colour->setFromHexString(text->c_str());
    // The tree is rebuilt from the edited colour, not from the argument, which may be one element
    // of a gradient or a colour picked from a palette cell.
    updateColourTree(editedColour);
    updateEditor();
}

void QV_View_ColourView::copyHexColour(QV_Colour* colour) {
    if (!colour) return;
    QV_Colour* target = colour;
    // A selected element stands in for its gradient. If the index finds no element, target stays
    // the gradient and, as selectedElement is not -1, its own hex text is copied instead of a
    // sample.
    if (colour->isGradient() && selectedElement >= 0 && colour->getElement(selectedElement))
        target = colour->getElement(selectedElement);
    std::string text;
    if (target->isGradient() && selectedElement == -1) {
        // The colour at the click's height, as 8-bit premultiplied channels, made straight again.
        const QV_Pixel pixel = target->getGradientPixel(locationAt(mousePosition.y));
        QV_Colour sampled;
        sampled.setRGBA(int(pixel.r), int(pixel.g), int(pixel.b), int(pixel.a));
        // With alpha 128 a stored red of 64 means about half, so it becomes about 128 before the
        // text is made.
        sampled.unpremultiply();
        text = sampled.getHexString();
    } else {
        text = target->getHexString();
    }
    controlHost().copyText(text);
}

void QV_View_ColourView::addGradientElement(float location) {
    if (!editedColour) return;
    auto* element = new QV_Colour(host_, nullptr);
    editedColour->add(element);
    // Uses the clipboard colour if there is one; with none it returns early and the element keeps
    // its constructed colour. Location and flag are set afterwards, so they apply in both cases.
    pasteHexColour(element);
    element->setLocation(location);
    element->setElement(true);
    updateColourTree(editedColour);
    updateEditor();
    redraw();
}

// Sorts values, not objects: colours and locations are copied out, ordered and written back, so
// element pointers and their order in the gradient stay put. Locations 0, 1, 0.4 become 0, 0.4, 1,
// each with its colour.
void QV_View_ColourView::sortGradientElements() {
    if (!editedColour) return;
    struct Entry {
        std::array<float, 4> rgba;
        float location;
    };
    std::vector<Entry> entries;
    const int n = editedColour->getNumElements();
    for (int i = 0; i < n; ++i)
        if (const QV_Colour* element = editedColour->getElement(i)) entries.push_back({element->getRGBA(), element->getLocation()});
    // Elements at the same location keep their order. That order matters, since two colours at one
    // location form a hard edge that a swap would turn round.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.location < b.location; });
    for (int i = 0; i < int(entries.size()); ++i) {
        QV_Colour* element = editedColour->getElement(i);
        if (!element) continue;
        const Entry& e = entries[size_t(i)];
        element->setRGBA(e.rgba[0], e.rgba[1], e.rgba[2], e.rgba[3]);
        element->setLocation(e.location);
    }
    updateEditor();
}

// --- Edit-mode menus and commands.

bool QV_View_ColourView::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base is told not to open, so that the extra items can still be added before the single
    // showMenu call below.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kMainEditorCommand, "MainEditor", 0, QV_ControlHost::checkableFlags(mainEditor),
                       nullptr);
    // With open false the items are added and the caller is left to show the menu.
    return open ? menus->showMenu() : true;
}

void QV_View_ColourView::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_ViewControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    // This menu calls its action directly, unlike the builder menu above, whose choice comes back
    // through performMenuCommand.
    QV_Menu::Action* action = menu->addAction(std::string("MainEditor"), true, [this] { mainEditor = !mainEditor; });
    action->setChecked(mainEditor);
}

bool QV_View_ColourView::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == 0 && item) {
        // Only the low 16 bits hold the item type, so ids that differ in their upper bits still
        // match.
        if ((item->id & 0xFFFF) == kMenuRecordType) {
            sendToRegistry(QV_ControlMessage::kGraphicsMask, QV_Message_Ping, 0,
                           const_cast<uint8_t*>(kColourMenuRecord));
        } else if ((item->id & 0xFFFF) == kColourItemType) {
            // Returns at once, so the base class does not see colour choices; the record message
            // above does go on to it.
            chooseColour(static_cast<QV_Colour*>(item->data));
            return true;
        }
    }
    if (kind == kEditMenuKind && item && item->id == kMainEditorCommand) mainEditor = !mainEditor;
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
