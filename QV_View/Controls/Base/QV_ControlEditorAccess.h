#pragma once
// The small doors through which concrete controls reach the editor that holds them, so that no concrete control
// calls the view manager itself. Each answers null or false (or does nothing) for a control without an editor.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

class QV_Colour;
class QV_Context;
class QV_EditorServices;
class QV_Graphic;
struct QV_InfoDisplayRecord;
class QV_IMenuBuilder;
class ModulePresetList;
class QV_Object;
class QV_UndoObject;
struct QV_ParameterInfo;
class QV_View_Interface;
class QV_ViewControl;
struct QV_ProcessDescription;
namespace QV_Menu {
class Menu;
}
namespace QV_ModifierKey {
class StateRecord;
}

namespace QV_ControlEditorAccess {

// A colour of the editor's list by name.
QV_Colour* findColour(const QV_ViewControl& control, const char* name);
// Appends the colour to the editor's colour list, which takes it; false (the caller keeps it) without an editor.
bool addColour(const QV_ViewControl& control, QV_Colour* colour);
// The first colour of the editor's list (its siblings follow in list order); null without one.
QV_Colour* firstColour(const QV_ViewControl& control);
// The editor's popup-menu calls.
QV_IMenuBuilder* menus(const QV_ViewControl& control);
// The root of the editor's control tree.
QV_ViewControl* rootControl(const QV_ViewControl& control);
// One view-timer tick now, so that what the timer shows follows a press at once.
void tickNow(const QV_ViewControl& control);
// Whether `other` is part of the editor's tree now (a pointer kept across edits is checked before use); only
// addresses are compared.
bool isInTree(const QV_ViewControl& control, const QV_ViewControl* other);
// The name of the running product (the view manager's product name); empty without one.
const char* productName(const QV_ViewControl& control);
// The editor's GUI scale (device pixels per point); 1 without an editor.
float guiScale(const QV_ViewControl& control);
// An editor window of that size (device pixels) fits the screen; true when the editor does not know the screen.
bool fitsScreen(const QV_ViewControl& control, float width, float height);
// The value names of an integer parameter through the editor's view interface (32-byte cells, an empty name
// after them), a tracked allocation the caller frees with QV_MemoryRecord::free; null without an interface.
char* createValueNameList(const QV_ViewControl& control, const QV_ParameterInfo* parameter);
// The editor's services (menu texts are translated through them).
QV_EditorServices* editorServices(const QV_ViewControl& control);
// Shows a context-menu model at the point; the editor takes the model's entries over and runs the chosen action.
void openMenu(const QV_ViewControl& control, vecT<float> point, QV_Menu::Menu* model);
// The editor's door to the engine.
QV_View_Interface* viewInterface(const QV_ViewControl& control);
// Info-display record `index`, and showing it (active) after it was filled.
QV_InfoDisplayRecord* infoRecord(const QV_ViewControl& control, int index);
void postInfoRecord(const QV_ViewControl& control, int index);
// Ends the editor's open undo step: the records added since form one step.
void closeUndoStep(const QV_ViewControl& control);
// A new control of the type, made by the editor's type records.
QV_ViewControl* createControl(const QV_ViewControl& control, const char* typeName, QV_Rect* bounds);
// The editor preference "KeyControl" of "AllViews" reads "YES".
bool isKeyControlOn(const QV_ViewControl& control);
// The control becomes the one that keys go to.
void setKeyFocus(QV_ViewControl& control);
// Opens the editor's in-place text field over the control; it writes at most length - 1 characters and a zero
// into the buffer and ends with message 68 to the control (argument 0 committed, 1 abandoned).
void startTextInputInplace(QV_ViewControl& control, int32_t length, char* buffer);
// Whether the editor is in its editing mode.
bool isEditModeActive(const QV_ViewControl& control);
// A JSON dialog of the locale by name; the callback gets the action and the values when it ends.
using DialogCallback = std::function<void(const std::string& action, const std::map<std::string, std::string>&)>;
void showDialog(const QV_ViewControl& control, std::string_view name, DialogCallback callback,
                const std::map<std::string, std::string>& values);
// Appends the model to the popup the control began and shows it; what the chosen entry answered.
bool runMenuModel(QV_ViewControl& control, QV_Menu::Menu* model);
// Runs one of the editor's numbered commands by its four-character code, with its text or null.
void dispatchCommand(const QV_ViewControl& control, uint32_t code, const char* text);

// The engine's record of the module that owns the port's parameter; null without one.
const void* moduleOfPort(QV_ViewControl& control, int port);
// The undo runs of keys and of the wheel: set once a run recorded its one step, cleared by the editor when the run
// ends.
bool isKeyUndoOpen(const QV_ViewControl& control);
void setKeyUndoOpen(const QV_ViewControl& control);
bool isWheelUndoOpen(const QV_ViewControl& control);
void setWheelUndoOpen(const QV_ViewControl& control);
// Whether the control has the key focus while keyboard control is switched on.
bool hasKeyboardFocus(const QV_ViewControl& control);

// An offscreen drawing context of the rect's size; the caller owns it.
QV_Context* createDrawContext(const QV_ViewControl& control, QV_Rect* rect);
// Invalidation, the overlay list and named value lists, as the patch cables use them.
void invalidateRect(const QV_ViewControl& control, const QV_Rect& rect);
// Adds the control to the overlay list (raised: moved in front of the others) or takes it off.
void addOverlay(QV_ViewControl& control, bool raise);
void removeOverlay(QV_ViewControl& control);
bool isOverlay(const QV_ViewControl& control);
// The product's named value list, such as "ModulationMenu"; null when there is none.
QV_NamedEntryRegistry::Entry* namedValueList(const QV_ViewControl& control, const char* name);
// Where the pointer was last seen, in GUI coordinates.
vecT<float> mousePosition(const QV_ViewControl& control);
// The colour the user assigned last and the shape a shape editor showed last, shared by the editor's controls.
QV_Colour* lastAssignedColour(const QV_ViewControl& control);
void setLastAssignedColour(const QV_ViewControl& control, QV_Colour* colour);
// Null once the editor no longer holds the graphic.
QV_Graphic* lastShownShape(const QV_ViewControl& control);
void setLastShownShape(const QV_ViewControl& control, QV_Graphic* shape);
// The editor's list of graphics (follow getNextInList); the editor takes a graphic given to it.
QV_Graphic* graphicsRoot(const QV_ViewControl& control);
void addGraphic(const QV_ViewControl& control, QV_Graphic* graphic);
// The setting graphic constructors take.
int32_t graphicSetting(const QV_ViewControl& control);
// Every object registered with the editor's broadcast under a flag of the mask, in registration order.
std::vector<QV_Object*> registeredObjects(const QV_ViewControl& control, uint32_t mask);
// The editor's menu table: begin, fill, show (the chosen entry comes back through performMenuCommand).
void beginMenu(QV_ViewControl& control, const vecT<float>& point, int32_t kind);
int32_t beginSubMenu(const QV_ViewControl& control, int32_t parent, const char* text);
int32_t addMenuItem(const QV_ViewControl& control, int32_t parent, int32_t code, const char* text, uint32_t flags,
                    void* data);
// `initial` is the table's number of the item the menu opens on (0: none).
int32_t showMenu(const QV_ViewControl& control, int32_t initial = 0);

// The editor's appearance: theme entries (name; whether it is the loaded theme; false past the list), choosing
// a theme or making the loaded one the default, the GUI scale, the graphics gamma, and redrawing everything.
bool themeEntry(const QV_ViewControl& control, int index, std::string* name, bool* current);
void selectTheme(const QV_ViewControl& control, int index);
void makeThemeDefault(const QV_ViewControl& control);
void setGuiScale(const QV_ViewControl& control, float scale);
int32_t graphicsGamma(const QV_ViewControl& control);
void setGraphicsGamma(const QV_ViewControl& control, int32_t index);
void redrawAll(const QV_ViewControl& control);
// An editor preference's stored text (null when unset) and storing one (written to the preference file; `kind`
// picks the listeners told, as the view manager's preference entries have them).
const char* preference(const QV_ViewControl& control, const char* group, const char* key);
void setPreference(const QV_ViewControl& control, const char* group, const char* key, const char* value, int kind = 1);

// The preset side: the module's preset list (null without one), whether the preset database may not be used now,
// and whether the editor shows a MIDI-learn pane.
ModulePresetList* presetList(const QV_ViewControl& control, const char* moduleName);
bool isPresetDatabaseBlocked(const QV_ViewControl& control);
bool hasMidiLearnPane(const QV_ViewControl& control);
// Adds a record to the editor's open undo step; the editor takes it (deleted at once without an editor).
void addUndoObject(const QV_ViewControl& control, QV_UndoObject* record);
// A control's edit-mode popup: begun, with the control's name as first entry, only when it is to be shown (open);
// null without an editor. The caller adds the entries and, when open, shows it.
QV_IMenuBuilder* beginEditMenu(QV_ViewControl& control, vecT<float> point, bool open);
// The flags of a checkable entry.
int checkableFlags(bool checked);
// The plug-in's display name; empty without a product.
const char* pluginTitle(const QV_ViewControl& control);
// The module holding the product's "Vers" parameter; empty when the product names none or there is no editor.
const char* versionModule(const QV_ViewControl& control);
// The pointer during a value drag (mode 2 hides it) and code that simulates a drag without hiding it.
void setMouseHideMode(const QV_ViewControl& control, int32_t mode);
void setMouseHidingSuppressed(const QV_ViewControl& control, bool suppressed);
// Whether horizontal wheel steps count on their own; false without an editor.
bool useTwoDimensionalWheeling(const QV_ViewControl& control);
// The hide mode that applies to a drag asking for `mode` (0 when the pointer stays visible; 0 without an editor).
int32_t effectiveMouseHideMode(const QV_ViewControl& control, int32_t mode);
// The user's "Scroll Horizontal" preference asks for inverted horizontal wheel steps.
bool isScrollHorizontalInverted(const QV_ViewControl& control);
// Brings the deltas of a scroll bar's wheel into the editor's direction; false when nothing changed.
bool normalizeWheelDirection(const QV_ViewControl& control, int32_t* dx, int32_t* dy);
// Makes the module of that name the editor's current one: every control hears that the old one was left when
// it changes (message 79, argument 0), then hears of the current one (argument 1). Nothing without an editor.
void setCurrentModule(const QV_ViewControl& control, const char* moduleName);
// The editor's n-th most recently touched parameter (0 the newest); null past the list or without an editor.
QV_ParameterInfo* recentParameter(const QV_ViewControl& control, int32_t n);
// MIDI learn of the parameter: arm it, or remove its assignment.
void startMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter);
void clearMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter);
// The editor's height in points (its root control's); 0 without an editor.
float editorHeight(const QV_ViewControl& control);

// Layered containers: whether the caller runs on the editor's GUI thread (true without an editor), the latched
// modifier states (null without an editor), the control under the pointer (the overlay list is above), a
// graphic of the editor's list by name, and whether the edit selection holds a control.
bool isGuiThread(const QV_ViewControl& control);
QV_ModifierKey::StateRecord* modifierKeys(const QV_ViewControl& control);
QV_ViewControl* hoverControl(const QV_ViewControl& control);
// Makes `hover` the control under the pointer, as if the pointer had entered it (a control about to be deleted
// hands the hover on); nothing without an editor.
void setHoverControl(const QV_ViewControl& control, QV_ViewControl* hover);
// Marks the control selected or not in the edit selection and gathers the editor's selection list again from
// its tree, so that the list holds no control that left the tree.
void selectControl(QV_ViewControl& control, bool selected);
QV_Graphic* findGraphic(const QV_ViewControl& control, const char* name);
bool hasSelection(const QV_ViewControl& control);
// Empties the editor's edit-mode selection (before selected controls are taken out of the tree).
void clearSelection(const QV_ViewControl& control);
// Fills the submenu with every graphic of the editor, grouped as the editor groups them; each entry carries the
// code and the graphic as data.
void addGraphicsMenu(const QV_ViewControl& control, int32_t parent, int32_t code);

// The script-file actions of containers' edit menus: writing the control's subtree as a partial script, opening
// the script text editor on it, and reading the inject script into it (its name replaces the placeholder parent;
// the controls come in editable, as the edit menu that asks for them is).
void saveScriptPart(QV_ViewControl& control);
void openScriptEditor(QV_ViewControl& control);
void injectScript(QV_ViewControl& control);
// The running product's description (names and version); null without an editor or product.
const QV_ProcessDescription* processDescription(const QV_ViewControl& control);
// The editor's key-focus control (null without one) and whether the last focus change asked to jump there.
QV_ViewControl* keyFocusControl(const QV_ViewControl& control);
bool keyFocusJumped(const QV_ViewControl& control);
// Controls that draw the key focus themselves hold the editor's plain focus frame off while they live (counted:
// the frame returns when the last holder lets go).
void holdPlainFocusFrameOff(const QV_ViewControl& control, bool hold);
bool isPlainFocusFrameShown(const QV_ViewControl& control);

}  // namespace QV_ControlEditorAccess
