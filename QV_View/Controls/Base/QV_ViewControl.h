#pragma once
// The base of every control of the editor's tree (knobs, switches, panes, graphs, browsers): parameter ports bound
// to engine parameters, listener ports that follow other controls' ports, named colour and graphic slots, bounds
// in root coordinates with a layer mask, visibility, the edit-mode word, the timer and display chain links,
// message and preference handlers, and the entry points through which the view manager delivers input and
// drawing. A concrete control calls the constructor, then initControl with its static tables.
//
// The implementation is split by job: QV_ViewControl.cpp (construction, destruction, small state),
// QV_ViewControl_Ports.cpp (ports and value flow), QV_ViewControl_Messages.cpp (slots, listeners, messages,
// preferences), QV_ViewControl_Geometry.cpp (geometry, visibility, hit testing), QV_ViewControl_Drawing.cpp (the
// drawing pass).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QV_View/Controls/Base/QV_ControlHandlers.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Preferences/QV_View_IPreferenceListener.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
class QV_Context;
class QV_Graphic;
class QV_IMenuBuilder;
namespace QV_Menu {
class Menu;
}

class QV_ViewControl;

// What a modulation-source drop brings: the source's index (negative: look it up by name) first.
struct QV_ModSourceRecord {
    int32_t index = -1;
};

// One listener port's link: the watched control and the index of its watched port.
struct QV_ListenerRecord {
    const int32_t* sourcePort = nullptr;  // points at the watched port's index
    QV_ViewControl* source = nullptr;
    int32_t sourcePortIndex() const { return sourcePort ? *sourcePort : -1; }
};

class QV_ViewControl : public QV_GuiObject, public QV_View_IPreferenceListener {
public:
    // Edit-mode word.
    static constexpr uint32_t kEditDragMask = 0x1F;
    static constexpr uint32_t kEditable = 0x10000;  // being edited; set at construction
    static constexpr uint32_t kEditLocked = 0x20000;
    static constexpr uint32_t kEditNoLockItem = 0x40000;
    static constexpr uint32_t kEditNoResize = 0x80000;
    static constexpr uint32_t kEditSelected = 0x100000;
    static constexpr uint32_t kEditInsideSelected = 0x200000;
    static constexpr uint32_t kEditClickThru = 0x800000;
    static constexpr uint32_t kEditDisposed = 0x1000000;
    static constexpr uint32_t kEditHidden = 0x2000000;  // hidden from strict visibility queries
    static constexpr uint32_t kEditNotSelectable = kEditLocked | kEditNoLockItem;
    // Flag word.
    static constexpr uint32_t kFlagTimerChain = 0x80000;
    static constexpr uint32_t kFlagDisplayChain = 0x800000;
    static constexpr uint32_t kFlagNameFrame = 0x1C000;  // bits 14 to 16: the edit frame shows the name
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kMaxSlots = 255;
    static constexpr int kMenuParameters = 20;
    static constexpr float kMinimumSize = 6.0f;
    using SlotName = char[32];

    QV_ViewControl(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_ViewControl() override;
    QV_ViewControl(const QV_ViewControl&) = delete;
    QV_ViewControl& operator=(const QV_ViewControl&) = delete;

    // Called once by each concrete constructor with its static tables (which must outlive the control).
    void initControl(uint32_t flags, int numPorts, const QV_PortDescriptor* ports, int numListenerPorts,
                     const QV_PortDescriptor* listenerPorts, int numColours, const SlotName* colourNames,
                     int numGraphics, const SlotName* graphicNames, bool wantsTimer);

    // --- Framework object.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    // The control-type name of the concrete control; empty for a control of no registered type.
    virtual const char* getTypeName() const { return ""; }
    // Overrides may be changed in the editor.
    virtual bool isMutable() const { return true; }

    // --- Ports and value flow.
    // Binds (param null: unbinds) the port; false, port unchanged, when the parameter's style is not accepted.
    virtual bool connectParameterPort(int port, QV_ParameterInfo* param);
    // Rebinds every bound port by name to the module's parameters; the subtree follows, and with withSiblings
    // the following siblings.
    virtual void reconnectParameters(int module, bool withSiblings);
    virtual int getNumPorts() const { return numPorts_; }
    virtual const QV_PortDescriptor* getPortDescriptor(int port) const;
    virtual QV_ParameterPort* findPort(const char* name);
    virtual QV_ParameterPort* getPort(int port);
    virtual void addPortListener(int port, bool add);
    // The engine's current value of the bound parameter; null when out of range or unbound.
    virtual void* getParameterValue(int port);
    // The port's local copy for plain value styles (0, 1, 2, 5); null otherwise.
    virtual void* getLocalValue(int port);
    // Overrides give the named values that key entry and copy/paste use for list parameters.
    virtual const std::vector<std::string>* getValueNames(int port) {
        (void)port;
        return nullptr;
    }
    // Engine or host to control. Any thread: off the GUI thread the value waits for the GUI thread's next tick.
    virtual void setParameterValue(int port, const void* value);
    // Control to engine: what a control calls when the user changes a value.
    virtual void ParameterValueSet(int port, float* value);
    virtual void sendParameterValue(int port, void* value);
    virtual void showValueHint(int port, void* value);
    // Records a "Change Parameter" undo record for the port; false (nothing recorded) for a port without a
    // parameter, a parameter kept out of undo, or a style without an undoable value.
    virtual bool pushParameterUndo(int port);
    // Maps the value through the parameter's curve (mode 1: the inverse curve) and rounds it.
    virtual float quantizeValue(int port, int mode, float value);
    // Tables return their row model.
    virtual void* getContentObject() { return nullptr; }
    virtual float getValue(int port);
    virtual float getMinValue(int port);
    virtual float getMaxValue(int port);
    virtual QV_ParameterInfo* getParamInfo(int port);
    virtual bool wantsValueHint();
    virtual void showHoverValueHint();
    // Appends the user-editable parameters of the bound ports.
    virtual void getEditableParameters(std::vector<QV_ParameterInfo*>& out);
    void addPortExec(int port, QV_Exec::Item item);
    void removePortExec(int port, uint64_t target);
    bool hasPortExec(int port, uint64_t target) const;
    // The GUI thread's side of a value set on another thread: applies the port's latest pending value.
    static void deliverPendingValue(QV_ParameterPort* port);

    // --- Listener ports.
    virtual int getNumListenerPorts() const { return numListenerPorts_; }
    virtual const QV_PortDescriptor* getListenerPortInfo(int index) const;
    // Takes over the record (null empties the port) and keeps the watched ports' listener counts.
    virtual void setListener(int index, QV_ListenerRecord* record);
    // Overrides react to a watched port's new value.
    virtual void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) {
        (void)index;
        (void)value;
        (void)record;
    }
    virtual int findListenerPort(const char* name) const;
    QV_ListenerRecord* getListener(int index) const;

    // --- Colour and graphic slots. While the control is selected, a change spreads over the edit selection.
    virtual void setGraphic(QV_Graphic* graphic, int32_t index);
    virtual void setColour(QV_Colour* colour, int32_t index);
    virtual void setGraphicByName(QV_Graphic* graphic, const char* slotName);
    virtual void setColourByName(QV_Colour* colour, const char* slotName);
    virtual const char* getGraphicName(int index) const;
    virtual int getNumGraphics() const { return numGraphics_; }
    virtual QV_Graphic* getGraphic(int index) const;
    virtual const char* getColourName(int index) const;
    virtual QV_Colour* getColour(int index) const;
    virtual int getNumColours() const { return numColours_; }
    virtual void copyAppearanceFrom(QV_ViewControl* other);
    virtual void setColourAndInspect(QV_Colour* colour, int32_t index);

    // --- Input (mouse, wheel, keys, timer). The base takes nothing; controls override what they handle.
    virtual bool hitTest(vecT<float> point) {
        (void)point;
        return true;
    }
    virtual void doubleClick(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    // A control that answers false gets the second click as a press of its own.
    virtual bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
        return true;
    }
    virtual bool mouseDown(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
        return false;
    }
    virtual bool mouseDrag(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
        return false;
    }
    virtual void mouseUp(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    virtual void mouseMoved(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    // phase: 1 while the device's own momentum moves the wheel, else 0.
    virtual bool mouseWheelRaw(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
        return mouseWheel(point, dx, dy, modifiers, phase);
    }
    // Wheel events bubble up until a control handles them.
    virtual bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase);
    virtual void mouseWheelBegin();
    virtual void mouseWheelEnd();
    virtual QV_ViewControl* getWheelTarget() { return takesWheel_ ? this : nullptr; }
    virtual bool mouseEnter(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
        return false;
    }
    virtual void mouseHover(vecT<float> point, uint32_t modifiers) {
        (void)point;
        (void)modifiers;
    }
    virtual void mouseLeave() {}
    // Sliders return their handle's point.
    virtual bool getHandlePoint(vecT<float>* out) {
        (void)out;
        return false;
    }
    // Keyboard control of the key port's value: typed numbers and names, stepping, reset, copy and paste.
    virtual bool handleKeyEvent(int character, uint32_t modifiers);
    // A control without timer work leaves the editor's schedule at its first tick.
    virtual void timer() { sleepTimer(); }
    virtual bool wantsTimer() const { return (flags & kFlagTimerChain) != 0; }
    virtual void setTimerEnabled(bool on);
    // The timer's schedule. A control of the chain whose timer has nothing to do for a while says so, and the
    // editor's ticks pass it by without touching it; one that says nothing runs on every tick. Whatever gives
    // such a control work again wakes it. GUI thread only: from another thread these do nothing.
    static constexpr uint32_t kTimerAsleep = UINT32_MAX;
    // The timer runs next after `ticks` ticks (1: the next one), or with kTimerAsleep not until woken. False when
    // no editor schedules this control's timer: whoever calls it calls it on every tick of its own.
    bool timerDueIn(uint32_t ticks);
    bool sleepTimer() { return timerDueIn(kTimerAsleep); }
    // The timer runs at the next tick at the latest.
    void wakeTimer();
    // The editor's ticks since this control's timer last ran (1 when it ran at the last one, or without an
    // editor's schedule); `lastRun` is the control's own record of its last run, 0 before the first.
    uint32_t ticksSinceTimerRun(uint64_t& lastRun);
    // The control's place in the editor's timer schedule, kept by the editor; -1 when it has none.
    int32_t getTimerSlot() const { return timerSlot_; }
    void setTimerSlot(int32_t slot) { timerSlot_ = slot; }
    // Runs the chosen item of the edit menu (kind kEditMenuKind) or of a context menu (kind 0); false when the
    // item is not handled. A dismissed menu (chosen false) is handled with nothing done.
    virtual bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item);
    virtual bool handleMouseDown(vecT<float> point, uint32_t modifiers);
    virtual bool handleMouseDrag(vecT<float> point, uint32_t modifiers);
    virtual void handleMouseUp(vecT<float> point, uint32_t modifiers);
    virtual void handleDoubleClick(vecT<float> point, uint32_t modifiers);
    virtual bool dispatchKeyEvent(int character, uint32_t modifiers) {
        return enabled_ && handleKeyEvent(character, modifiers);
    }
    // Modulation-source drops. `source` may be null or carry a negative index: the source is then found by name.
    // Kind 0 asks for a source selector, kind 1 for a modulation target.
    virtual bool findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source);
    virtual bool acceptsModSourceDrop(int kind, const char* sourceName, QV_ModSourceRecord* source);
    // Selects the source on the first selector port that allows it; controls that make assignments override this.
    virtual void assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source);
    virtual QV_ParameterInfo* getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source);

    // --- The pointer after a drag that hid it (the platform view manager asks).
    // Where the pointer reappears, in GUI coordinates; false: it stays where it is.
    virtual bool getMouseReturnPoint(vecT<float>* point) {
        (void)point;
        return false;
    }

    // --- Drawing.
    virtual QV_Rect* getBoundsPointer() { return &bounds_; }
    // Overrides draw the control itself.
    virtual void draw(QV_Context* context) { (void)context; }
    virtual void drawEditOverlay(QV_Context* context);
    virtual void drawOverlay(QV_Context* context);
    virtual void drawAsOverlay(QV_Context* context) { (void)context; }
    // Overrides answer whether, as an overlay, they must redraw over that area.
    virtual bool overlayNeedsRedraw(const QV_Rect& area) {
        (void)area;
        return false;
    }
    // --- Overlay list (view manager): told after every change of the list it is in or was refused by.
    virtual void overlayListChanged(QV_ViewControl** list, void** companions, bool inserted, bool flag) {
        (void)list;
        (void)companions;
        (void)inserted;
        (void)flag;
    }
    // A null colour keeps the context's current colour.
    virtual void drawHoverFrame(QV_Context* context, bool fill, QV_Colour* frameColour, QV_Colour* fillColour);
    virtual void drawLockState(QV_Context* context, const QV_Rect& rect);
    virtual void drawMidiLearnState(QV_Context* context);
    // Invalidates the control's visible area for the next redraw.
    virtual void redraw();
    virtual bool wasHoverDrawn() const { return hoverDrawn_; }
    virtual bool isRound() const { return false; }
    // Whether MIDI-learn mode may learn the parameters bound to this control.
    virtual bool isMidiLearnable() const { return false; }
    virtual bool isKeyFocusDefault() const { return false; }
    // A control whose keys act on what was clicked in it (a curve editor's shortcuts) gets every key while it is
    // the mouse control, whether or not key control is on.
    virtual bool takesKeysWhenClicked() const { return false; }
    // The drawing pass over the subtree (and, with withSiblings, the following siblings) within the clip.
    virtual void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                             bool withSiblings);
    virtual void drawTree(QV_Context* context, bool withSiblings);
    virtual QV_Context* getOffscreenContext() { return nullptr; }

    // --- Visibility and layers.
    // Returns true; the flag changes only when the mask shares a layer with the control's.
    virtual bool setVisible(bool visible, uint32_t layerMask, bool withSiblings);
    virtual bool isVisible(bool strict = false) const;
    virtual void revealInParent();
    virtual void revealChild(QV_ViewControl* child);
    virtual bool requestReveal();
    virtual void setLayerMask(uint32_t mask) { layerMask_ = mask; }
    virtual uint32_t getLayerMask() const { return layerMask_; }
    virtual bool isContainer() const { return container_; }
    virtual int getNumLayers() const { return layerCount_; }
    virtual int getCurrentLayer() const { return currentLayer_; }
    virtual void showLayer(int layer) { (void)layer; }
    virtual const char* getLayerName(int layer) {
        (void)layer;
        return nullptr;
    }
    virtual void createLayer(const char* name) { (void)name; }
    virtual int32_t getHitPriority() const { return hitPriority_; }
    virtual void setHitPriority(int32_t priority) { hitPriority_ = priority; }

    // --- Geometry. Bounds are absolute root coordinates; moving a control moves its subtree.
    virtual void moveBy(bool withSiblings, bool selection, float dx, float dy);
    virtual void moveTo(vecT<float> point, bool selection);
    // Each value is how far that edge moves outwards; the result is never below 6 x 6.
    virtual void resizeBy(bool selection, float left, float top, float right, float bottom);
    virtual void scaleBy(bool withSiblings, bool selection, float sx, float sy);
    // Overrides react after any change of the bounds.
    virtual void boundsChanged() {}
    virtual void offsetBy(const float delta[2]);
    virtual void alignToRect(const QV_Rect& rect, int code, bool selection);
    const QV_Rect& getBounds() const { return bounds_; }
    void setBounds(const QV_Rect& bounds) { bounds_ = bounds; }
    virtual void getVisibleBounds(QV_Rect* out);
    virtual void copyBounds(QV_Rect* out) const { *out = bounds_; }
    virtual float getRelativeX() const;
    virtual float getRelativeY() const;
    virtual void getTreeBounds(QV_Rect* out, bool withSiblings);
    virtual void updateWireList() {}

    // --- Searches.
    virtual QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best);
    virtual QV_ViewControl* getSiblingInPoint(vecT<float> point);
    virtual QV_ViewControl* getControlInRect(const QV_Rect& rect, bool relative);
    virtual void collectVisibleAt(std::vector<QV_ViewControl*>& out, int32_t maxPriority);

    // --- The tree.
    // Appends the child, placed relative to this control when asked, on the layers of the mask; the view
    // manager registers it and it takes this control's visibility.
    virtual void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative);
    // The label child: created by the label controls' code; set and measured here.
    virtual QV_ViewControl* createLabel(uint32_t layerMask);
    virtual void setLabelText(const char* text);
    virtual float getLabelSize();

    // --- Edit mode and selection.
    virtual void setEditMode(bool on);
    virtual void setEditModeWord(uint32_t word) { editMode_ = word; }
    virtual uint32_t getEditModeWord() const { return editMode_; }
    uint32_t getEditFlags() const { return editMode_; }
    void setEditFlags(uint32_t word) { editMode_ = word; }
    virtual void setEditable(bool editable) { editMode_ = editable ? (editMode_ | kEditable) : (editMode_ & ~kEditable); }
    // Rebuilds the edit selection chain over the control, its subtree and its following siblings.
    virtual void collectSelection(QV_ViewControl** tail, QV_ViewControl* clicked, bool insideSelected, bool clear);
    virtual void printSelected();
    virtual QV_ViewControl* getNextSelected() const { return nextSelected_; }
    virtual bool isSelected() const { return (editMode_ & kEditSelected) != 0; }
    // One module for all editors of the process.
    virtual int getEditor_SelectedModule();
    virtual void setEditor_SelectedModule(int module);
    virtual void showBoundsInfo();
    virtual void showInInspector();
    // Fills the inspector's colour rider with the control's colour slots.
    void showColourRider();
    // Records the control's bounds (kind 0 resize, 1 move) or its deletion (kind 4) in the open undo step, then
    // the same for its first child, its next sibling and the next selected control as the flags say.
    virtual void pushEditUndo(const char* stepName, int kind, bool withChildren, bool withSiblings);
    // A copy of the control (with siblings, of them too) in the parent (null: the control's own), moved by
    // (dx, dy); the subtree is copied, and then the rest of the edit selection. Null when the type cannot be made.
    virtual QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy);
    // Font controls hand their style on.
    virtual void copyStyleTo(QV_ViewControl* other) { (void)other; }
    virtual void deleteControl() { pushEditUndo("delete control", 4, false, false); }
    virtual void setDisposeFlag(bool on, bool withSiblings);
    virtual void setPartner(QV_ViewControl* partner) { partner_ = partner; }
    virtual QV_ViewControl* getPartner() const { return partner_; }
    // Text inputs clear their text on "empty string replace".
    virtual void textCommand(const char* command) { (void)command; }
    virtual void findControlsByType(const char* typeName, std::vector<QV_ViewControl*>& out);
    // Locks or unlocks the lockable parameters of every port, logging the ports it cannot lock.
    virtual void setLocked(bool lock);
    // Builds the edit menu; with open it also starts the popup with the control's name as title and shows it.
    virtual bool performEditMenu(vecT<float> point, bool open);
    // Overrides add entries to an edit menu built with the menu model.
    virtual void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
        (void)menu;
        (void)point;
        (void)flags;
    }
    virtual void addLockAndLearnItems(int menu);
    virtual void addMIDIandLockItems(QV_Menu::Menu* menu);

    // --- Layout marking. The edit paths that create a child through the edit menu (command code 1) or record an
    // edit undo step of kind 0 or 1 (bounds) or 4 (delete) call this on the control before they act. Layout
    // containers mark themselves for a new layout pass; every other control ignores it.
    virtual void markNeedsLayout() {}

    // --- GUI script lines.
    virtual void outputControlTree(FILE* file);
    // The CONTROL line with the slot and PARAMETER lines.
    virtual void outputControl(FILE* file);
    virtual void outputPropertiesTree(FILE* file);
    // The prototype, LISTENER and typed-property lines.
    virtual void outputProperties(FILE* file);
    // Applies one PROPERTY line of a GUI script; overrides handle their own keys and call the base.
    virtual void setProperty(const char* name, int32_t id, const char* value);
    // Applies one PARAMETER line; valueString is null when the line has none.
    virtual void connectParameter(const char* port, const char* module, const char* parameter,
                                  const char* valueString);
    virtual uint32_t getMouseDownModifiers() const { return mouseDownModifiers_; }
    // Buttons, displays, control links, direction pads and snapshot dials answer true.
    virtual bool hasClickAction() const { return false; }

    // --- Preferences and handlers.
    virtual void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) { (void)out; }
    virtual void preferenceChanged(const char* name, void* value);
    virtual void registerPreferences(bool withSiblings, std::vector<const QV_PreferenceDescriptor*>& registered);
    virtual bool handlesPreference(const char* name);
    virtual void unregisterPreferences(bool withSiblings, std::vector<const QV_PreferenceDescriptor*>& registered);
    virtual void preferencesReloaded() {}
    // Removes the preference listeners of the control and its subtree (with recursive, the siblings' too).
    virtual void unregisterPreferenceListeners(bool recursive);
    void notifyPreferenceChanged(const char* key, const char* value) override;
    // Replaces the handler of the same key or appends one; a handler without a callable is refused.
    void addMsgHandlerById(int32_t message, QV_ControlHandler handler);
    void addMsgHandlerByName(const char* name, QV_ControlHandler handler);
    virtual void selectionMessage(QV_ViewControl* target, uint32_t type, int32_t argument, void* data);

    // --- Small state.
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    int32_t getDrawLayer() const { return drawLayer_; }
    virtual void setDrawLayer(int32_t layer) { drawLayer_ = layer; }
    int32_t getRedrawCount() const { return redrawCount_; }
    void setTypeKey(const void* key) { typeKey_ = key; }
    const void* getTypeKey() const { return typeKey_; }
    // The tree links as controls. Only controls are linked into a control's tree (addControl takes nothing
    // else), and the searches walk thousands of links, so no checked cast is paid for here.
    QV_ViewControl* getParentControl() const { return static_cast<QV_ViewControl*>(parent); }
    QV_ViewControl* getFirstChildControl() const { return static_cast<QV_ViewControl*>(firstChild); }
    QV_ViewControl* getNextControl() const { return static_cast<QV_ViewControl*>(next); }
    QV_ViewControl* getPreviousControl() const { return static_cast<QV_ViewControl*>(prev); }
    // Whether the control is part of this control's editor now (a pointer kept across edits is checked before
    // use); only addresses are compared, so a control already deleted may be asked about.
    bool isInEditorTree(const QV_ViewControl* control) const;
    QV_ViewControl* getNextInTimerChain() const { return nextInTimerChain_; }
    void setNextInTimerChain(QV_ViewControl* control) { nextInTimerChain_ = control; }
    QV_ViewControl* getNextInDisplayChain() const { return nextInDisplayChain_; }
    void setNextInDisplayChain(QV_ViewControl* control) { nextInDisplayChain_ = control; }
    void setNextSelected(QV_ViewControl* control) { nextSelected_ = control; }
    QV_ParameterInfo** getMenuParameters() { return menuParameters_; }

    // --- Edit menu, menu commands and parameter context menus (QV_ViewControl_EditMenu.cpp,
    // QV_ViewControl_MenuCommands.cpp, QV_ParameterContextMenus.cpp).
    static constexpr int kEditMenuKind = 0x7FFFFFFF;
    // The parameter styles the port accepts, in descriptor order.
    static void getAcceptedTypes(const QV_PortDescriptor* port, std::vector<int>& out);
    static bool isLearnable(const QV_ParameterInfo* parameter);
    static bool isLockable(const QV_ParameterInfo* parameter);
    static bool isMetaAssignable(const QV_ParameterInfo* parameter);
    // `owner` is the control the lock and raster actions work on.
    static void addMIDIandLockMenu(QV_Menu::Menu* menu, QV_ControlHost* host, QV_ViewControl* owner,
                                   QV_ParameterInfo** list, int count);
    static void addLockAndLearnMenu(int menu, QV_ControlHost* host, QV_ParameterInfo** list, int count);
    void addMidiLearnItems(int menu);
    static void addMidiLearnMenuItems(int menu, QV_ControlHost* host, QV_ParameterInfo** list, int count);
    void addMetaAssignMenu(QV_Menu::Menu* menu);
    void addAssignToMenu(int menu);
    // Lists the containers of more than one layer (the panes); the chosen one goes into *target.
    void addAttachPaneMenu(QV_Menu::Menu* menu, QV_ViewControl** target);
    void addValueToStringEditMenu(QV_Menu::Menu* menu);
    void addValueToStringChoices(int port, const std::string& title, int noneCode);
    void addGraphicsMenu(QV_Menu::Menu* menu, std::function<void(QV_Graphic*)> onSelect, QV_Graphic* current,
                         bool enabled);

    // --- What the view manager's input dispatch and commands ask of a control.
    // The control this one was cloned from in edit mode; null when it was not cloned.
    QV_ViewControl* getCloneSource() const { return cloneSource_; }
    void setCloneSource(QV_ViewControl* source) { cloneSource_ = source; }
    // Visible and on the layer of the mask (layer 1: bit 0).
    bool isVisibleInLayer(uint32_t layerMask) const { return visible_ && (layerMask_ & layerMask) != 0; }
    QV_Rect getRect() const { return bounds_; }

    // --- Input chains, modulation drops and tree helpers.
    // Links every control of the walk (the control, its subtree, its following siblings) that wants the timer and
    // is not in edit mode; `link` is the link to fill, answered advanced past the last control linked.
    QV_ViewControl** collectTimerChain(QV_ViewControl** link);
    // The same for the controls of the display chain (flag bit 23), in edit mode too.
    QV_ViewControl** collectDisplayChain(QV_ViewControl** link);
    // One view-timer tick: `timer` of every control of the chain that starts here.
    void runTimerChain();
    // The position of the source among the view interface's modulators; -1 when unknown.
    int findModSourceIndex(const char* sourceName, const QV_ModSourceRecord* source);
    // The first port parameter with the flag that allows the source; null when none or the source is unknown.
    QV_ParameterInfo* findModDropParameter(uint32_t flag, const char* sourceName, const QV_ModSourceRecord* source);
    // The nearest enclosing "Rack"; null when an ancestor of no type comes first or there is none.
    QV_ViewControl* findParentRack();
    std::string localize(const std::string& key);
    std::string_view localizeView(const std::string& key);
    // Lays out a collapsible inspector section: the list holds `rows` rows of 20 points below its rider.
    void layoutInspectorRider(const char* riderName, const char* listName, int rows);
    // What an inspector row shows of the inspected control: one slot (index -1: nothing), a property or its name.
    enum class InspectKind : int32_t { Colour = 0, Graphic = 1, Port = 2, Property = 3, Name = 4 };
    // Inspector rows override this; the base shows nothing.
    virtual void inspect(InspectKind kind, QV_ViewControl* inspected, int index) {
        (void)kind;
        (void)inspected;
        (void)index;
    }
    // The text typed into a control so far, shared by every control of the process.
    static const char* getTypedEntry();
    // Ends a typed entry: the next key starts a new one.
    static void clearTypedEntry();

    // The editor that holds the control; null for a control built without one.
    QV_ControlHost* getHost() const { return host_; }
    // The editor that holds the control, or the detached host, which answers as an editor that has nothing.
    QV_ControlHost& controlHost() const { return host_ ? *host_ : QV_ControlHost::detached(); }
    // The engine's record of the module that owns the port's parameter; null without one.
    const void* moduleOfPort(int port);
    // Whether the control has the key focus while keyboard control is switched on.
    bool hasKeyboardFocus() const;
    // Whether the control is in the editor's overlay list.
    bool isOverlay() const;
    // The control's edit-mode popup: begun, with the control's name as first entry, only when it is to be shown
    // (open); null without an editor. The caller adds the entries and, when open, shows it.
    QV_IMenuBuilder* beginEditMenu(vecT<float> point, bool open);

protected:
    QV_ControlHost* host_ = nullptr;

    // Begins or ends the host gesture around a user's change of the parameter.
    void beginParameterGesture(const QV_ParameterInfo& parameter, bool begin);
    void endAutomatableGestures();
    // Info-display record 1: the control's bounds.
    void postBoundsInfo();
    // Adds an undo record of the parameter's value to the editor's open step.
    void addParameterUndo(const char* stepName, QV_ParameterInfo* parameter);
    // Key handling: one "Change Parameter" step per open step, the new value, and the value kinds.
    void addKeyUndoOnce();
    void setKeyValue(float value);
    bool handleSelectorKey(int character, uint32_t modifiers);
    bool handleNamedValueKey(int character, uint32_t modifiers, const std::vector<std::string>& names);
    bool handleAllowedValueStep(int character);
    bool handleNumericKey(int character, uint32_t modifiers);
    bool stepKeyValue(bool up, uint32_t modifiers);
    void showTypedEntry(const char* label, const char* text);
    // Inspector: the control of that name in the editor's tree; the rows of one slot kind, answering how many show.
    QV_ViewControl* findInspectorControl(const char* name);
    int fillInspectorRows(const char* rowFormat, const char* labelFormat, InspectKind kind, int rows, int count);
    void fillInspectorProperties();

protected:
    // Whether the point lies inside the bounds, edges included.
    bool containsPoint(vecT<float> point) const;
    // Whether two rectangles share a point, edges included.
    static bool rectsMeet(const QV_Rect& a, const QV_Rect& b);
    // The edit-mode frame, its handles and the control's name.
    void drawEditFrame(QV_Context* context);
    // The port record; null (and nothing logged) when the index is out of range.
    QV_ParameterPort* portAt(int port) const;
    // True when the calling thread may change the control now; false after the value was handed to the GUI thread.
    bool takeValueOnThisThread(QV_ParameterPort& port, const void* value);
    void applyParameterValue(int port, const void* value);
    void paintSubtree(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays);
    bool handleBuiltInMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data);
    void finishRename(const char* newName);
    void rebaseModule(int32_t newBase, int32_t offset);
    // Data of the search message: the number of the listener port's submenu, where the answer goes.
    void searchPortProvider(QV_ViewControl* sender, int listenerPort, int parentMenu);
    void addToViewManMenu(int menu, int code, bool checked);
    // Fills menuParameters_ with the parameters of the first ports; answers how many entries it filled.
    int gatherPortParameters();
    // The parts of the edit menu, in the order performEditMenu adds them.
    void addCreateControlMenu(QV_IMenuBuilder* menus);
    void addParametersMenu(QV_IMenuBuilder* menus);
    void addListenersMenu(QV_IMenuBuilder* menus);
    void addGraphicsSlotsMenu(QV_IMenuBuilder* menus);
    void addColoursMenu(QV_IMenuBuilder* menus);
    void addLayerMenus(QV_IMenuBuilder* menus);
    void addArrangeItems(QV_IMenuBuilder* menus);
    bool performContextCommand(int code, int index, QV_MenuItemRecord* item);
    bool performEditCommand(vecT<float> point, int code, int index, QV_MenuItemRecord* item);
    void resizeWithUndo(const char* stepName, float width, float height);
    // Assigns the port's parameter to the meta parameter; false, logged, when the port has none.
    bool assignPortToMeta(int port, int meta);
    // "MouseWheel Raster" of domain "All": "YES" becomes "NO", anything else "YES".
    static void toggleWheelRaster(QV_ControlHost* host);
    // Every meta parameter for every port whose parameter may be assigned, with whether it holds that parameter.
    void forEachMetaChoice(const std::function<void(int port, int meta, const char* name, bool checked,
                                                    bool firstOfPort)>& visit);
    const char* preferenceDomain(const QV_PreferenceDescriptor& descriptor) const;
    const QV_ControlHandlerRecord* findHandler(int32_t message) const;
    const QV_ControlHandlerRecord* findHandler(const char* name) const;
    void addHandler(QV_ControlHandlerRecord record);

    // What hit testing and the drawing pass read of every control comes first, close to the tree links.
    QV_Rect bounds_;
    uint32_t editMode_ = kEditable;
    int32_t hitPriority_ = 0;
    int32_t redrawCount_ = 0;
    uint32_t layerMask_ = kAllLayers;
    uint8_t layerCount_ = 0;
    uint8_t currentLayer_ = 0;
    uint8_t keyPort_ = 0;
    bool hoverDrawn_ = false;
    bool mouseActive_ = false;
    bool wheelActive_ = false;
    bool inDoubleClick_ = false;
    bool takesWheel_ = false;
    bool visible_ = false;
    bool timerRunning_ = false;
    int32_t timerSlot_ = -1;
    bool container_ = false;  // set by container constructors before initControl
    QV_ViewControl* nextInTimerChain_ = nullptr;
    QV_ViewControl* nextInDisplayChain_ = nullptr;
    vecT<float> mouseDownPoint_{};
    uint32_t mouseDownModifiers_ = 0;
    const SlotName* graphicNames_ = nullptr;
    std::vector<QV_Graphic*> graphics_;
    const SlotName* colourNames_ = nullptr;
    std::vector<QV_Colour*> colours_;
    std::unique_ptr<QV_ParameterPort[]> ports_;
    std::vector<std::unique_ptr<QV_ListenerRecord>> listeners_;
    const QV_PortDescriptor* listenerDescriptors_ = nullptr;
    uint8_t numGraphics_ = 0;
    uint8_t numColours_ = 0;
    uint8_t numPorts_ = 0;
    uint8_t numListenerPorts_ = 0;
    QV_ViewControl* nextSelected_ = nullptr;
    QV_Rect dragStartBounds_;
    const void* typeKey_ = nullptr;
    QV_ViewControl* partner_ = nullptr;
    QV_ParameterInfo* menuParameters_[kMenuParameters] = {};
    bool enabled_ = true;
    std::vector<QV_ControlHandlerRecord> handlers_;
    int32_t drawLayer_ = 0;
    // Set when destruction begins: values still queued for the control are dropped.
    bool beingDestroyed_ = false;
    QV_ViewControl* cloneSource_ = nullptr;  // input dispatch: see getCloneSource
};
