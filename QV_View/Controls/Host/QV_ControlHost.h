#pragma once
// What a control asks of the editor that holds it: the one door from a control up to the editor. The view manager
// answers it; a control without an editor is answered by the detached host (QV_DetachedControlHost.h), and a
// control test by a small fake host. Concrete controls hold this interface only, never the view manager itself.
// What the editor shares by topic is asked through one door per topic, reached from here: preferences(),
// undoSteps(), timers() and drawingResources() (QV_Files/EditorServices/, where the preset library reaches them too).
// What changes the whole editor (its appearance, themes, script parts, the command channel, redrawing it whole) is
// not asked here but through editorCommands() (QV_EditorCommands.h, beside this one), so that the few controls that
// command the editor show it at the call site. What stays here is the control's own: its place on screen and among
// the overlays, menus and text input, selection and the control tree, hints, pointer, wheel and keys, MIDI learn,
// presets and the clipboard.
// The non-virtual members at the end are built on the virtual ones, so they answer for every host alike. Each
// operation has one name: a member built here is not offered beside the call it is built on (that call, where a
// control need not see it, is protected).
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_View/Controls/Host/QV_EditorCommands.h"
#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

class ModulePresetList;
class QV_Cursor;
class QV_Graphic;
class QV_Object;
class QV_ObjectRegistry;
class QV_View_ControlsRegistrar;
class QV_View_Interface;
class QV_ViewControl;
struct QV_ParameterInfo;
namespace QV_Layout {
class PassClient;
}
namespace QV_DragDrop {
class Session;
}
namespace QV_Menu {
class Menu;
}
namespace QV_ModifierKey {
class StateRecord;
}
namespace QV::Animation {
class Manager;
}

class QV_ControlHost : public QV_ViewInterfaceHost {
public:
    // --- The editor's commands: what changes the whole editor, asked for where a control needs it.
    virtual QV_EditorCommands& editorCommands() = 0;

    // --- Where the control is drawn: on screen, and among the overlays.
    virtual vecT<float> localToGlobal(vecT<float> point) const = 0;
    virtual QV_ValueToString::Converter* findValueToString(const char* name) = 0;
    // An editor of that size (window pixels) fits its screen; true when the screen's size is not known.
    virtual bool fitsScreen(float width, float height) = 0;
    virtual bool showsHandles() = 0;
    virtual void invalidateRect(const QV_Rect& rect) = 0;
    virtual bool overlaysNeedRedraw(const QV_Rect& rect) = 0;
    virtual int32_t getOverlayIndex(const QV_ViewControl* control) = 0;
    virtual void redrawRegion(const QV_Rect* rect) = 0;
    virtual void addOverlay(QV_ViewControl* control, bool sorted, bool flag) = 0;
    virtual bool removeOverlay(QV_ViewControl* control) = 0;
    virtual int32_t findOverlay(const QV_ViewControl* control) const = 0;
    virtual vecT<float> snapPoint(vecT<float> point) = 0;

    // --- Menus, dialogs and text input.
    virtual QV_ViewControl* getRenameTarget() const = 0;
    virtual void setRenameTarget(QV_ViewControl* control, const char* oldName) = 0;
    virtual const char* getRenameOldName() const = 0;
    virtual void beginMenu(QV_ViewControl* owner, const vecT<float>* where, int32_t kind) = 0;
    virtual int32_t addMenuItem(int32_t parent, int32_t value, const char* text, QV_Graphic* icon, uint32_t flags,
                                uint64_t data) = 0;
    virtual int32_t beginSubMenu(int32_t parent, const char* text, QV_Graphic* icon, bool copyText) = 0;
    virtual void addMenuModel(QV_Menu::Menu* model, int32_t initial) = 0;
    virtual void openMenu(const vecT<float>* where, int32_t initial, QV_Menu::Menu* model) = 0;
    virtual int32_t showMenu(int32_t initial) = 0;
    virtual void addGraphicsMenu(int32_t parent, int32_t value) = 0;
    virtual void openTextEditor() = 0;
    virtual void startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                                bool multiLine = false) = 0;
    virtual void startTextInputInplace(QV_ViewControl* control, int32_t length, char* text, uint64_t identifier) = 0;

    // --- Selection, focus and the control tree.
    virtual QV::Animation::Manager* getAnimationManager() const = 0;
    virtual QV_ViewControl* createControl(const char* typeName, QV_Rect* bounds) = 0;
    virtual QV_View_ControlsRegistrar* getControlsRegistrar() const = 0;
    virtual QV_ViewControl* getRootViewControl() const = 0;
    // The editing root of the view; the root control when none is set.
    virtual QV_ViewControl* getEditRoot() = 0;
    virtual QV_ViewControl* getSelection() = 0;
    virtual void setSelection(QV_ViewControl* selection) = 0;
    virtual void selectControl(QV_ViewControl* control, bool selected) = 0;
    virtual void resetHover() = 0;
    virtual int32_t getObjectInstance() const = 0;
    virtual void createParameterControls(QV_ViewControl* parent, int32_t moduleIndex) = 0;
    virtual void registerControl(QV_ViewControl* control, QV_ViewControl* parent) = 0;
    virtual int32_t getTypeExtraSize(const void* typeKey) = 0;
    virtual bool getEditMode() = 0;
    virtual bool showsKeyFocusFrame() = 0;
    virtual QV_ViewControl* getHoverControl() = 0;
    virtual void setTemplateControl(QV_ViewControl* control) = 0;
    virtual QV_ViewControl* getTemplateControl() const = 0;
    virtual QV_ObjectRegistry* getObjectRegistry() const = 0;
    virtual void setObjectInstance(int32_t number) = 0;
    // Whether the script being written leaves out what equals its default.
    virtual bool isOptimisedSave() const = 0;
    virtual void setWheelControl(QV_ViewControl* control) = 0;
    virtual void addLayoutClient(QV_Layout::PassClient* client) = 0;
    virtual void removeLayoutClient(QV_Layout::PassClient* client) = 0;
    virtual int32_t getCloneMode() const = 0;
    virtual bool isKeepingParameters() const = 0;

    // --- Info display and hints.
    virtual bool isValueHintSuppressed() = 0;
    // Whether the info record (0 or 1) was posted by the pointer's hover, press, drag or wheel on a control the
    // pointer still rests on: the info display keeps such a record on show while it does.
    virtual bool isInfoRecordUnderPointer(int index) = 0;
    virtual void setHintText(const char* text, QV_ViewControl* source) = 0;

    // --- Pointer, wheel and keys.
    // The control becomes the source of a drag from the point; the platform starts the drag when the pointer moves
    // on with the button held. Null where the editor starts no drags.
    virtual QV_DragDrop::Session* startDragFromControl(QV_ViewControl* initiator, vecT<float> point) = 0;
    // Makes the control the one under the pointer without telling it (a control about to go hands the hover on).
    virtual void setHoverControl(QV_ViewControl* control) = 0;
    // The latched modifier states; null before the editor has its context.
    virtual QV_ModifierKey::StateRecord* getModifierKeys() = 0;
    virtual bool useTwoDimensionalWheeling() = 0;
    virtual void setMouseHidingSuppressed(bool suppressed) = 0;
    // The user's "Scroll Horizontal" preference (how the wheel moves what scrolls sideways), not the device's
    // direction (isWheelInverted).
    virtual bool isScrollHorizontalInverted() = 0;
    virtual QV_Cursor* setCursor(QV_Cursor* cursor) = 0;
    // Adds the cursor record unless the editor holds one of that name already; answers the editor's record of
    // that name (null without an editor).
    virtual QV_Cursor* addCursor(QV_Cursor&& cursor) = 0;
    virtual QV_Cursor* getCursor(const std::string& name) = 0;
    virtual void setCursorByName(const std::string& name) = 0;
    virtual std::vector<std::string> getCursorNames() const = 0;
    virtual vecT<float> getMousePosition() const = 0;
    virtual uint32_t getLastModifiers() const = 0;
    virtual int32_t getEffectiveMouseHideMode(int32_t mode) = 0;
    virtual void setMouseHideMode(int32_t mode) = 0;

    // --- The engine and MIDI learn.
    // MIDI learn of the parameter: make it the one armed target (dropping any other), add it to the armed targets,
    // remove its assignment, or arm it.
    virtual void selectMidiLearnTarget(int32_t parameterId) = 0;
    virtual void addMidiLearnTarget(int32_t parameterId) = 0;
    virtual void unlearnMidiTarget(int32_t parameterId) = 0;
    virtual void setMidiLearnTarget(int32_t parameterId) = 0;
    virtual bool isMidiLearnTarget(int32_t parameterId) const = 0;
    virtual bool hasMidiAssignment(int32_t parameterId) = 0;
    virtual bool hasMidiLearnPane() = 0;
    virtual QV_ParameterInfo* getRecentParameter(int32_t n) const = 0;

    // --- Presets and the clipboard.
    virtual ModulePresetList* findPresetList(const char* moduleName) = 0;
    virtual bool isPresetDatabaseBlocked() = 0;
    virtual std::shared_ptr<QV::Copy::Session> createCopySession() = 0;
    virtual std::shared_ptr<QV::Paste::Session> createPasteSession() = 0;
    // Puts the text on the clipboard as its one item; controls read it back with pasteText.
    virtual void copyText(const std::string& text) = 0;

    // --- Built on the calls above.
    // The host that answers for a control without an editor: as an editor that has nothing would.
    static QV_ControlHost& detached();
    bool isDetached() const { return this == &detached(); }

    // The running product's names: its short name, the plug-in's display name, and the module holding its "Vers"
    // parameter; empty without a product.
    const char* productName();
    const char* pluginTitle();
    const char* versionModule();
    // The value names of an integer parameter through the view interface (32-byte cells, an empty name after
    // them), a tracked allocation the caller frees with QV_MemoryRecord::free; null without an interface.
    char* createValueNameList(const QV_ParameterInfo* parameter);
    // Every object registered with the editor's broadcast under a flag of the mask, in registration order.
    std::vector<QV_Object*> registeredObjects(uint32_t mask);

    // The menu table: an entry without icon whose data is a pointer, and the flags of a checkable entry.
    int32_t addMenuEntry(int32_t parent, int32_t code, const char* text, uint32_t flags, void* data);
    static int checkableFlags(bool checked);
    // Appends the model to the popup the control began and shows it; false without an editor.
    bool runMenuModel(QV_Menu::Menu* model);

    // Controls that draw the key focus themselves hold the plain focus frame off while they live (counted: the
    // frame returns when the last holder lets go).
    void holdPlainFocusFrameOff(bool hold);
    bool isPlainFocusFrameShown();

    // The wheel's deltas as whole steps, in the device's normal direction.
    struct WheelSteps {
        int32_t dx;
        int32_t dy;
    };
    WheelSteps normalizedWheelSteps(float dx, float dy);
    // Whether the device reports wheel deltas inverted (the normalising step negates both); asked by controls that
    // keep fractional deltas or only a direction.
    bool isWheelInverted();

    // The text of the first clipboard item that holds the kind, cut to at most maxBytes; none without one.
    std::optional<std::string> pasteText(QV_Clipboard::Type type = QV_Clipboard::kText, size_t maxBytes = SIZE_MAX);
    // The copy key of the preset lists: the list's selected preset files onto the clipboard; false (not handled)
    // when none is selected or the library is not ready. The paste key: the clipboard into the list's selected
    // folder; false while the library is not ready.
    bool copySelectedPresets(ModulePresetList& list);
    bool pasteIntoSelectedFolder(ModulePresetList& list);

protected:
    ~QV_ControlHost() = default;

    // Negates both deltas where the device reports them inverted; true when it did. Controls ask through
    // normalizedWheelSteps and isWheelInverted.
    virtual bool normalizeWheelDirection(int32_t* dx, int32_t* dy) = 0;
};
