/*
 * Lets a control be driven and watched without an editor around it. A control's calls end in one
 * of three ways: they are recorded in public members that the test reads, kept in private fields
 * that a matching getter returns, or dropped with a fixed answer. The setters of the third kind
 * have no effect on later answers, so a test that needs such a value back cannot get it from this
 * host. A test usually sets the root control first, acts on its controls and then looks at the
 * recorded members, emptying them itself between actions.
 */
#pragma once
// A control host without a view manager, for tests of controls: numbers its objects, keeps the colours and
// graphics it is given, the undo steps, the hint text, the mouse hiding mode and the rectangles it is asked to
// redraw and the menus it shows, shows the info display records, registers controls with an object host of its own (so that their
// broadcasts reach each other), hands controls the menu builder and the process description the test gives it,
// and passes values between its engine (a view interface the test gives it) and the bound controls as the view
// manager does. Every other question is answered as by an editor that has nothing: null, false, zero or empty.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_View/Controls/Base/QV_ControlHost.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

// The engine, the root, hover and mouse controls and the menu builder are plain pointers that the
// host does not own. They have to stay alive for as long as the host may still answer with them.
// Undo records, colours, graphics and the object host are owned and go with it.
class FakeControlHost final : public QV_ControlHost {
public:
    // The engine gets the host at once, as a view manager gives itself to its view interface when it starts.
    explicit FakeControlHost(QV_View_Interface* engine = nullptr);
    // Defined outside the class, so the types held by the unique_ptr members need to be complete
    // there and not in each test that includes this header.
    ~FakeControlHost();
    // The engine and the controls know the host by its address, and it owns its records, so a copy
    // would be a second host that none of them uses.
    FakeControlHost(const FakeControlHost&) = delete;
    FakeControlHost& operator=(const FakeControlHost&) = delete;

    // The top of the control tree, which the host does not own.
    void setRootControl(QV_ViewControl* root) { root_ = root; }
    // Points into the host's own buffer, so the next hint shows through the same pointer; copy the
    // text to compare two hints.
    const char* getHintText() const { return hintText_; }

    // Holds the records in the order they came, and clearing it destroys them. The host does not
    // commit, undo or redo them: closeUndoStep() does nothing, so the test makes those calls
    // itself.
    std::vector<std::unique_ptr<QV_UndoObject>> steps;
    // One entry for each invalidateRect() call, neither merged nor clipped: the same rectangle
    // sent twice gives two entries. redrawAll() and redrawRegion() leave no entry.
    std::vector<QV_Rect> invalidated;
    // Owned by the test; while it is null, getMenuBuilder() answers null.
    QV_IMenuBuilder* menuBuilder = nullptr;
    int menusShown = 0;

    // Returns the reference it was given, so the result lives no longer than the caller's key. A
    // key made as a temporary must not be used after the statement.
    const std::string& getLocaleString(const std::string& key) override { return key; }
    QV_Object* getRootControl() override;
    QV_Graphic* findGraphic(const char* name) override;
    // Counts 0, 1, 2 and so on for one host. A second host begins at 0 again, so the numbers are
    // not unique across hosts.
    int32_t nextUniqueId() override { return nextNumber_++; }
    QV_Colour* findColour(const char* name) override;
    int32_t getGraphicsGamma() override { return 2; }
    float getGUIScale() override { return 1.0f; }
    QV_InfoDisplayRecord* getInfoDisplayRecord(int index) override;
    void postInfoDisplayRecord(int index, bool active) override;
    QV_View_Interface* getViewInterface() override { return engine_; }
    // Takes ownership of the plain pointer, so the caller must not delete it. A null record would
    // become an empty entry, which a loop calling commit() on each step would trip over.
    void addUndoObject(QV_UndoObject* record) override { steps.emplace_back(record); }
    void deliverParameterValue(QV_ViewControl* control, int port, const void* value) override;
    void showPortValueHint(QV_ViewControl* control, int port, void* value) override;
    void addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) override;
    void addGraphic(QV_Graphic* graphic) override;
    void addColour(QV_Colour* colour) override;
    bool showsHandles() override { return true; }
    bool usesDefaultGraphics() override { return true; }
    int getGraphicsFolderCount() override { return 10; }
    // A view of the caller's key, with the same limit on its lifetime as getLocaleString().
    std::string_view getLocaleStringView(const std::string& key) override { return key; }
    // This flag and the one for an open undo step are stored separately: setting one leaves the
    // other alone, and isRecordingUndo() stays false whatever they say.
    void setWheelUndoOpen(bool open) override { wheelUndoOpen_ = open; }
    bool isWheelUndoOpen() const override { return wheelUndoOpen_; }
    bool isUndoStepOpen() const override { return undoStepOpen_; }
    void setUndoStepOpen(bool open) override { undoStepOpen_ = open; }
    QV_ViewControl* getRootViewControl() const override { return root_; }
    // The edit root is the root itself, so a control looking for either ends at the same place.
    QV_ViewControl* getEditRoot() override { return root_; }
    bool showsKeyFocusFrame() override { return true; }
    QV_ViewControl* getHoverControl() override { return hover_; }
    // The second argument is dropped, and isMouseControlFromPointer() answers false however the
    // control was set.
    void setMouseControl(QV_ViewControl* control, bool) override { mouse_ = control; }
    QV_ViewControl* getMouseControl() const override { return mouse_; }
    void setHintText(const char* text, QV_ViewControl*) override;
    // Passing null here is the way to clear the hover control, since resetHover() does nothing.
    void setHoverControl(QV_ViewControl* control) override { hover_ = control; }
    void setMouseHideMode(int32_t mode) override { mouseHideMode_ = mode; }
    // For the tests, not part of the interface. It returns what setMouseHideMode() stored, while
    // getEffectiveMouseHideMode() answers 0 regardless.
    int32_t getMouseHideMode() const { return mouseHideMode_; }
    void registerControl(QV_ViewControl* control, QV_ViewControl* parent) override;
    QV_ObjectHost* getObjectHost() const override { return objects_.get(); }
    bool isGuiThread() const override { return true; }

    int runModalAlert(const AlertRequest&) override { return 0; }
    // The answer function is dropped without a call, so whatever a control does after the user's
    // choice does not run.
    void runDialog(const std::string&, const std::map<std::string, std::string>&, DialogAnswer) override {}
    // A copy, as the view manager keeps it; without one the host describes no process.
    void setProcessDescription(const QV_ProcessDescription* description);
    // Null means that no process is described, which a zeroed record could not express; the
    // separate flag makes the difference. The pointer leads to the host's own copy, so it is valid
    // only as long as the host.
    const QV_ProcessDescription* getProcessDescription() const override {
        return describesProcess_ ? &processDescription_ : nullptr;
    }
    QV_PresetEngine* getPresetEngine() override { return nullptr; }
    // Dropped, so a change of state leaves nothing in `steps`; a test of such records has to build
    // them itself.
    void addStateUndo(const char*, QV_Object*) override {}
    void requestControlRefresh() override {}
    void handlePresetNameChanged() override {}
    void setPresetDatabaseReady() override {}
    const char* getPreferenceValue(const char*, const char*, int) override { return nullptr; }
    void setPreferenceValue(const char*, const char*, const char*, int, int, bool) override {}
    QV_PreferencesView* getPreferencesView() override { return nullptr; }
    // Clients are not kept and onTimer() does nothing, so a test has to tick a control directly.
    void addTimerClient(QV_TimerClient*) override {}
    void removeTimerClient(QV_TimerClient*) override {}
    // The function is destroyed without being run, so work that a control puts off to the next
    // tick does not happen.
    void runOnNextTick(std::function<void(QV_EditorServices&)>, uint64_t) override {}
    std::optional<std::string> getEditorFolder(unsigned) override { return std::nullopt; }
    bool isWritingStyle() const override { return false; }
    bool isEditorEnabled() override { return false; }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void showDialog(const std::string&, const std::map<std::string, std::string>&) override {}
    uint64_t getMouseDownCount() const override { return 0; }
    QV_IMenuBuilder* getMenuBuilder() override { return menuBuilder; }
    std::optional<std::string> getPath(int32_t) override { return std::nullopt; }
    void resetMidiLearn() override {}
    bool isKeyControlOn() override { return false; }
    QV_NamedEntryRegistry::Entry* findNamedValueList(const char*) override { return nullptr; }
    bool isBeingDeleted() const override { return false; }
    // Reaches no control and reports 0. Controls reach each other through the object host with
    // which registerControl() enters them.
    int sendToControls(uint32_t, uint32_t, int32_t, void*) override { return 0; }
    void receiveCom(const char*, const char*) override {}
    void scheduleModulationRefresh(bool, int32_t) override {}
    void setLedValue(float) override {}
    void selectPage(const char*, QV_ViewControl*) override {}
    void clearMidiLearnTargets() override {}
    void requestInterfaceResync() override {}
    QV_Context* getDrawContext() override { return nullptr; }
    // Ignored: after setGUIScale(3) the scale is still 1, and in the same way the gamma stays 2.
    void setGUIScale(float) override {}
    // Gives a default point whatever is passed in, so positions on the screen cannot be checked
    // with this host. The detached host, by contrast, returns the point unchanged.
    vecT<float> localToGlobal(vecT<float>) const override { return {}; }
    void redrawAll() override {}
    void setGraphicsGamma(int32_t) override {}
    QV_ThemeRecord* getTheme(int32_t) override { return nullptr; }
    QV_ThemeRecord* findCurrentTheme() override { return nullptr; }
    int32_t getCurrentThemeIndex() override { return 0; }
    QV_Graphic* getGraphicsRoot() override { return nullptr; }
    QV_ValueToString::Converter* findValueToString(const char*) override { return nullptr; }
    void requestTheme(int32_t) override {}
    bool fitsScreen(float, float) override { return true; }
    void makeDefaultSkin() override {}
    // Stores a copy, so the caller may reuse its rectangle at once.
    void invalidateRect(const QV_Rect& rect) override { invalidated.push_back(rect); }
    bool overlaysNeedRedraw(const QV_Rect&) override { return false; }
    int32_t getOverlayIndex(const QV_ViewControl*) override { return 0; }
    QV_Colour* getLastChosenColour() const override { return nullptr; }
    void setLastChosenColour(QV_Colour*) override {}
    QV_Graphic* getLastChosenGraphic() const override { return nullptr; }
    void setLastChosenGraphic(QV_Graphic*) override {}
    std::string getGraphicsFolderName(int) override { return {}; }
    void redrawRegion(const QV_Rect*) override {}
    void addOverlay(QV_ViewControl*, bool, bool) override {}
    bool removeOverlay(QV_ViewControl*) override { return false; }
    int32_t findOverlay(const QV_ViewControl*) const override { return 0; }
    // Returns a default point and not the one passed in, so a control that takes over the snapped
    // position loses its own.
    vecT<float> snapPoint(vecT<float>) override { return {}; }
    QV_ViewControl* getRenameTarget() const override { return nullptr; }
    void setRenameTarget(QV_ViewControl*, const char*) override {}
    const char* getRenameOldName() const override { return nullptr; }
    // Building a menu item by item leaves no trace: items are not stored and each is answered with
    // 0. Only showing the menu is counted.
    void beginMenu(QV_ViewControl*, const vecT<float>*, int32_t) override {}
    int32_t addMenuItem(int32_t, int32_t, const char*, QV_Graphic*, uint32_t, uint64_t) override { return 0; }
    int32_t beginSubMenu(int32_t, const char*, QV_Graphic*, bool) override { return 0; }
    void addMenuModel(QV_Menu::Menu*, int32_t) override {}
    // A menu of a model is shown at once, as by the view manager.
    void openMenu(const vecT<float>*, int32_t initial, QV_Menu::Menu*) override { showMenu(initial); }
    // Counts the menus and answers as a user who closes them.
    int32_t showMenu(int32_t) override {
        // openMenu() ends here too, so a menu counts once whichever way it is shown.
        ++menusShown;
        return 0;
    }
    void addGraphicsMenu(int32_t, int32_t) override {}
    void dispatchCommand(uint32_t, const char*) override {}
    void openTextEditor() override {}
    // The caller's buffer is left as it is, so a test of entered text has to write the text
    // itself.
    void startTextInput(QV_ViewControl*, int32_t, char*, uint64_t, bool) override {}
    void startTextInputInplace(QV_ViewControl*, int32_t, char*, uint64_t) override {}
    bool isRecordingUndo() override { return false; }
    void closeUndoStep() override {}
    QV::Animation::Manager* getAnimationManager() const override { return nullptr; }
    // Controls cannot be made by type name here; code that calls this gets null and a test has to
    // build its controls directly.
    QV_ViewControl* createControl(const char*, QV_Rect*) override { return nullptr; }
    QV_View_ControlsRegistrar* getControlsRegistrar() const override { return nullptr; }
    QV_ViewControl* getSelection() override { return nullptr; }
    void setSelection(QV_ViewControl*) override {}
    void selectControl(QV_ViewControl*, bool) override {}
    void resetHover() override {}
    void injectSetup(int32_t, const char*) override {}
    void saveScriptPart(QV_ViewControl*) override {}
    int32_t getObjectInstance() const override { return 0; }
    void createParameterControls(QV_ViewControl*, int32_t) override {}
    int32_t getTypeExtraSize(const void*) override { return 0; }
    bool getEditMode() override { return false; }
    void setTemplateControl(QV_ViewControl*) override {}
    QV_ViewControl* getTemplateControl() const override { return nullptr; }
    void setObjectInstance(int32_t) override {}
    bool isOptimisedSave() const override { return false; }
    bool isMouseControlFromPointer() const override { return false; }
    void setWheelControl(QV_ViewControl*) override {}
    void addLayoutClient(QV_Layout::PassClient*) override {}
    void removeLayoutClient(QV_Layout::PassClient*) override {}
    int32_t getCloneMode() const override { return 0; }
    bool isKeepingParameters() const override { return false; }
    bool isValueHintSuppressed() override { return false; }
    QV_DragDrop::Session* startDragFromControl(QV_ViewControl*, vecT<float>) override { return nullptr; }
    QV_ModifierKey::StateRecord* getModifierKeys() override { return nullptr; }
    bool useTwoDimensionalWheeling() override { return false; }
    void setMouseHidingSuppressed(bool) override {}
    bool isScrollHorizontalInverted() override { return false; }
    bool normalizeWheelDirection(int32_t*, int32_t*) override { return false; }
    QV_Cursor* setCursor(QV_Cursor*) override { return nullptr; }
    // The cursor is taken by reference but not moved from, so the caller's object keeps its
    // contents, and getCursor() still answers null.
    void addCursor(QV_Cursor&&) override {}
    QV_Cursor* getCursor(const std::string&) override { return nullptr; }
    void setCursorByName(const std::string&) override {}
    std::vector<std::string> getCursorNames() const override { return {}; }
    vecT<float> getMousePosition() const override { return {}; }
    uint32_t getLastModifiers() const override { return 0; }
    int32_t getEffectiveMouseHideMode(int32_t) override { return 0; }
    // Nothing is queued, as the false says, and drainParameterPortExecs() has nothing to carry
    // out.
    bool addParameterPortExec(QV_ParameterPort*) override { return false; }
    void drainParameterPortExecs() override {}
    void updateTimerChain() override {}
    void scheduleTimerChainUpdate() override {}
    void updateDisplayChain() override {}
    void requestParameterRefresh() override {}
    void onTimer() override {}
    int32_t getConvertUnitsMode() override { return 0; }
    void setPreferenceGUIInfo(const char*, const char*, int, const void*) override {}
    void registerPreferenceListener(const char*, const char*, int, QV_View_IPreferenceListener*) override {}
    void unregisterPreferenceListener(const char*, const char*, int, QV_View_IPreferenceListener*) override {}
    void setPreferenceValueNoWrite(const char*, const char*, const char*, int, int, bool) override {}
    void setPreferenceGUIInfo(const char*, const char*, int, const char (*texts)[32], int32_t) override {}
    void selectMidiLearnTarget(int32_t) override {}
    void addMidiLearnTarget(int32_t) override {}
    void unlearnMidiTarget(int32_t) override {}
    // Targets are not kept, so isMidiLearnTarget() answers false even for the number just set.
    void setMidiLearnTarget(int32_t) override {}
    bool isMidiLearnTarget(int32_t) const override { return false; }
    bool hasMidiAssignment(int32_t) override { return false; }
    bool hasMidiLearnPane() override { return false; }
    QV_ParameterInfo* getRecentParameter(int32_t) const override { return nullptr; }
    void loadMidiAssignFile() override {}
    bool selectAndInstallSoundset() override { return false; }
    ModulePresetList* findPresetList(const char*) override { return nullptr; }
    bool isPresetDatabaseBlocked() override { return false; }
    std::shared_ptr<QV::Copy::Session> createCopySession() override { return {}; }
    std::shared_ptr<QV::Paste::Session> createPasteSession() override { return {}; }
    // Text given to copyText() is not kept, so pasting gives nothing back; the clipboard of the
    // machine running the tests stays out of it.
    std::optional<std::string> pasteText() override { return std::nullopt; }
    void copyText(const std::string&) override {}

private:
    QV_View_Interface* engine_ = nullptr;
    QV_ViewControl* root_ = nullptr;
    QV_ViewControl* hover_ = nullptr;
    QV_ViewControl* mouse_ = nullptr;
    int32_t nextNumber_ = 0;
    bool undoStepOpen_ = false;
    bool wheelUndoOpen_ = false;
    bool describesProcess_ = false;
    int32_t mouseHideMode_ = 0;
    // Members are destroyed in reverse order: graphics, colours and this object host go before
    // `steps`, which is declared first. A record still held by then must not need them in its
    // destructor.
    std::unique_ptr<QV_ObjectHost> objects_;
    QV_ProcessDescription processDescription_{};
    // Room for 31 characters and the terminator. It starts zeroed, so getHintText() can be read
    // before any hint is set.
    char hintText_[32] = {};
    // Two records, with indexes 0 and 1.
    std::array<QV_InfoDisplayRecord, 2> infoRecords_{};
    // Holds pointers rather than the colours themselves, so the address of a colour stays valid
    // when the vector grows. The same goes for the graphics.
    std::vector<std::unique_ptr<QV_Colour>> colours_;
    std::vector<std::unique_ptr<QV_Graphic>> graphics_;
};
