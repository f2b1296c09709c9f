/*
 * Carries requests from a control to the editor that hosts it, so that controls can use menus,
 * colours, themes, undo, overlays, presets and the clipboard without keeping an editor pointer.
 * The host is looked up anew on each call, and a control without one gets a neutral answer: null,
 * false, zero or an empty text for most queries, and a permissive or cautious true for a few. Two
 * static maps keyed by the host hold the only state kept here: the last shown shape, and the count
 * of holds on the plain focus frame.
 */
#include "QV_View/Controls/Base/QV_ControlEditorAccess.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>
#include <string>
#include <memory>

#include "QV_View/Controls/Base/QV_ControlClipboard.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Objects/QV_ObjectHost.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace QV_ControlEditorAccess {

QV_Colour* findColour(const QV_ViewControl& control, const char* name) {
    QV_ControlHost* editor = control.getHost();
    // A null name is stopped here because the editor's findColour gives null a meaning of its own,
    // which firstColour uses.
    return editor && name ? editor->findColour(name) : nullptr;
}

// False means the editor never received the colour, so it is still the caller's to deal with.
bool addColour(const QV_ViewControl& control, QV_Colour* colour) {
    QV_ControlHost* editor = control.getHost();
    if (!editor || !colour) return false;
    editor->addColour(colour);
    return true;
}

QV_Colour* firstColour(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->findColour(nullptr) : nullptr;
}

QV_IMenuBuilder* menus(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getMenuBuilder() : nullptr;
}

QV_ViewControl* rootControl(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getRootViewControl() : nullptr;
}

// Runs the editor's timer handler inside the caller's own call, so everything the handler does has
// happened when this returns.
void tickNow(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->onTimer();
}

// The other control is only compared by address and never dereferenced, so a pointer whose control
// may already be deleted can be asked about. A new control at the same address would match,
// though.
bool isInTree(const QV_ViewControl& control, const QV_ViewControl* other) {
    if (!other) return false;
    // Depth first without recursion over the root's subtree.
    QV_ViewControl* const root = rootControl(control);
    // Without an editor or a root the loop is not entered and the answer is false.
    QV_ViewControl* node = root;
    while (node) {
        if (node == other) return true;
        if (QV_ViewControl* child = node->getFirstChildControl()) {
            node = child;
            continue;
        }
        while (node != root && !node->getNextControl()) node = node->getParentControl();
        // The climb ends at the root when the whole subtree has been visited. Testing this before
        // taking the next sibling keeps the walk from leaving the tree. With children A (holding
        // A1) and B the order is root, A, A1, B, and the climb from B ends here.
        if (node == root) return false;
        node = node->getNextControl();
    }
    return false;
}

// Gives the description's sub text, while pluginTitle gives its name. Without a description the
// result is an empty string, so callers need not test for null on that account.
const char* productName(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    const QV_ProcessDescription* description = editor ? editor->getProcessDescription() : nullptr;
    return description ? description->sub : "";
}

// Without an editor the scale is 1, so sizes multiplied by it stay unchanged.
float guiScale(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getGUIScale() : 1.0f;
}

// Without an editor there is no screen to measure against, so every size counts as fitting.
bool fitsScreen(const QV_ViewControl& control, float width, float height) {
    QV_ControlHost* editor = control.getHost();
    return !editor || editor->fitsScreen(width, height);
}

// Needs the editor and its engine interface; null when either is missing.
char* createValueNameList(const QV_ViewControl& control, const QV_ParameterInfo* parameter) {
    QV_ControlHost* editor = control.getHost();
    QV_View_Interface* engine = editor ? editor->getViewInterface() : nullptr;
    return engine ? engine->createValueNameList(parameter) : nullptr;
}

// The host itself is returned under its services interface, and a null host stays null in the
// conversion.
QV_EditorServices* editorServices(const QV_ViewControl& control) { return control.getHost(); }

void openMenu(const QV_ViewControl& control, vecT<float> point, QV_Menu::Menu* model) {
    // The address is that of this function's own copy of the point, so it is valid only until
    // openMenu returns.
    if (QV_ControlHost* editor = control.getHost()) editor->openMenu(&point, 0, model);
}

void dispatchCommand(const QV_ViewControl& control, uint32_t code, const char* text) {
    if (QV_ControlHost* editor = control.getHost()) editor->dispatchCommand(code, text);
}

// Null stands for a missing editor or type name as well as for a null from the editor, so callers
// have to test the result before using it.
QV_ViewControl* createControl(const QV_ViewControl& control, const char* typeName, QV_Rect* bounds) {
    QV_ControlHost* editor = control.getHost();
    return editor && typeName ? editor->createControl(typeName, bounds) : nullptr;
}

bool isKeyControlOn(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isKeyControlOn();
}

// The editor keeps the key focus as its mouse control: keyFocusControl and hasKeyboardFocus read
// it back through getMouseControl.
void setKeyFocus(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->setMouseControl(&control, false);
}

void startTextInputInplace(QV_ViewControl& control, int32_t length, char* buffer) {
    if (QV_ControlHost* editor = control.getHost()) editor->startTextInputInplace(&control, length, buffer, 0);
}

bool isEditModeActive(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->getEditMode();
}

// The name is copied into a string, so the view need not end in a zero. Without an editor the
// callback is dropped without being called, so a caller must not wait for it.
void showDialog(const QV_ViewControl& control, std::string_view name, DialogCallback callback,
                const std::map<std::string, std::string>& values) {
    if (QV_ControlHost* editor = control.getHost()) editor->runDialog(std::string(name), values, std::move(callback));
}

QV_View_Interface* viewInterface(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getViewInterface() : nullptr;
}

QV_InfoDisplayRecord* infoRecord(const QV_ViewControl& control, int index) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getInfoDisplayRecord(index) : nullptr;
}

// Takes the same index as infoRecord, so a caller can fill the record it got there and then post
// it.
void postInfoRecord(const QV_ViewControl& control, int index) {
    if (QV_ControlHost* editor = control.getHost()) editor->postInfoDisplayRecord(index, true);
}

void closeUndoStep(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->closeUndoStep();
}

// False means that the model was not handed to an editor and nothing was shown.
bool runMenuModel(QV_ViewControl& control, QV_Menu::Menu* model) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return false;
    editor->addMenuModel(model, 0);
    return true;
}

// Goes from the port to its parameter and from the parameter's moduleID to the engine's module
// record. Null when the port has no parameter or there is no engine. The untyped result lets
// callers compare modules by address without knowing the record type.
const void* moduleOfPort(QV_ViewControl& control, int port) {
    QV_ControlHost* editor = control.getHost();
    QV_View_Interface* engine = editor ? editor->getViewInterface() : nullptr;
    const QV_ParameterInfo* parameter = control.getParamInfo(port);
    return engine && parameter ? engine->getModuleInfo(parameter->moduleID) : nullptr;
}

bool isKeyUndoOpen(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isUndoStepOpen();
}

// Can only raise the mark. The function here that ends a step is closeUndoStep.
void setKeyUndoOpen(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->setUndoStepOpen(true);
}

// The wheel has a mark of its own in the editor, separate from the one isKeyUndoOpen reads.
bool isWheelUndoOpen(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isWheelUndoOpen();
}

void setWheelUndoOpen(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->setWheelUndoOpen(true);
}

// Stricter than comparing with keyFocusControl: the control must hold the focus and key control
// must be switched on as well.
bool hasKeyboardFocus(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->getMouseControl() == &control && editor->isKeyControlOn();
}

QV_Context* createDrawContext(const QV_ViewControl& control, QV_Rect* rect) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->createDrawContext(rect) : nullptr;
}

void setMouseHideMode(const QV_ViewControl& control, int32_t mode) {
    if (QV_ControlHost* editor = control.getHost()) editor->setMouseHideMode(mode);
}

void setMouseHidingSuppressed(const QV_ViewControl& control, bool suppressed) {
    if (QV_ControlHost* editor = control.getHost()) editor->setMouseHidingSuppressed(suppressed);
}

bool useTwoDimensionalWheeling(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->useTwoDimensionalWheeling();
}

// Without an editor the result is 0, whatever mode was asked for.
int32_t effectiveMouseHideMode(const QV_ViewControl& control, int32_t mode) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getEffectiveMouseHideMode(mode) : 0;
}

bool isScrollHorizontalInverted(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isScrollHorizontalInverted();
}

// The deltas are passed by pointer so that the editor can change them in place. Without an editor,
// or with either pointer null, they stay as they are and the result is false.
bool normalizeWheelDirection(const QV_ViewControl& control, int32_t* dx, int32_t* dy) {
    QV_ControlHost* editor = control.getHost();
    return editor && dx && dy && editor->normalizeWheelDirection(dx, dy);
}

// The editor keeps the current module as its hint text, announced the same way.
void setCurrentModule(const QV_ViewControl& control, const char* moduleName) {
    if (QV_ControlHost* editor = control.getHost()) editor->setHintText(moduleName, nullptr);
}

void invalidateRect(const QV_ViewControl& control, const QV_Rect& rect) {
    if (QV_ControlHost* editor = control.getHost()) editor->invalidateRect(rect);
}

void addOverlay(QV_ViewControl& control, bool raise) {
    if (QV_ControlHost* editor = control.getHost()) editor->addOverlay(&control, true, raise);
}

void removeOverlay(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->removeOverlay(&control);
}

bool isOverlay(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // findOverlay returns a position, so 0 is a hit and only a negative value means not found.
    return editor && editor->findOverlay(&control) >= 0;
}

QV_NamedEntryRegistry::Entry* namedValueList(const QV_ViewControl& control, const char* name) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->findNamedValueList(name) : nullptr;
}

vecT<float> mousePosition(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // Without an editor this is a default-built point, which a caller cannot tell apart from a
    // real mouse position.
    return editor ? editor->getMousePosition() : vecT<float>{};
}

QV_Colour* lastAssignedColour(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getLastChosenColour() : nullptr;
}

void setLastAssignedColour(const QV_ViewControl& control, QV_Colour* colour) {
    if (QV_ControlHost* editor = control.getHost()) editor->setLastChosenColour(colour);
}

namespace {
// Per editor; main thread only, like every editor object.
std::map<const QV_ControlHost*, QV_Graphic*>& shownShapes() {
    // Built on the first call and shared by all editors in the process; the host as key keeps
    // their shapes apart.
    static std::map<const QV_ControlHost*, QV_Graphic*> shapes;
    return shapes;
}
}  // namespace

// The remembered pointer may outlive its graphic, so it is only compared with the entries of the
// editor's list, and what is returned comes from that list.
QV_Graphic* lastShownShape(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return nullptr;
    auto found = shownShapes().find(editor);
    if (found == shownShapes().end()) return nullptr;
    // The remembered pointer is used only while the editor still holds that graphic.
    for (QV_Graphic* g = editor->getGraphicsRoot(); g; g = g->getNextInList())
        if (g == found->second) return g;
    // The graphic is no longer in the list, so the entry goes too and the next call ends at the
    // lookup without walking the list.
    shownShapes().erase(found);
    return nullptr;
}

// Replaces the editor's earlier entry. Storing null amounts to forgetting: no graphic in the list
// matches it, so lastShownShape drops the entry at its next call.
void setLastShownShape(const QV_ViewControl& control, QV_Graphic* shape) {
    if (QV_ControlHost* editor = control.getHost()) shownShapes()[editor] = shape;
}

QV_Graphic* graphicsRoot(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getGraphicsRoot() : nullptr;
}

void addGraphic(const QV_ViewControl& control, QV_Graphic* graphic) {
    if (QV_ControlHost* editor = control.getHost()) editor->addGraphic(graphic);
}

// The value is the editor's current theme index, despite the function's name.
int32_t graphicSetting(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getCurrentThemeIndex() : 0;
}

// Returns a copy of the matching pointers, so the caller can walk it while the host's registry
// changes, but the copy does not keep the objects alive.
std::vector<QV_Object*> registeredObjects(const QV_ViewControl& control, uint32_t mask) {
    std::vector<QV_Object*> found;
    QV_ControlHost* editor = control.getHost();
    QV_ObjectHost* host = editor ? editor->getObjectHost() : nullptr;
    if (!host) return found;
    for (int32_t i = 0; i < host->getCount(); ++i) {
        const QV_ObjectEntry& entry = host->entryAt(i);
        // One shared bit is enough: an entry with mask 6 matches a request for 3 through bit 2. A
        // request for 0 matches nothing, and entries without an object are skipped.
        if (entry.object && (uint32_t(entry.mask) & mask) != 0) found.push_back(entry.object);
    }
    return found;
}

void beginMenu(QV_ViewControl& control, const vecT<float>& point, int32_t kind) {
    if (QV_ControlHost* editor = control.getHost()) editor->beginMenu(&control, &point, kind);
}

int32_t beginSubMenu(const QV_ViewControl& control, int32_t parent, const char* text) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->beginSubMenu(parent, text, nullptr, false) : 0;
}

int32_t addMenuItem(const QV_ViewControl& control, int32_t parent, int32_t code, const char* text, uint32_t flags,
                    void* data) {
    QV_ControlHost* editor = control.getHost();
    // The pointer travels as a 64-bit number. Going through uintptr_t first keeps the conversion
    // well defined for 32-bit and 64-bit pointers alike.
    return editor ? editor->addMenuItem(parent, code, text, nullptr, flags, uint64_t(uintptr_t(data))) : 0;
}

int32_t showMenu(const QV_ViewControl& control, int32_t initial) {
    QV_ControlHost* editor = control.getHost();
    // A 0 can stand for a missing editor as well as for a 0 returned by the editor's menu.
    return editor ? editor->showMenu(initial) : 0;
}

// Both outputs are optional. When the editor has no theme for the index, the result is false and
// neither is written.
bool themeEntry(const QV_ViewControl& control, int index, std::string* name, bool* current) {
    QV_ControlHost* editor = control.getHost();
    const QV_ThemeRecord* theme = editor ? editor->getTheme(index) : nullptr;
    if (!theme) return false;
    if (name) *name = theme->name;
    // Compares addresses, not names, so two themes of the same name are still told apart.
    if (current) *current = theme == editor->findCurrentTheme();
    return true;
}

void selectTheme(const QV_ViewControl& control, int index) {
    // The switch rebuilds the whole control tree, the asking control included: it waits for the next tick, when no
    // control's handler is running any more.
    if (QV_ControlHost* editor = control.getHost()) editor->requestTheme(index);
}

void makeThemeDefault(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->makeDefaultSkin();
}

void setGuiScale(const QV_ViewControl& control, float scale) {
    if (QV_ControlHost* editor = control.getHost()) editor->setGUIScale(scale);
}

int32_t graphicsGamma(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getGraphicsGamma() : 0;
}

void setGraphicsGamma(const QV_ViewControl& control, int32_t index) {
    if (QV_ControlHost* editor = control.getHost()) editor->setGraphicsGamma(index);
}

void redrawAll(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->redrawAll();
}

// Can be null, and always is without an editor, so test it before using it as a text.
const char* preference(const QV_ViewControl& control, const char* group, const char* key) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getPreferenceValue(group, key, 0) : nullptr;
}

void setPreference(const QV_ViewControl& control, const char* group, const char* key, const char* value, int kind) {
    if (QV_ControlHost* editor = control.getHost()) editor->setPreferenceValue(group, key, value, 0, kind, true);
}

ModulePresetList* presetList(const QV_ViewControl& control, const char* moduleName) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->findPresetList(moduleName) : nullptr;
}

// Without an editor the database counts as blocked, so a caller that asks first leaves it alone.
bool isPresetDatabaseBlocked(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return !editor || editor->isPresetDatabaseBlocked();
}

bool hasMidiLearnPane(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->hasMidiLearnPane();
}

// The caller gives the record away in every case and must not delete it afterwards: the editor
// receives it, or it is deleted here. The delete needs the full class from QV_UndoObject.h, since
// an incomplete type would not get its destructor run.
void addUndoObject(const QV_ViewControl& control, QV_UndoObject* record) {
    if (QV_ControlHost* editor = control.getHost()) editor->addUndoObject(record);
    else delete record;
}

// With open set, a new menu is begun at the point and headed by the control's name. Without it the
// builder comes back as it is, so the caller can add to a menu already begun. Null means there is
// no builder, and nothing was begun.
QV_IMenuBuilder* beginEditMenu(QV_ViewControl& control, vecT<float> point, bool open) {
    QV_IMenuBuilder* builder = menus(control);
    if (builder && open) {
        builder->beginMenu(&control, point.x, point.y, QV_ViewControl::kEditMenuKind);
        builder->addMenuItem(0, 0, control.getName(), 0, 0, nullptr);
    }
    return builder;
}

// The checkable bit is set in both cases, so an item that is off is still marked as one that can
// be checked.
int checkableFlags(bool checked) {
    return QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0);
}

const char* pluginTitle(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    const QV_ProcessDescription* product = editor ? editor->getProcessDescription() : nullptr;
    return product ? product->name : "";
}

const char* versionModule(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    const QV_ProcessDescription* product = editor ? editor->getProcessDescription() : nullptr;
    return product ? product->versionModule : "";
}

// --- Layered containers.
bool isGuiThread(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // Without an editor there is no thread to compare with, and the caller's thread is accepted.
    return !editor || editor->isGuiThread();
}

QV_ModifierKey::StateRecord* modifierKeys(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getModifierKeys() : nullptr;
}

QV_ViewControl* hoverControl(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getHoverControl() : nullptr;
}

void setHoverControl(const QV_ViewControl& control, QV_ViewControl* hover) {
    QV_ControlHost* editor = control.getHost();
    if (editor) editor->setHoverControl(hover);
}

void selectControl(QV_ViewControl& control, bool selected) {
    if (QV_ControlHost* editor = control.getHost()) editor->selectControl(&control, selected);
}

QV_Graphic* findGraphic(const QV_ViewControl& control, const char* name) {
    QV_ControlHost* editor = control.getHost();
    // As in findColour, a null name gives null and never reaches the editor.
    return editor && name ? editor->findGraphic(name) : nullptr;
}

bool hasSelection(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->getSelection() != nullptr;
}

void clearSelection(const QV_ViewControl& control) {
    // A null control is how the editor is told to drop its whole selection; selectControl always
    // passes a real one.
    if (QV_ControlHost* editor = control.getHost()) editor->selectControl(nullptr, false);
}

void addGraphicsMenu(const QV_ViewControl& control, int32_t parent, int32_t code) {
    if (QV_ControlHost* editor = control.getHost()) editor->addGraphicsMenu(parent, code);
}

void saveScriptPart(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->saveScriptPart(&control);
}

// The control serves only to find the editor, which is not told who asked. saveScriptPart and
// injectScript do pass on the control or its name.
void openScriptEditor(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->openTextEditor();
}

void injectScript(QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->injectSetup(1, control.getName());
}

QV_ParameterInfo* recentParameter(const QV_ViewControl& control, int32_t n) {
    QV_ControlHost* editor = control.getHost();
    // Callers count from 0 and the editor is asked from 1 on: n = 0 fetches its entry 1, n = 2 its
    // entry 3.
    return editor ? editor->getRecentParameter(n + 1) : nullptr;
}

// The editor is given the parameter's ParamID, not the pointer. A null parameter is ignored, here
// and in the two functions below.
void startMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter) {
    if (QV_ControlHost* editor = control.getHost(); editor && parameter) editor->setMidiLearnTarget(parameter->ParamID);
}

void clearMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter) {
    if (QV_ControlHost* editor = control.getHost(); editor && parameter) editor->unlearnMidiTarget(parameter->ParamID);
}

void selectMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter) {
    if (QV_ControlHost* editor = control.getHost(); editor && parameter) editor->selectMidiLearnTarget(parameter->ParamID);
}

// The height of the root control's bounds as they stand, with no GUI scale applied here; 0 without
// an editor or a root.
float editorHeight(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    QV_ViewControl* root = editor ? editor->getRootViewControl() : nullptr;
    return root ? root->getBounds().h : 0.0f;
}

const QV_ProcessDescription* processDescription(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getProcessDescription() : nullptr;
}

// Returns the focused control even while key control is off; hasKeyboardFocus also checks that.
QV_ViewControl* keyFocusControl(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getMouseControl() : nullptr;
}

// A focus the pointer set lands at once; one moved by the keys glides.
bool keyFocusJumped(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor && editor->isMouseControlFromPointer();
}

namespace {
std::map<const QV_ControlHost*, int>& plainFocusFrameHolds() {
    static std::map<const QV_ControlHost*, int> holds;
    return holds;
}
}  // namespace

// Holds are counted per editor, so several controls can hold the frame off at once. After two
// holds the first release leaves a count of 1 and the frame stays off; the second brings it to 0
// and removes the entry. Each hold needs its own release.
void holdPlainFocusFrameOff(const QV_ViewControl& control, bool hold) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return;
    auto& holds = plainFocusFrameHolds();
    if (hold) {
        // The subscript creates a missing entry with 0, so the first hold counts 1.
        ++holds[editor];
        return;
    }
    // Looked up with find, not the subscript, so a release without a hold creates no entry and is
    // ignored.
    auto found = holds.find(editor);
    if (found != holds.end() && --found->second <= 0) holds.erase(found);
}

bool isPlainFocusFrameShown(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    if (!editor || !editor->showsKeyFocusFrame()) return false;
    // The presence of an entry alone means held, which works because the last release erases it
    // and does not leave a 0 behind.
    return plainFocusFrameHolds().count(editor) == 0;
}

}  // namespace QV_ControlEditorAccess

// The clipboard doors (QV_ControlClipboard.h).
namespace QV_ControlClipboard {

void copyText(const QV_ViewControl& control, const std::string& text) {
    if (QV_ControlHost* editor = control.getHost()) editor->copyText(text);
}

std::shared_ptr<QV::Copy::Session> copySession(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->createCopySession() : nullptr;
}

std::shared_ptr<QV::Paste::Session> pasteSession(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->createPasteSession() : nullptr;
}

// Items are tried in clipboard order and those without the kind are passed over. An empty text of
// the right kind still counts as found and ends the search.
std::optional<std::string> pasteText(const QV_ViewControl& control, QV_Clipboard::Type type, size_t maxBytes) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return std::nullopt;
    // Kept in a local for the whole walk, because the items are reached through the session.
    std::shared_ptr<QV::Paste::Session> session = editor->createPasteSession();
    for (const QV_Clipboard::Item& item : session->getClipboard()->getItems()) {
        std::optional<std::string> text = item.findString(type);
        if (!text) continue;
        if (text->size() > maxBytes) {
            QV_STD::printMessage("clipboard text of %zu bytes cut to %zu", text->size(), maxBytes);
            // Cut after the message, which still needs the old size. The limit counts bytes, not
            // characters: with maxBytes 255, a text of 300 bytes keeps its first 255.
            text->resize(maxBytes);
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace QV_ControlClipboard
