/*
 * Supplies the do-nothing end of every call a control can make through its host, so control code
 * runs the same path with or without an editor. The setters here discard their arguments and the
 * class declares no data of its own, so a getter answers the same after a matching setter as
 * before it. The non-virtual members of QV_ControlHost run on top of these overrides and turn
 * their nulls into empty names, lists and texts. Callers that use the virtual calls directly have
 * to expect the nulls themselves.
 */
#pragma once
// The control host of a control without an editor: it answers every question as an editor that has nothing would
// (null, false, zero or empty; the GUI scale 1; a point unchanged by localToGlobal; no overlay; the GUI thread
// and a screen every editor fits; a preset database that may not be used) and does nothing asked of it, except
// that an undo record given to it is deleted. It is its own editorCommands() and its own door of every topic
// (preferences, undo steps, timers, drawing resources), each answering the same way.
// QV_ControlHost::detached() is the one shared instance, which QV_ViewControl::controlHost() answers while the
// control has no editor; the control tests' fake host builds on it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Host/QV_EditorCommands.h"

// No pure virtual may be left open here, because detached() creates an instance from a subclass
// with an empty body. A pure virtual added to one of the bases therefore needs an override in this
// class, or that subclass no longer compiles.
class QV_DetachedControlHost : public QV_ControlHost,
                               public QV_EditorCommands,
                               public QV_EditorPreferences,
                               public QV_EditorUndo,
                               public QV_EditorTimers,
                               public QV_DrawingResources {
public:
    // This and the four doors below hand out base parts of this same object, so the references
    // last as long as the host does. A derived host can change one answer of a topic by overriding
    // that method alone, as the calls through the door come back to it.
    QV_EditorCommands& editorCommands() override { return *this; }
    QV_EditorPreferences& preferences() override { return *this; }
    QV_EditorUndo& undoSteps() override { return *this; }
    QV_EditorTimers& timers() override { return *this; }
    QV_DrawingResources& drawingResources() override { return *this; }
    // The answer is the caller's own string, not a copy, so it must not be used after the key
    // passed in is gone.
    const std::string& getLocaleString(const std::string& key) override { return key; }
    QV_Object* getRootControl() override { return nullptr; }
    int32_t nextUniqueId() override { return 0; }
    QV_InfoDisplayRecord* getInfoDisplayRecord(int) override { return nullptr; }
    void postInfoDisplayRecord(int, bool) override {}
    // With null here createValueNameList answers null too, and there is no allocation for its
    // caller to free.
    QV_View_Interface* getViewInterface() override { return nullptr; }
    void deliverParameterValue(QV_ViewControl*, int, const void*) override {}
    void showPortValueHint(QV_ViewControl*, int, void*) override {}
    bool showsHandles() override { return false; }
    QV_ViewControl* getRootViewControl() const override { return nullptr; }
    QV_ViewControl* getEditRoot() override { return nullptr; }
    // False makes isPlainFocusFrameShown answer false before it looks at the holds. Holds are
    // still counted for this host, so they need releasing as on any other.
    bool showsKeyFocusFrame() override { return false; }
    QV_ViewControl* getHoverControl() override { return nullptr; }
    void setMouseControl(QV_ViewControl*, bool) override {}
    QV_ViewControl* getMouseControl() const override { return nullptr; }
    void setHintText(const char*, QV_ViewControl*) override {}
    void setHoverControl(QV_ViewControl*) override {}
    // Returns at once with its own answer code, so a caller has to handle that code apart from the
    // buttons a user could have pressed.
    int runModalAlert(const AlertRequest&) override { return QV_Alerts::kNoAnswer; }
    // The DialogAnswer is dropped unused, so work that has to happen in any case cannot wait for
    // it.
    void runDialog(const std::string&, const std::map<std::string, std::string>&, DialogAnswer) override {}
    // Null makes productName, pluginTitle and versionModule answer an empty string rather than
    // null.
    const QV_ProcessDescription* getProcessDescription() const override { return nullptr; }
    QV_PresetEngine* getPresetEngine() override { return nullptr; }
    void requestControlRefresh() override {}
    void handlePresetNameChanged() override {}
    void setPresetDatabaseReady() override {}
    // No value at all, which a caller can tell apart from a folder whose path is empty.
    std::optional<std::string> getEditorFolder(unsigned) override { return std::nullopt; }
    bool isWritingStyle() const override { return false; }
    bool isEditorEnabled() override { return false; }
    void showDialog(const std::string&, const std::map<std::string, std::string>&) override {}
    uint64_t getMouseDownCount() const override { return 0; }
    QV_IMenuBuilder* getMenuBuilder() override { return nullptr; }
    std::optional<std::string> getPath(int32_t) override { return std::nullopt; }
    void resetMidiLearn() override {}
    bool isKeyControlOn() override { return false; }
    QV_NamedEntryRegistry::Entry* findNamedValueList(const char*) override { return nullptr; }
    bool isBeingDeleted() const override { return false; }
    int sendToControls(uint32_t, uint32_t, int32_t, void*) override { return 0; }
    void receiveCom(const char*, const char*) override {}
    void scheduleModulationRefresh(bool, int32_t) override {}
    void setLedValue(float) override {}
    void selectPage(const char*, QV_ViewControl*) override {}
    void clearMidiLearnTargets() override {}
    void requestInterfaceResync() override {}
    vecT<float> localToGlobal(vecT<float> point) const override { return point; }
    QV_ValueToString::Converter* findValueToString(const char*) override { return nullptr; }
    bool fitsScreen(float, float) override { return true; }
    void invalidateRect(const QV_Rect&) override {}
    bool overlaysNeedRedraw(const QV_Rect&) override { return false; }
    int32_t getOverlayIndex(const QV_ViewControl*) override { return 0; }
    void redrawRegion(const QV_Rect*) override {}
    void addOverlay(QV_ViewControl*, bool, bool) override {}
    bool removeOverlay(QV_ViewControl*) override { return false; }
    // Negative, so it cannot be mistaken for a position in a list, as zero could.
    int32_t findOverlay(const QV_ViewControl*) const override { return -1; }
    vecT<float> snapPoint(vecT<float>) override { return {}; }
    QV_ViewControl* getRenameTarget() const override { return nullptr; }
    void setRenameTarget(QV_ViewControl*, const char*) override {}
    // Null and not an empty string, unlike the product names, so it has to be checked before it is
    // read as text.
    const char* getRenameOldName() const override { return nullptr; }
    void beginMenu(QV_ViewControl*, const vecT<float>*, int32_t) override {}
    // addMenuEntry ends here as well: its pointer, widened to 64 bits, is neither kept nor freed,
    // and the entry's number comes back as 0.
    int32_t addMenuItem(int32_t, int32_t, const char*, QV_Graphic*, uint32_t, uint64_t) override { return 0; }
    int32_t beginSubMenu(int32_t, const char*, QV_Graphic*, bool) override { return 0; }
    // On the shared instance runMenuModel stops before this call. A derived host is not that
    // instance, so isDetached() is false for it; unless it overrides this method, runMenuModel
    // does nothing there and still answers true.
    void addMenuModel(QV_Menu::Menu*, int32_t) override {}
    void openMenu(const vecT<float>*, int32_t, QV_Menu::Menu*) override {}
    int32_t showMenu(int32_t) override { return 0; }
    void addGraphicsMenu(int32_t, int32_t) override {}
    void openTextEditor() override {}
    // The buffer is neither read nor written, so it keeps the text the caller put there.
    void startTextInput(QV_ViewControl*, int32_t, char*, uint64_t, bool) override {}
    void startTextInputInplace(QV_ViewControl*, int32_t, char*, uint64_t) override {}
    QV::Animation::Manager* getAnimationManager() const override { return nullptr; }
    QV_ViewControl* createControl(const char*, QV_Rect*) override { return nullptr; }
    QV_View_ControlsRegistrar* getControlsRegistrar() const override { return nullptr; }
    QV_ViewControl* getSelection() override { return nullptr; }
    void setSelection(QV_ViewControl*) override {}
    void selectControl(QV_ViewControl*, bool) override {}
    void resetHover() override {}
    int32_t getObjectInstance() const override { return 0; }
    void createParameterControls(QV_ViewControl*, int32_t) override {}
    void registerControl(QV_ViewControl*, QV_ViewControl*) override {}
    int32_t getTypeExtraSize(const void*) override { return 0; }
    bool getEditMode() override { return false; }
    void setTemplateControl(QV_ViewControl*) override {}
    QV_ViewControl* getTemplateControl() const override { return nullptr; }
    // registeredObjects takes null as no registry and returns its empty list without entering the
    // loop.
    QV_ObjectRegistry* getObjectRegistry() const override { return nullptr; }
    void setObjectInstance(int32_t) override {}
    bool isOptimisedSave() const override { return false; }
    bool isMouseControlFromPointer() const override { return false; }
    void setWheelControl(QV_ViewControl*) override {}
    void addLayoutClient(QV_Layout::PassClient*) override {}
    void removeLayoutClient(QV_Layout::PassClient*) override {}
    int32_t getCloneMode() const override { return 0; }
    bool isKeepingParameters() const override { return false; }
    bool isValueHintSuppressed() override { return false; }
    bool isInfoRecordUnderPointer(int) override { return false; }
    QV_DragDrop::Session* startDragFromControl(QV_ViewControl*, vecT<float>) override { return nullptr; }
    QV_ModifierKey::StateRecord* getModifierKeys() override { return nullptr; }
    bool useTwoDimensionalWheeling() override { return false; }
    void setMouseHidingSuppressed(bool) override {}
    bool isScrollHorizontalInverted() override { return false; }
    // The deltas stay as they came, so normalizedWheelSteps(2.7f, -1.2f) gives 2 and -1, and
    // isWheelInverted answers false. The method is public in this class but protected in
    // QV_ControlHost, so a control holding the interface still cannot call it.
    bool normalizeWheelDirection(int32_t*, int32_t*) override { return false; }
    QV_Cursor* setCursor(QV_Cursor*) override { return nullptr; }
    // The record is not moved from, although it arrives as an rvalue; the caller's object keeps
    // its content.
    QV_Cursor* addCursor(QV_Cursor&&) override { return nullptr; }
    QV_Cursor* getCursor(const std::string&) override { return nullptr; }
    void setCursorByName(const std::string&) override {}
    std::vector<std::string> getCursorNames() const override { return {}; }
    vecT<float> getMousePosition() const override { return {}; }
    uint32_t getLastModifiers() const override { return 0; }
    int32_t getEffectiveMouseHideMode(int32_t) override { return 0; }
    void setMouseHideMode(int32_t) override {}
    void selectMidiLearnTarget(int32_t) override {}
    void addMidiLearnTarget(int32_t) override {}
    void unlearnMidiTarget(int32_t) override {}
    void setMidiLearnTarget(int32_t) override {}
    bool isMidiLearnTarget(int32_t) const override { return false; }
    bool hasMidiAssignment(int32_t) override { return false; }
    bool hasMidiLearnPane() override { return false; }
    QV_ParameterInfo* getRecentParameter(int32_t) const override { return nullptr; }
    ModulePresetList* findPresetList(const char*) override { return nullptr; }
    // True is the refusing answer here, as the question is whether the database is blocked. False
    // would tell a control that it may go ahead.
    bool isPresetDatabaseBlocked() override { return true; }
    // An empty session makes copySelectedPresets skip the copying, but not change its result: with
    // presets selected and the library ready it still answers true.
    std::shared_ptr<QV::Copy::Session> createCopySession() override { return {}; }
    // pasteText turns the empty session into no text, and pasteIntoSelectedFolder leaves the list
    // as it is.
    std::shared_ptr<QV::Paste::Session> createPasteSession() override { return {}; }
    // The text is dropped, so a pasteText on this host afterwards does not bring it back.
    void copyText(const std::string&) override {}

    // --- The editor's commands: none changes anything.
    void redrawAll() override {}
    void dispatchCommand(uint32_t, const char*) override {}
    void loadMidiAssignFile() override {}
    bool selectAndInstallSoundset() override { return false; }
    void chooseEditorSize(int32_t, SizeKept) override {}
    void chooseTheme(int32_t) override {}
    void makeDefaultSkin() override {}
    // Text antialiasing is on while no preference says otherwise, and none is stored here.
    bool isTextAntialiasingOn() override { return true; }
    // Passing false has no lasting effect: isTextAntialiasingOn goes on answering true.
    void setTextAntialiasing(bool) override {}
    void setGraphicsGamma(int32_t) override {}
    QV_ThemeRecord* getTheme(int32_t) override { return nullptr; }
    QV_ThemeRecord* findCurrentTheme() override { return nullptr; }
    void injectSetup(int32_t, const char*) override {}
    void saveScriptPart(QV_ViewControl*) override {}

    // --- Preferences: none stored.
    const char* getPreferenceValue(const char*, const char*, int) override { return nullptr; }
    // Nothing is written, so getPreferenceValue still answers null afterwards and the caller needs
    // a default of its own.
    void setPreferenceValue(const char*, const char*, const char*, int, int, bool) override {}
    QV_PreferencesView* getPreferencesView() override { return nullptr; }
    int32_t getConvertUnitsMode() override { return 0; }
    // The listener is not remembered, so it hears of no change from here and no pointer to it is
    // left behind when it goes.
    void registerPreferenceListener(const char*, const char*, int, QV_View_IPreferenceListener*) override {}
    void unregisterPreferenceListener(const char*, const char*, int, QV_View_IPreferenceListener*) override {}
    void setPreferenceGUIInfo(const char*, const char*, int, const void*) override {}
    // The fifth argument tells this overload from the one above. The table of 32-byte names is not
    // read or kept.
    void setPreferenceGUIInfo(const char*, const char*, int, const char (*)[32], int32_t) override {}
    void setPreferenceValueWithoutListeners(const char*, const char*, const char*, int, int, bool) override {}

    // --- Undo: nothing recorded.
    void addUndoObject(QV_UndoObject* record) override;
    // Unlike addUndoObject, this deletes nothing: the parameter is only named by the call and is
    // left untouched.
    void addParameterUndo(const char*, QV_ParameterInfo*) override {}
    void setWheelUndoOpen(bool) override {}
    bool isWheelUndoOpen() const override { return false; }
    bool isUndoStepOpen() const override { return false; }
    // Opening a step here does not show in isUndoStepOpen, which stays false, so code must not
    // wait for it to turn true.
    void setUndoStepOpen(bool) override {}
    void addStateUndo(const char*, QV_Object*) override {}
    bool isRecordingUndo() override { return false; }
    void closeUndoStep() override {}

    // --- Timers: nothing ticks.
    bool isGuiThread() const override { return true; }
    // The client is not stored, so it gets no tick from this host, and removing it later is
    // harmless.
    void addTimerClient(QV_TimerClient*) override {}
    void removeTimerClient(QV_TimerClient*) override {}
    // The function is destroyed uncalled when the call ends. Whatever it captured by value goes
    // with it, but a raw pointer that only its body would have freed is not released.
    void runOnNextTick(std::function<void(QV_EditorServices&)>, uint64_t) override {}
    // False goes with an empty drainParameterPortExecs: the port is not queued, so a later drain
    // will not run it.
    bool addParameterPortExec(QV_ParameterPort*) override { return false; }
    void drainParameterPortExecs() override {}
    void updateTimerChain() override {}
    void scheduleTimerChainUpdate() override {}
    bool setTimerDue(QV_ViewControl*, uint32_t) override { return false; }
    uint64_t getTimerRun() const override { return 0; }
    void updateDisplayChain() override {}
    void runTickNow() override {}

    // --- Drawing resources: none.
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    QV_Colour* findColour(const char*) override { return nullptr; }
    int32_t getGraphicsGamma() override { return 0; }
    // One and not zero, since a scale is a factor: 120 units times 1 stay 120, while 0 would
    // collapse every size and break a division by it.
    float getGUIScale() override { return 1.0f; }
    // The graphic is neither kept nor deleted, so findGraphic does not find it afterwards.
    void addGraphic(QV_Graphic*) override {}
    void addColour(QV_Colour*) override {}
    bool usesDefaultGraphics() override { return false; }
    int getGraphicsFolderCount() override { return 0; }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    QV_Context* getDrawContext() override { return nullptr; }
    int32_t getCurrentThemeIndex() override { return 0; }
    QV_Graphic* getGraphicsRoot() override { return nullptr; }
    QV_Colour* getLastChosenColour() const override { return nullptr; }
    void setLastChosenColour(QV_Colour*) override {}
    QV_Graphic* getLastChosenGraphic() const override { return nullptr; }
    void setLastChosenGraphic(QV_Graphic*) override {}
    // With getGraphicsFolderCount at 0, a loop over the folders ends before it asks for a name; a
    // direct call gets an empty string for any index.
    std::string getGraphicsFolderName(int) override { return {}; }
    // False with the pointer left alone: the colour is neither stored nor deleted here.
    bool adoptColour(QV_Colour*) override { return false; }
    QV_Graphic* lastShownShape() override { return nullptr; }
    void setLastShownShape(QV_Graphic*) override {}

protected:
    // Protected, so a host of this kind exists only as part of a derived class, such as the local
    // one inside detached().
    QV_DetachedControlHost() = default;
    // Outside code cannot delete a host through a pointer to this class; its lifetime is settled
    // where the derived object is made.
    ~QV_DetachedControlHost() = default;
};
