#pragma once
// The editor of one plug-in instance: one view manager per open editor window. It owns what the editor shows and
// does (control tree, graphics, colours, cursors, themes, the object registry of every editor object, a private audio
// manager) and reaches the engine only through its view interface. Work from other threads arrives only through
// addParameterPortExec; everything else, the process-wide bookkeeping included, runs on the main thread only.
//
// Code below the editor (preset lists, the preset database, the locale) sees only the few operations it calls;
// its test doubles derive from this class with the light constructor.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Host/QV_EditorCommands.h"
#include "QV_View/Controls/Base/QV_EditorMenuLists.h"
#include "QV_View/Objects/QV_ControlTypeInfo.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/Input/QV_Exec.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "QV_Files/EditorServices/QV_TimerClient.h"
#include "QV_View/Input/QV_UndoHistory.h"
#include "VoxarumFrame/Preferences/QV_View_IPreferenceListener.h"
#include "VoxarumFrame/Geometry/vecT.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

class QV_AudioMan;
class QV_Context;
namespace QV_Layout {
class PassClient;
}
class QV_Colour;
class QV_Graphic;
class QV_IMenuBuilder;
class QV_Locale;
class QV_ObjectRegistry;
class QV_PreferencesView;
class QV_View_ControlsRegistrar;
class QV_View_Interface;
class QV_UndoObject;
class QV_ViewControl;
class QV_ViewManContext;
class ModulePresetList;
class QV_PngGraphic;
struct QV_PreferenceEntry;
class QV_UndoObject;
class ModulePresetList;
struct QV_ParameterInfo;
struct QV_ScriptLine;
struct QV_ParameterPort;
namespace QV::Animation {
class Manager;
}

// The per-product record shared by every editor of one product in the process.
struct QV_ViewInstanceRecord {
    char name[32] = {};  // the product name, at most 31 characters
    uint32_t openCount = 0;
    QV_ViewInstanceRecord* next = nullptr;
    QV_PreferencesView* preferenceStore = nullptr;
};

class QV_ViewMan : public QV_Object,
                   public QV_ControlHost,
                   public QV_EditorCommands,
                   public QV_EditorPreferences,
                   public QV_EditorUndo,
                   public QV_EditorTimers,
                   public QV_DrawingResources,
                   public QV_View_IPreferenceListener,
                   public QV_IPreferencesStorage,
                   public QV_TimerClientList {
public:
    // One modal alert as the platform is asked to show it; texts are already translated.
    using AlertRequest = QV_EditorServices::AlertRequest;

    static constexpr int kPathCount = 10;
    static constexpr int kPreferencesScriptPath = 8;
    static constexpr int kMaxMidiLearnTargets = 8;
    static constexpr int kDirtyRectCount = 8;
    static constexpr int32_t kObjectRegistryCapacity = 20000;
    static constexpr uint32_t kObjectFlags = 512;
    static constexpr double kDefaultWheelTimeout = 0.4;

    ~QV_ViewMan() override;
    QV_ViewMan(const QV_ViewMan&) = delete;
    QV_ViewMan& operator=(const QV_ViewMan&) = delete;

    const char* getName() const override { return "ViewMan"; }
    // Tears the editor down; the owner calls it right before deleting the view manager. A view manager is never
    // used again afterwards.
    virtual void beforeDelete();

    // --- What the platform view manager supplies.
    QV_Context* createDrawContext(QV_Rect* size) override = 0;
    virtual void cancelTextInput() = 0;
    virtual void confirmTextInput() = 0;
    // Shows the alert and waits for the user; answers the index of the button pressed.
    int runModalAlert(const AlertRequest& request) override = 0;
    // The draw context; none until the platform view manager made one.
    QV_Context* getDrawContext() override { return nullptr; }

    // --- Bookkeeping of the process and of the product.
    static int32_t getNumViews();
    // The record of this editor's product, created (with the product's preference store) when there is none.
    QV_ViewInstanceRecord* getInstanceRecord();
    uint32_t getNumInstances();
    QV_PreferencesView* getPreferenceStore();
    // Counts this editor as open in its product's record; the first close (detach or beforeDelete) uncounts it.
    void countOpenEditor();
    // Uncounts this editor once; the last open editor of the product writes the preference file.
    void closeInstanceRecord();
    const char* getAuthor();
    void setAuthor(const char* text) override;

    // --- The product, the engine and the context.
    virtual void setProcessDescription(const QV_ProcessDescription* description);
    // Null for a light view manager that was never given a product.
    const QV_ProcessDescription* getProcessDescription() const override {
        return describesProduct_ ? &processDescription_ : nullptr;
    }
    QV_View_Interface* getViewInterface() override { return viewInterface_; }
    // The view interface, as the preset library sees it.
    QV_PresetEngine* getPresetEngine() override;
    QV_AudioMan* getPrivateAudioMan() const { return privateAudioMan_.get(); }
    QV_ViewManContext* getContext() const { return context_.get(); }
    void setHoverControl(QV_ViewControl* control) override;
    QV_ModifierKey::StateRecord* getModifierKeys() override;
    bool isGuiThread() const override;
    // The platform view manager starts drags; this one starts none.
    QV_DragDrop::Session* startDragFromControl(QV_ViewControl* initiator, vecT<float> point) override {
        (void)initiator;
        (void)point;
        return nullptr;
    }
    bool selectAndInstallSoundset() override;
    void deliverParameterValue(QV_ViewControl* control, int port, const void* value) override;
    void showPortValueHint(QV_ViewControl* control, int port, void* value) override;
    void addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) override;
    // The editor's animation manager, kept in the context; null for a view manager without context.
    QV::Animation::Manager* getAnimationManager() const override;
    void* getNativeView() const { return nativeView_; }
    uint64_t getCreationFlags() const { return creationFlags_; }
    int32_t getGuiOpenCount() const { return guiOpenCount_; }
    int32_t getComplexUpdateParameterId() const { return complexUpdateParameterId_; }

    // --- Deferred work and the cross-thread hand-over.
    // Queues work that the view timer runs on its next tick.
    virtual void addExec(QV_Exec::Item&& item);
    // Deferred work of the preset library: an exec item of its key, the last one queued wins.
    void runOnNextTick(std::function<void(QV_EditorServices&)> work, uint64_t key) override;
    // The preset library's timer clients join the editor's own list.
    void addTimerClient(QV_TimerClient* client) override { QV_TimerClientList::addTimerClient(client); }
    void removeTimerClient(QV_TimerClient* client) override { QV_TimerClientList::removeTimerClient(client); }
    // A control's port got a new value: its exec items run on the GUI thread. Any thread; from a thread other
    // than the GUI thread it never blocks or allocates, and a full ring drops the port with a log line (false).
    // A port queued with a pending value has that value delivered to its control on the GUI thread instead.
    bool addParameterPortExec(QV_ParameterPort* port) override;
    // The start of a tick: moves the exec items of the ports other threads queued onto the deferred list.
    void drainParameterPortExecs() override;
    // Runs the deferred list once.
    void runExecs();
    // Forgets queued ports and the deferred items of that owner: a control about to be deleted calls it.
    void removeExecsOfOwner(uint64_t key);
    // Forgets every queued port unread; called before a control tree is deleted.
    void discardQueuedPorts();

    // --- Locale and input devices.
    QV_Locale* getLocale();
    // Builds a new locale for this editor before the old one is deleted.
    void createLocale();
    // The translation of the key in the current locale; the key itself when there is none.
    const std::string& getLocaleString(const std::string& key) override;
    int32_t getMouseWheelMode();
    bool useTwoDimensionalWheeling() override;
    void setTwoDimensionalWheeling(bool twoDimensional);
    void setMouseHidingSuppressed(bool suppressed) override;
    bool isScrollHorizontalInverted() override;
    int32_t getNaturalScrollingMode();
    bool normalizeWheelDirection(int32_t* dx, int32_t* dy) override;
    // The scroll direction of the current wheel event is inverted by the device.
    virtual bool isDirectionInvertedFromDevice() { return false; }
    int32_t getConvertUnitsMode() override;

    // --- Preferences.
    // The stored text of an editor preference; null when none is stored or there is no store.
    const char* getPreferenceValue(const char* section, const char* key, int number) override;
    // Stores an editor preference and tells its listeners; with write, the preference file is written too.
    void setPreferenceValue(const char* section, const char* key, const char* value, int number, int kind,
                            bool write) override;
    // The editor's preference store; null when the editor has none.
    QV_PreferencesView* getPreferencesView() override;
    void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                       bool write) override;
    const char* getPreference(const char* group, const char* key, int typeId) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;
    // Reacts to a changed preference the editor listens to.
    virtual void preferenceChanged(const char* key, const char* value);
    virtual void unregisterViewsPreferenceListeners();
    // Deletes the undo history.
    virtual void flushUndoHistory();

    // --- MIDI learn through the engine's "PCore" / "MidiC" command parameter.
    void clearMidiLearnTargets() override;
    void resetMidiLearn() override;
    void selectMidiLearnTarget(int32_t parameterId) override;
    void addMidiLearnTarget(int32_t parameterId) override;
    void unlearnMidiTarget(int32_t parameterId) override;
    void clearAllMidiLearn();
    void setMidiLearnTarget(int32_t parameterId) override;
    bool isMidiLearnTarget(int32_t parameterId) const override;
    int32_t getMidiLearnTargetCount() const { return midiLearnCount_; }
    const std::array<int32_t, kMaxMidiLearnTargets>& getMidiLearnTargets() const { return midiLearnTargets_; }

    // --- Geometry.
    void setGUIScale(float scale);
    float getGUIScale() override { return guiScale_; }
    virtual float getInverseGUIScale() { return inverseGuiScale_; }
    virtual void setViewOrigin(float x, float y);
    vecT<float> globalToLocal(vecT<float> point) const;
    vecT<float> localToGlobal(vecT<float> point) const override;
    bool getScaledWindowSize(QV_Rect* out);
    // The largest editor size, in window pixels, that its screen shows whole; false when the platform does not know.
    virtual bool getViewSafeSize(float* width, float* height);
    // An editor of that size (window pixels) fits its screen; true when the screen's size is not known.
    bool fitsScreen(float width, float height) override;
    // Redraws the root control's bounds.
    void redrawAll() override;

    // --- Graphics gamma, paths, themes.
    void setGraphicsGamma(int32_t index) override;
    int32_t getGraphicsGamma() override;
    // The appearance as the controls that offer it change it (QV_ViewMan_Settings.cpp).
    void chooseEditorSize(int32_t index, SizeKept kept) override;
    void chooseTheme(int32_t index) override;
    bool isTextAntialiasingOn() override;
    void setTextAntialiasing(bool on) override;
    virtual FILE* openFile(int32_t index, bool write);
    virtual void setPath(int32_t index, const std::string& path);
    virtual void clearPath(int32_t index);
    std::optional<std::string> getPath(int32_t index) override;
    // The editor's own folders share the path table: the editor set-up registers "Scripts" under 3.
    std::optional<std::string> getEditorFolder(unsigned index) override { return getPath(int32_t(index)); }
    virtual void addTheme(const std::string& path, const std::string& name, int32_t index, int32_t hasEditorSetup);
    QV_ThemeRecord* getTheme(int32_t index) override;
    virtual QV_ThemeRecord* findThemeByName(const char* name);
    // The theme loads on the next tick.
    void requestTheme(int32_t index);
    int32_t getThemeRequest() const { return themeRequest_; }
    QV_ThemeRecord* findCurrentTheme() override;
    int32_t getCurrentThemeIndex() override { return currentThemeIndex_; }
    void setCurrentThemeIndex(int32_t index) { currentThemeIndex_ = index; }
    virtual std::string& getSetupName() { return lastLoadedScriptPath_; }

    // --- Resources by name.
    void addGraphic(QV_Graphic* graphic) override;
    void addColour(QV_Colour* colour) override;
    // Deletes a colour of the list with its gradient elements; every shape that holds one of them in a colour
    // slot has the slot emptied first, and the look-up caches forget them.
    virtual void deleteColour(QV_Colour* colour);
    // The graphic of that name in the current theme's variant, else in the default variant; null when none.
    QV_Graphic* findGraphic(const char* name) override;
    // Searches each listed graphic with its subtree for the name and source id (the image set).
    virtual QV_Graphic* findGraphicInTree(const char* name, int32_t variant);
    QV_Graphic* getGraphicsRoot() override { return firstGraphic_; }
    // The graphics found earlier, roughly most used first.
    const std::vector<QV_Graphic*>& getFoundGraphics() const { return graphicsFound_.found; }
    // The colour of that name; null asks for the default (first) colour.
    QV_Colour* findColour(const char* name) override;
    bool adoptColour(QV_Colour* colour) override;
    QV_Graphic* lastShownShape() override;
    void setLastShownShape(QV_Graphic* shape) override { lastShownShape_ = shape; }
    // Set by the GUI script writer for a style-only write: graphics then leave out sizes and default values.
    bool isWritingStyle() const override { return writingStyle_; }
    void setWritingStyle(bool on) { writingStyle_ = on; }
    virtual std::unique_ptr<QV_ValueToString::Converter> registerValueToString(
        std::unique_ptr<QV_ValueToString::Converter> converter);
    QV_ValueToString::Converter* findValueToString(const char* name) override;
    // A new control of a registered type, in the bounds or at (0, 0) with the type's default size; null for an
    // unknown type or one that cannot be created yet.
    QV_ViewControl* createControl(const char* typeName, QV_Rect* bounds) override;
    QV_View_ControlsRegistrar* getControlsRegistrar() const override { return registrar_; }
    QV_Cursor* setCursor(QV_Cursor* cursor) override;
    // What a platform view manager does to make a cursor current: the base stores it, and unless it is the one
    // stored before, the platform shows it (null shows the default arrow). Answers the stored current cursor.
    QV_Cursor* setCursorOnPlatform(QV_Cursor* cursor);
    QV_Cursor* getCurrentCursor() const { return currentCursor_; }
    QV_Cursor* addCursor(QV_Cursor&& cursor) override;
    QV_Cursor* getCursor(const std::string& name) override;
    QV_Cursor* getDefaultCursor();
    void setCursorByName(const std::string& name) override;
    std::vector<std::string> getCursorNames() const override;
    // The product's named value list (such as "ModulationMenu"); null when the product registered none.
    static QV_NamedEntryRegistry::Entry* findNamedValueList(QV_ViewMan* viewMan, const char* listName);
    QV_NamedEntryRegistry::Entry* findNamedValueList(const char* listName) override {
        return findNamedValueList(this, listName);
    }

    // --- The control tree.
    // The top of the editor's control tree as an object (the code below the editor broadcasts to it); null before
    // the tree exists.
    QV_Object* getRootControl() override;
    QV_ViewControl* getRootViewControl() const override { return rootControl_; }
    // Makes the control the root of the tree; the view manager owns it from then on.
    void setRootControl(QV_ViewControl* root);
    QV_ViewControl* getEditRoot() override { return rootView_ ? rootView_ : rootControl_; }
    void setEditRoot(QV_ViewControl* rootView) { rootView_ = rootView; }
    QV_ViewControl* getSelection() override { return selection_; }
    void setSelection(QV_ViewControl* selection) override { selection_ = selection; }
    void selectControl(QV_ViewControl* control, bool selected) override;
    void resetHover() override;
    virtual QV_ViewControl* showModalMessageBlocker();
    virtual bool showPreferencesPane();
    // The root view: the container under the edit root that holds the script's controls; null before the first
    // resetRootView.
    QV_ViewControl* getRootView() const { return scriptRootView_; }

    // --- The GUI script (reader: QV_ScriptReader.cpp; files and themes: QV_ViewMan_ScriptFiles.cpp; writer:
    // QV_ScriptWriter.cpp; standard set-up: QV_ViewMan_StandardSetup.cpp).
    static constexpr int kScriptsFolderPath = 3;
    static constexpr int kSetupScriptPath = 6;
    static constexpr int kInjectScriptPath = 9;
    // Executes the statements of a script text in order; what it creates belongs to the edited setup with editSetup.
    virtual void loadScript(const char* text, int length, bool editSetup);
    // A line whose keyword starts with ".": handed to the host as message 190.
    virtual void forwardScriptCommand(QV_ScriptLine* line, int tokenCount);
    virtual void setViewProperty(const char* name, int id, const char* value);
    // Loads a script file into the tree; editSetup -1 with an empty path loads the main setup. With a placeholder
    // value every "*placeholder*" of the text is replaced by it and the setup path stays.
    virtual void loadSetup(const char* path, int32_t editSetup, const char* placeholder);
    void injectSetup(int32_t editSetup, const char* placeholder) override;
    virtual void loadSetupText(const char* text, int32_t editSetup, const char* placeholder);
    // A file of the scripts folder, or "default": the chosen skin.
    virtual void loadScriptFile(const char* name);
    // The theme index of the skin to load, its script path in out.
    virtual int32_t chooseSkin(std::string& out);
    void selectTheme(int32_t listIndex);
    void makeDefaultSkin() override;
    virtual void resetRootView();
    virtual void saveScript(bool optimised);
    void saveScriptPart(QV_ViewControl* control) override;
    virtual void showErrorScript(const char* message, bool centre);
    virtual const char* fileNameOfPath(const char* path);
    bool getDefaultSkinName(std::string& out);
    std::string findThemeNameByPath(const std::string& path);
    // The file an optimised or plain save writes; the last script loaded without placeholder.
    const std::string& getSetupPath() const { return setupPath_; }
    void setSetupPath(const std::string& path) { setupPath_ = path; }
    bool isOptimisedSave() const override { return optimisedSave_; }
    bool isNoDrawing() const { return noDrawing_; }
    bool isEditModeRequested() const { return editModeRequested_; }
    void setEditModeRequested(bool requested) { editModeRequested_ = requested; }
    int32_t getObjectInstance() const override { return objectInstance_; }
    // The backup name of an optimised save of the file at that local time.
    static std::string backupPathFor(const std::string& setupPath, const std::tm& localTime);
    // The file a partial save of the control writes; empty when the control's name is no plain file name.
    std::string partialScriptPath(const QV_ViewControl* control) const;

    // --- Standard colours, control types, converters and cursors.
    virtual void registerControlTypes();
    virtual uint32_t getTypeObjectSize(QV_CreateControlFunction create);
    void createParameterControls(QV_ViewControl* parent, int32_t moduleIndex) override;
    virtual int32_t reservedQuery() { return 0; }

    // --- What controls ask of the editor. The defaults suit an editor without a window: nothing is drawn,
    // recorded or shown, and controls simply join the object registry.
    // The view manager is the editor: it answers its own commands and every door by topic.
    QV_EditorCommands& editorCommands() override { return *this; }
    QV_EditorPreferences& preferences() override { return *this; }
    QV_EditorUndo& undoSteps() override { return *this; }
    QV_EditorTimers& timers() override { return *this; }
    QV_DrawingResources& drawingResources() override { return *this; }
    // Gives the control the editor's host; overrides also keep the root list, key-focus default and chains.
    void registerControl(QV_ViewControl* control, QV_ViewControl* parent) override;
    // Rebuild the chains from the tree now (without a root control the display chain stays).
    void updateTimerChain() override;
    // The next tick rebuilds the timer chain.
    void scheduleTimerChainUpdate() override { timerChainDirty_ = true; }
    bool setTimerDue(QV_ViewControl* control, uint32_t ticks) override;
    uint64_t getTimerRun() const override { return timerRuns_; }
    void updateDisplayChain() override;
    // The extra size registered with a control type (by the control's type key).
    int32_t getTypeExtraSize(const void* typeKey) override {
        (void)typeKey;
        return 0;
    }
    bool getEditMode() override { return false; }
    // True while edit changes are recorded as undo steps (controls then tell their partners).
    bool isRecordingUndo() override { return false; }
    bool showsHandles() override { return true; }
    // Whether controls take their graphic slots' "default..." graphics at construction.
    bool usesDefaultGraphics() override { return true; }
    // Records the area (clipped to the root control) for the next redraw pass.
    void invalidateRect(const QV_Rect& rect) override;
    // Whether one of the overlay controls must redraw over that area.
    bool overlaysNeedRedraw(const QV_Rect& rect) override { return overlaysCoverRect(rect); }
    // The control's place in the overlay list; -1 when it is not there.
    int32_t getOverlayIndex(const QV_ViewControl* control) override { return findOverlay(control); }
    QV_InfoDisplayRecord* getInfoDisplayRecord(int index) override;
    void postInfoDisplayRecord(int index, bool active) override;
    bool isValueHintSuppressed() override { return false; }
    bool isInfoRecordUnderPointer(int index) override;
    bool isKeyControlOn() override;
    bool showsKeyFocusFrame() override { return true; }
    QV_ViewControl* getHoverControl() override;
    // Whether the engine parameter has a MIDI controller assigned.
    bool hasMidiAssignment(int32_t parameterId) override {
        (void)parameterId;
        return false;
    }
    // A control's descriptor carries no menu texts: the entry keeps what it has.
    void setPreferenceGUIInfo(const char* domain, const char* name, int kind, const void* descriptor) override {
        (void)domain;
        (void)name;
        (void)kind;
        (void)descriptor;
    }
    virtual void registerPreferenceListener(const char* domain, const char* name, int kind,
                                            QV_View_IPreferenceListener* listener) override;
    virtual void unregisterPreferenceListener(const char* domain, const char* name, int kind,
                                              QV_View_IPreferenceListener* listener) override;
    // The numbered menu under construction; null while there is none.
    QV_IMenuBuilder* getMenuBuilder() override;
    QV_Colour* getLastChosenColour() const override { return lastChosenColour_; }
    void setLastChosenColour(QV_Colour* colour) override { lastChosenColour_ = colour; }
    // The control whose name is being edited in edit mode, and its name before the edit.
    QV_ViewControl* getRenameTarget() const override { return renameTarget_; }
    void setRenameTarget(QV_ViewControl* control, const char* oldName) override;
    const char* getRenameOldName() const override { return renameOldName_; }

    // --- Drawing layer: theme images are looked up again when they gain a user while the GUI editor is enabled.
    bool isEditorEnabled() override { return false; }

    // --- Control edit menus: the template control, the last graphic chosen through a menu, and what the menus
    // ask of the editor. The defaults suit an editor without text input or image folders.
    void setTemplateControl(QV_ViewControl* control) override { templateControl_ = control; }
    QV_ViewControl* getTemplateControl() const override { return templateControl_; }
    QV_Graphic* getLastChosenGraphic() const override { return lastChosenGraphic_; }
    void setLastChosenGraphic(QV_Graphic* graphic) override { lastChosenGraphic_ = graphic; }
    // Whether the control tree holds the control named "MidiLearnPane".
    bool hasMidiLearnPane() override;
    int getGraphicsFolderCount() override { return 10; }
    // The name of the image folder; "no path" when there is none of that index.
    std::string getGraphicsFolderName(int index) override;

    // --- Small state.
    void setViewFlag(bool flag) { viewFlag_ = flag; }
    bool getViewFlag() const { return viewFlag_; }
    virtual void setModal(bool modal) { modal_ = modal; }
    virtual bool isModal() { return modal_; }
    void setUserPointer(void* pointer) { userPointer_ = pointer; }
    void* getUserPointer() const { return userPointer_; }
    bool isBeingDeleted() const override { return beingDeleted_; }
    int sendToControls(uint32_t mask, uint32_t type, int32_t argument, void* data) override {
        return sendToRegistry(mask, type, argument, data);
    }
    void scheduleModulatorActivityUpdate(bool flag, int32_t argument);
    bool isModulatorActivityRequested() const { return modulatorActivityRequested_; }
    int32_t getModulatorActivityArgument() const { return modulatorActivityArgument_; }
    QV_Clipboard::Clipboard& getClipboard() { return clipboard_; }
    QV_ObjectRegistry* getObjectRegistry() const override { return objectRegistry_.get(); }
    const QV_Rect* getDirtyRects() const { return dirtyRects_.get(); }
    double getMouseWheelTimeout() const { return mouseWheelTimeout_; }
    double getTouchPadWheelTimeout() const { return touchPadWheelTimeout_; }
    double getCurrentWheelTimeout() const { return currentWheelTimeout_; }
    double getSecondsSinceCreation() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - createdAt_).count();
    }

    // The unique-id counter: answers the running object number, then increments it. Every editor object takes
    // one at construction, so generated names ("Knob 12") stay unique within one editor.
    int32_t nextUniqueId() override { return objectInstance_++; }
    void setObjectInstance(int32_t number) override { objectInstance_ = number; }

    // How many mouse presses the editor has seen; counted before each press is handled.
    uint64_t getMouseDownCount() const override { return mouseDownCount_; }
    // What the preset lists ask of the editor. The defaults suit a view manager without controls.
    // Records an undo step over the whole engine state (and the patch list's current preset) before a load, closed
    // by the event that caused the load or else by the next tick.
    void addStateUndo(const char* name, QV_Object* control) override;
    // On the next tick every control gets the current value of its parameters.
    void requestControlRefresh() override {}

    // --- What the view interface and the undo records ask of the editor. The defaults suit an editor without
    // an undo history, info display, LED or pages.
    // Takes an undo record into the open step, or opens a step with it (the history: QV_ViewMan_Undo.cpp).
    void addUndoObject(QV_UndoObject* record) override;
    // On the next tick every control is refreshed from the engine.
    // The modulation display reads the parameter again.
    void scheduleModulationRefresh(bool force, int32_t parameterId) override {
        (void)force;
        (void)parameterId;
    }
    void setLedValue(float value) override { (void)value; }
    // Shows the page control of that name.
    void selectPage(const char* name, QV_ViewControl* from) override {
        (void)name;
        (void)from;
    }
    // A message from the engine addressed to "ViewMan".
    void receiveCom(const char* subject, const char* payload) override;
    // The patch list's current preset name changed.
    void handlePresetNameChanged() override {}
    // A preset library finished a scan and its lists rebuilt their trees.
    void setPresetDatabaseReady() override { presetDatabaseReady_ = true; }
    // Shows the JSON dialog of that name from the current locale's archive with the values filled in.
    void showDialog(const std::string& name, const std::map<std::string, std::string>& values) override {
        (void)name;
        (void)values;
    }
    // Called once when a dialog closes: the button pressed and the values of the dialog's fields.
    using DialogAnswer = QV_EditorServices::DialogAnswer;
    // Shows the dialog like showDialog and hands its answer to onClose. The default shows it and never answers.
    void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                   DialogAnswer onClose) override {
        (void)onClose;
        showDialog(name, values);
    }

    // --- Input, menus, undo. Input: QV_ViewMan_Input.cpp (mouse, wheel, drags), QV_ViewMan_Keys.cpp (keys, arrow
    // navigation); menus: QV_ViewMan_Menus.cpp; commands: QV_ViewMan_Commands.cpp; undo and text input:
    // QV_ViewMan_Undo.cpp.
public:
    // What the input handlers are delivering now (current input event kind).
    enum class InputEvent : int32_t { None = 0, MouseDown, MouseUp, HoverMove, HoverEnter, HoverExit, Drag, Wheel, Key };
    // A four-character command code: the first character in the top byte.
    static constexpr uint32_t fourCharCode(const char (&text)[5]) { return QV_EditorMenuLists::fourCharCode(text); }
    // The button actions that buttons name by four-character code.
    using ButtonAction = QV_EditorMenuLists::ButtonAction;
    // The search of one arrow-key press: the best candidate per direction (index 1 left .. 4 right/down).
    struct KeyFocusSearch {
        QV_ViewControl* mouseControl = nullptr;
        QV_ViewControl* anchor = nullptr;
        QV_Rect horizontalBand;
        QV_Rect verticalBand;
        std::array<float, 5> best{};
        std::array<QV_ViewControl*, 5> candidate{};
    };
    static constexpr int kRecentParameterCount = 10;
    static constexpr int kGraphicGroupCount = QV_EditorMenuLists::kGraphicGroupCount;
    static constexpr int kButtonActionCount = QV_EditorMenuLists::kButtonActionCount;
    static constexpr int32_t kCommandPresetSteps = 100;
    static constexpr int32_t kMaxUndoSteps = QV_UndoHistory::kMaxSteps;

    // Top-left-origin view point to control coordinates: origin removed, scale undone, rounded half away from 0.
    vecT<float> convertPoint(vecT<float> point) const;
    virtual bool handleMouseDown(vecT<float>* point, uint32_t modifiers);
    virtual void handleMouseDrag(vecT<float>* point);
    virtual void handleMouseUp(vecT<float>* point);
    virtual void handleMouseMoved(vecT<float>* point);
    // The pointer left the editor's view: the control under it no longer is.
    void handleMouseExited();
    virtual bool wantsDoubleClick(vecT<float>* point, uint32_t modifiers);
    virtual void handleDoubleClick(vecT<float>* point, uint32_t modifiers);
    virtual void handleMouseWheel(vecT<float>* point, uint32_t modifiers, float dx, float dy, int32_t phase);
    void handleMouseWheelVertical(vecT<float>* point, uint32_t modifiers, float delta);
    // True when the key was handled; the native view passes unhandled keys on.
    virtual bool handleKeyEvent(uint32_t charCode, uint32_t modifiers);
    bool forwardKeyToGrabber(uint32_t charCode, uint32_t modifiers);
    // Return confirms and Escape cancels an open text input.
    virtual bool handleTextInputKey(uint32_t charCode, uint32_t modifiers);
    // A key while the editor is modal goes to its text input; an editor that draws dialogs of its own gives it to
    // the open dialog first.
    virtual bool handleModalKey(uint32_t charCode, uint32_t modifiers) {
        return handleTextInputKey(charCode, modifiers);
    }
    void setMouseControl(QV_ViewControl* control, bool fromPointer) override;
    QV_ViewControl* getMouseControl() const override { return mouseControl_; }
    QV_ViewControl* getKeyNavigationAnchor() const { return keyNavigationAnchor_; }
    bool isMouseControlFromPointer() const override { return mouseControlFromPointer_; }
    bool isMouseDown() const { return mouseDown_; }
    vecT<float> getMousePosition() const override { return lastMousePosition_; }
    uint32_t getLastModifiers() const override { return lastModifiers_; }
    InputEvent getCurrentInputEvent() const { return currentInputEvent_; }
    void setWheelControl(QV_ViewControl* control) override;
    QV_ViewControl* getWheelControl() const { return wheelControl_; }
    // A touch gesture holds the wheel edit open past its time-out (index 0 or 1).
    void setWheelGesture(int index, bool on) { wheelGesture_[size_t(index & 1)] = on; }
    void setWheelUndoOpen(bool open) override { wheelUndoOpen_ = open; }
    bool isWheelUndoOpen() const override { return wheelUndoOpen_; }
    // The n-th most recently pressed parameter (1 the latest, at most 10); null when there is none.
    QV_ParameterInfo* getRecentParameter(int32_t n) const override;
    void setKeyControl(bool on);
    void setKeyGrabber(QV_ViewControl* control) { keyGrabber_ = control; }
    QV_ViewControl* getKeyGrabber() const { return keyGrabber_; }
    int32_t getEffectiveMouseHideMode(int32_t mode) override;
    void setMouseHideMode(int32_t mode) override;
    int32_t getMouseHideMode() const { return mouseHideMode_; }
    // Hides the pointer over the control in that mode (0 shows it again).
    virtual void setMouseHidden(int32_t mode, QV_ViewControl* control) {
        (void)mode;
        (void)control;
    }
    void collectKeyFocusCandidates(QV_ViewControl* first, KeyFocusSearch& search);
    // The area of an open native dialog: presses, moves and wheel steps in it are dropped, keys while it is set.
    void setExclusionRect(const QV_Rect& rect) { exclusionRect_ = rect; }
    const QV_Rect& getExclusionRect() const { return exclusionRect_; }
    // Set when a handled key invalidated an area; the key handler then redraws the dirty region.
    void setInvalidated(bool invalidated) { invalidated_ = invalidated; }
    bool isInvalidated() const { return invalidated_; }
    // Drag and drop from the native view; the archive receiver, when there is one, takes drags first.
    int dragUpdated(QV_DragDrop::Session* session);
    bool performDrop(QV_DragDrop::Session* session);
    // The targets hear that the drag left; the feedback closes. Answers the dragged item count.
    int dragExited(QV_DragDrop::Session* session);
    void dragSessionEnded(QV_DragDrop::Session* session, vecT<float>* point);
    void setArchiveReceiver(std::unique_ptr<QV_DragDrop::Receiver> receiver) { archiveReceiver_ = std::move(receiver); }
    // A drag from another program entered with the view's session core: the platform view manager makes the
    // current drag session over it and answers it; none without a platform.
    virtual QV_DragDrop::Session* dragEntered(QV_DragDrop::SessionCore* core) {
        (void)core;
        return nullptr;
    }
    // The preset selector of module "Presets" gets the keyboard ('p' key); false when there is none.
    virtual bool activatePresetSelector();
    // Edit mode.
    bool isMultipleSelection();
    bool showsHiddenControls() { return showHidden_ && !isMultipleSelection(); }
    bool isFirstClickEnabled() const { return firstClickSelects_; }
    bool getEditOption() const { return editOption_; }
    void setEditOption(bool on) { editOption_ = on; }
    void setFirstClickEnabled(bool on) { firstClickSelects_ = on; }
    void setShowHidden(bool on) { showHidden_ = on; }
    bool isCloning() const { return cloning_; }
    bool isEditModeActive() const { return editModeActive_; }
    void setEditMode(bool on);
    bool isSweepSelecting() const { return sweepSelect_; }
    // The newest control an array command made.
    QV_ViewControl* getLatestControl() const { return latestControl_; }

    // Menus: one table, one menu at a time.
    void beginMenu(QV_ViewControl* owner, const vecT<float>* where, int32_t kind) override;
    int32_t addMenuItem(int32_t parent, int32_t value, const char* text, QV_Graphic* icon, uint32_t flags,
                        uint64_t data) override;
    int32_t beginSubMenu(int32_t parent, const char* text, QV_Graphic* icon, bool copyText) override;
    void sortMenus();
    // Fills the table from the model, keeps the model until endMenu and shows the menu.
    void addMenuModel(QV_Menu::Menu* model, int32_t initial) override;
    void openMenu(const vecT<float>* where, int32_t initial, QV_Menu::Menu* model) override;
    // The platform shows the table as a native menu, then calls handleMenuResult and endMenu; the base shows none.
    int32_t showMenu(int32_t initial) override {
        (void)initial;
        return 0;
    }
    virtual bool handleMenuResult(QV_ViewControl* owner, const vecT<float>* where, int32_t kind, int32_t index,
                                  QV_MenuItemRecord* record);
    void endMenu();
    // Shows the menu a control began through the menu builder and ends it; whether a chosen entry was taken.
    bool showBuiltMenu();
    QV_MenuTable& getMenuTable() { return menuTable_; }
    QV_ViewControl* getMenuOwner() const { return menuOwner_; }
    vecT<float> getMenuPoint() const { return menuPoint_; }
    static int32_t getGraphicGroupCount() { return kGraphicGroupCount; }
    static int32_t findGraphicGroup(const char* name);
    static const char* getGraphicGroupName(int32_t index);
    void addGraphicsMenu(int32_t parent, int32_t value) override;
    void loadMidiAssignFile() override;
    void addButtonActionMenuItems(int32_t parent, int32_t value);
    static const std::array<ButtonAction, kButtonActionCount>& getButtonActionList();
    void dispatchCommand(uint32_t code, const char* argument) override;
    // Preset steps the view timer still has to take, one per tick (Command with next or previous preset).
    virtual void setPendingPresetSteps(int32_t steps) { pendingPresetSteps_ = steps; }
    int32_t getPendingPresetSteps() const { return pendingPresetSteps_; }
    // The preset list of the module ("Presets": the whole patch); null when there is none.
    ModulePresetList* findPresetList(const char* moduleName) override;
    // The module's preset list selects its next or previous preset.
    virtual void stepPreset(const char* moduleName, bool next);
    // Opens a web address (http, https or mailto only) or a folder in the desktop's viewer; false when refused.
    virtual bool openWebAddress(const std::string& address);
    virtual bool openFolder(const std::string& path);

    // Undo history: records gather in the open step (addUndoObject) until the action ends (closeUndoStep).
    bool hasOpenUndoStep() const { return undoHistory_.hasOpenStep(); }
    virtual void undo();
    virtual void redo();
    void updateUndoButtons();
    const QV_UndoHistory& getUndoHistory() const { return undoHistory_; }
    bool isReplayMode() const { return replayMode_; }
    void setReplayMode(bool on) { replayMode_ = on; }

    // Text input: the control gets message 68 (argument 0 confirmed) with its identifier when the input ends.
    void openTextEditor() override {}
    virtual void startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                                bool multiLine = false) override;
    void startTextInputInplace(QV_ViewControl* control, int32_t length, char* text, uint64_t identifier) override;
    void abortTextInput(bool cancelled);
    int32_t getTextInputMode() const { return textInputMode_; }
    void setTextInputMode(int32_t mode) { textInputMode_ = mode; }
    int32_t getTextInputCount() const { return textInputCount_; }
    QV_ViewControl* getTextInputControl() const { return textInputControl_; }
    // The open input's result buffer and its length in bytes (terminating zero included), for the platform's
    // text input that commits into it.
    char* getTextInputBuffer() const { return textInputBuffer_; }
    int32_t getTextInputLength() const { return textInputLength_; }

private:
    // Ends the wheel edit in progress.
    void endWheelEdit();
    // The editor's clock: the one its animations run on, which a test may give (the steady clock otherwise).
    std::chrono::steady_clock::time_point editorClockNow() const;
    bool insideExclusion(vecT<float> point) const;
    // The theme-switch and no-drawing refusals of presses and moves, with their log lines.
    bool refusesPointer();
    // Selects the control alone (or the root view itself) through the edit root.
    void selectAlone(QV_ViewControl* control);
    void rebuildSelection(bool clearAll, QV_ViewControl* clicked);
    bool handleEditPress(vecT<float> point, uint32_t modifiers);
    void rememberRecentParameter(QV_ViewControl* control);
    void enterHover(QV_ViewControl* hit, vecT<float> from, vecT<float> to);
    bool handleEditingKey(uint32_t charCode, uint32_t modifiers, bool& known);
    bool handleNormalKey(uint32_t charCode, uint32_t modifiers);
    bool togglePane(const char* name, const char* missingLog, bool toStandardOutput, bool keepLayer, bool announce);
    bool navigateByArrow(uint32_t charCode, uint32_t modifiers);
    void finishTextDialog(const std::string& button, const std::map<std::string, std::string>& values,
                          QV_ViewControl* control, char* buffer, int32_t length, uint64_t identifier);
    void setMpeValues();
    void replayUndoStep(bool forward);
    void alignSelection(int code);
    void transformSelection();
    void arraySelection();

    QV_MenuTable menuTable_;
    std::unique_ptr<QV_Menu::Menu> menuModel_;
    QV_ViewControl* menuOwner_ = nullptr;
    vecT<float> menuPoint_{};
    // --- A control's own popup: while no menu is being built the menu builder a control gets can only begin one,
    // which it then fills and shows through the view manager (QV_ViewMan_Menus.cpp).
    std::shared_ptr<QV_IMenuBuilder> popupOpener_;
    bool lastMenuHandled_ = false;
    bool deliverMenuResult(QV_ViewControl* owner, const vecT<float>* where, int32_t kind, int32_t index,
                           QV_MenuItemRecord* record);
    QV_UndoHistory undoHistory_;
    bool replayMode_ = false;
    QV_ViewControl* textInputControl_ = nullptr;
    int32_t textInputLength_ = 0;
    uint64_t textInputIdentifier_ = 0;
    char* textInputBuffer_ = nullptr;
    int32_t textInputCount_ = 0;
    int32_t textInputMode_ = 0;
    bool eventInProgress_ = false;
    InputEvent currentInputEvent_ = InputEvent::None;
    QV_ViewControl* mouseControl_ = nullptr;
    bool mouseControlFromPointer_ = false;
    bool mouseDown_ = false;
    vecT<float> lastMousePosition_{};
    uint32_t lastModifiers_ = 0;
    uint32_t lastKeyModifiers_ = 0;
    bool hoverAccepted_ = false;
    // The control the pointer event being handled is delivered to (null outside pointer events), and the one whose
    // pointer event posted each info record (null for a record posted otherwise).
    QV_ViewControl* pointerEventControl_ = nullptr;
    std::array<QV_ViewControl*, 2> infoRecordPointerControl_{};
    std::array<QV_ParameterInfo*, kRecentParameterCount> recentParameters_{};
    uint32_t recentParameterCount_ = 0;
    QV_ViewControl* wheelControl_ = nullptr;
    std::chrono::steady_clock::time_point wheelTimeStamp_{};  // on the editor's clock (editorClockNow)
    std::array<bool, 2> wheelGesture_{};
    int32_t mouseHideMode_ = 0;
    QV_ViewControl* keyGrabber_ = nullptr;
    QV_ViewControl* keyNavigationAnchor_ = nullptr;
    int32_t keyNavigationDirection_ = 0;
    QV_Rect exclusionRect_{};
    bool invalidated_ = false;
    bool sweepSelect_ = false;
    bool selecting_ = false;
    bool firstClickSelects_ = false;
    bool editOption_ = false;
    bool cloning_ = false;
    bool showHidden_ = false;
    bool editModeActive_ = false;
    bool moveUndoOpen_ = false;
    bool wheelUndoOpen_ = false;
    QV_ViewControl* latestControl_ = nullptr;
    int32_t pendingPresetSteps_ = 0;
    std::unique_ptr<QV_DragDrop::Receiver> archiveReceiver_;
    // --- End of input, menus, undo.

public:
    // --- Start-up, image loader, timer tick and redraw, preferences and engine messages, control services
    // (QV_ViewMan_Startup.cpp, _ImageLoader.cpp, _Tick.cpp, _Invalidation.cpp, _Redraw.cpp, _Overlays.cpp,
    // _Preferences.cpp, _EngineMessages.cpp, _Services.cpp).
    static constexpr int kImagesFolderPath = 4;
    static constexpr int kEditorSetupPath = 7;
    static constexpr int kMaxOverlays = 128;
    static constexpr int kHintTextSize = 32;
    static constexpr size_t kMaxClipboardAnswer = 959;

    // Start-up of the editor: in, the origin in bounds; out, the editor size in host pixels.
    virtual void initialize(QV_Rect* bounds);
    // Registers every theme folder of the maker's "Themes" folder that holds this product's script.
    virtual void scanThemes();
    virtual void loadPreferences();
    // The folder of images of that theme index; the platform scans it.
    virtual void scanImages(const std::string& folder, int32_t themeIndex) {
        (void)folder;
        (void)themeIndex;
    }
    // Sets the path entry to the scripts folder joined with the file name, unless it is set or there is no folder.
    void setDefaultPath(int32_t index, const char* fileName);
    void clearEditFlags(QV_ViewControl* first);
    // Adds every control of the sibling chain and its subtrees to count and its registered object size to size.
    void countControls(QV_ViewControl* first, int32_t* count, int32_t* size);
    void setEditModeAvailable(bool available) { editModeAvailable_ = available; }
    bool isEditModeAvailable() const { return editModeAvailable_; }

    // The image loader: a thread that lets the graphics in use load themselves, at most 10 per pass.
    void stopImageLoader();
    bool isImageLoaderRunning() const { return (imageLoaderRunning_.load(std::memory_order_acquire) & 1) != 0; }
    // Asks the next ticks to (re)load the images in use; with redraw, the loader's end redraws the whole view.
    void requestImageLoad(bool redraw);
    bool isImageLoadRequested() const { return loadImagesOnTimer_; }
    // The platform's colour-space change: the next load unloads the graphics first.
    void countColourProfileUpdate() { ++colourProfileUpdates_; }

    // Preference operations; group and key at most 31 characters.
    void setPreferenceValueWithoutListeners(const char* group, const char* key, const char* value, int type,
                                            int kind, bool write) override;
    // Replaces the entry's menu texts by a copy of the count texts given.
    void setPreferenceGUIInfo(const char* group, const char* key, int type, const char (*texts)[32], int32_t count) override;
    // Typed reads: a missing entry is created with the default (and the preference file written).
    int32_t getPreferenceInt(const char* group, const char* key, int type, int32_t defaultValue, int extra);
    float getPreferenceFloat(const char* group, const char* key, int type, float defaultValue, int extra);
    std::string getPreferenceText(const char* group, const char* key, int type, const char* defaultValue,
                                  int extra);

    // One preference the editor offers in its menus.
    struct PreferenceDescriptor {
        char domain[32] = {};
        char key[32] = {};
        char defaultText[32] = {};
        uint32_t type = 0;
        uint32_t kind = 1;  // 1 editor preference, 3 engine preference mirrored through messages
        uint8_t flag = 1;
        const char (*choices)[32] = nullptr;
        int32_t choiceCount = 0;
    };
    // The skin descriptor (more than one theme), then the built-in descriptors.
    void getViewPreferences(std::vector<const PreferenceDescriptor*>& out);
    virtual void setupPreferenceDefaults();
    bool isViewPreference(const char* key);
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;

    // The timer tick: the view timer calls it, and runTickNow for a caller that needs the tick's work at once.
    virtual void onTimer();
    void runTickNow() override { onTimer(); }
    void requestInterfaceResync() override { interfaceResyncRequested_ = true; }
    bool isInterfaceResyncRequested() const { return interfaceResyncRequested_; }
    void addPendingPresetSteps(int32_t steps) { pendingPresetSteps_ += steps; }
    bool isPresetDatabaseReadyReported() const { return presetDatabaseReady_; }
    QV_ViewControl* getTimerChain() const { return timerChain_; }
    QV_ViewControl* getDisplayChain() const { return displayChain_; }
    void setWheelGestureFlags(bool scrolling, bool momentum) {
        wheelGesture_[0] = scrolling;
        wheelGesture_[1] = momentum;
    }
    void setCurrentWheelTimeout(double seconds) { currentWheelTimeout_ = seconds; }
    // Attaches a control: the editor's host, the root list when there is no parent, and the chains.
    void addControlToTree(QV_ViewControl* control, QV_ViewControl* parent);

    // The invalidation store and the portable redraw pass.
    void invalidateView();
    // Paints the rectangle now, or every dirty rectangle for null.
    void redrawRegion(const QV_Rect* rect) override;
    void setKeptRect(const QV_Rect* rect) { keptRect_ = rect ? *rect : QV_Rect{}; }
    const QV_Rect& getKeptRect() const { return keptRect_; }
    // A region covered by a native child view: never painted over while its width is above 0.
    void setExclusionRect(const QV_Rect* rect) { exclusionRect_ = rect ? *rect : QV_Rect{}; }
    void clearDirtyRects();

    // The overlays, drawn on top of the tree in layer order.
    void addOverlay(QV_ViewControl* control, bool sorted, bool flag) override;
    bool removeOverlay(QV_ViewControl* control) override;
    int32_t findOverlay(const QV_ViewControl* control) const override;
    void hideOverlays(bool hide);
    bool overlaysCoverRect(const QV_Rect& rect);
    int32_t getOverlaysHiddenCount() const { return overlaysHidden_; }

    // Control services.
    void setHintText(const char* text, QV_ViewControl* source) override;
    const char* getHintText() const { return hintText_; }
    // Creates base/name with its missing parents and stores it in the path entry; an error clears the entry.
    void setUpFolder(const std::string& base, const char* name, int32_t index);
    // Adds every path of a known file kind to the clipboard, marked as a drop source.
    void addFilesToClipboard(const std::vector<std::string>& paths, QV_Clipboard::Clipboard* clipboard);
    // A drag from outside entered the editor: a sound-set archive gets a new receiver, anything else none.
    void receiveArchiveDrop(QV_DragDrop::Session* session);
    QV_DragDrop::Receiver* getArchiveReceiver() const { return archiveReceiver_.get(); }
    void deleteArchiveReceiver() { archiveReceiver_.reset(); }
    bool isArchiveOperationRunning() const;
    bool isPresetDatabaseNotReady();
    bool isPresetDatabaseBlocked() override { return isArchiveOperationRunning() || isPresetDatabaseNotReady(); }
    void handleViewAttachedToWindow();
    void handleViewDetachedFromWindow();
    // Draw hooks run inside the platform's draw call, in the order added.
    void addDrawHook(std::function<void()> hook) { drawHooks_.push_back(std::move(hook)); }
    void drawRectHooks();
    bool isInsideDrawHooks() const { return insideDrawHooks_; }
    void addLayoutClient(QV_Layout::PassClient* client) override { layoutClients_.push_back(client); }
    void removeLayoutClient(QV_Layout::PassClient* client) override;
    const std::vector<QV_Layout::PassClient*>& getLayoutClients() const { return layoutClients_; }
    // Each layout client's pass, once per tick.
    void runLayoutPasses();
    // Takes the open modal dialog over; the one installed before is deleted.
    void setModalDialog(std::shared_ptr<void> dialog) { modalDialog_ = std::move(dialog); }
    void clearModalDialog() { modalDialog_.reset(); }
    bool hasModalDialog() const { return modalDialog_ != nullptr; }
    // The session handed out last while a caller still holds it, else a new one over the editor's clipboard.
    std::shared_ptr<QV::Copy::Session> createCopySession() override;
    std::shared_ptr<QV::Paste::Session> createPasteSession() override;

    // What the tick, start-up and the engine messages need of the view interface and of the editor's other
    // parts; the defaults suit an interface without engine. Overrides reach the real services.
    virtual bool interfaceIsConnected();
    virtual void interfaceResync() {}
    virtual void interfacePollComs();
    virtual void interfaceUpdateModulatorActivity(bool flag, int32_t argument) {
        (void)flag;
        (void)argument;
    }
    virtual void interfaceEndOfTimerTick() {}
    // Hands the parameter's current value to its controls.
    virtual void interfacePushParameter(int32_t parameterId, float value);
    virtual void interfaceVisitUnboundParameters() {}
    // The preset list of that module; null when the engine has none.
    virtual ModulePresetList* interfacePresetList(const char* module);
    virtual void interfaceCreatePresetList(const char* module, const char* kind, int32_t flags, uint32_t limit);
    // One pending preset step: the "Presets" list selects its next or previous preset.
    virtual void stepPresetList(bool next);
    // The database-ready question for a preset list; the default asks the list's database.
    virtual bool presetListDatabaseReady(ModulePresetList* list);
    // Moves the editor's running animations on to the manager's clock; the view timer calls it once a tick.
    virtual void updateAnimations();
    virtual void setAnimationMode(int32_t mode);
    // A key event the engine or a menu posted (message 77); the input dispatcher takes it.
    virtual void runPostedKey(int key, uint32_t modifiers) { handleKeyEvent(uint32_t(key), modifiers); }
    // A drop that may carry a sound-set archive; the archive installer makes its receiver.
    virtual std::unique_ptr<QV_DragDrop::Receiver> createArchiveReceiver(QV_DragDrop::Session* session) {
        (void)session;
        return nullptr;
    }

protected:
    // The editor of a view interface (null: an editor without engine). Only platform view managers construct it.
    QV_ViewMan(QV_View_Interface* viewInterface, uint64_t creationFlags, void* nativeView);
    // A view manager without context, engine or object registry, for the doubles of the code below the editor.
    QV_ViewMan();

    uint64_t mouseDownCount_ = 0;

private:
    struct ContextDeleter {
        void (*destroy)(QV_ViewManContext*);  // value-initialized: null, nothing to free
        void operator()(QV_ViewManContext* context) const {
            if (destroy) destroy(context);
        }
    };
    // A found list kept roughly in descending order of use, behind a last-hit cache.
    template <typename T>
    struct FoundList {
        T* lastFound = nullptr;
        std::vector<T*> found;
    };

    // False, with nothing sent, when the engine has no MIDI-learn command parameter.
    bool sendMidiLearnCommand(int32_t value, int32_t command);
    template <typename T>
    static T* findInFoundList(FoundList<T>& list, const char* name, bool resortOnLeap);
    void deleteControlTree();
    void deleteColours();
    void releaseProcessState();

    bool beingDeleted_ = false;
    bool viewFlag_ = true;
    std::map<std::string, QV_Cursor> cursors_;
    QV_Cursor* currentCursor_ = nullptr;
    bool modal_ = false;
    QV_Clipboard::Clipboard clipboard_;
    std::unique_ptr<QV_AudioMan> privateAudioMan_;
    QV_View_Interface* viewInterface_ = nullptr;
    uint64_t creationFlags_ = 0;
    void* nativeView_ = nullptr;
    QV_Graphic* firstGraphic_ = nullptr;
    QV_Graphic* lastGraphic_ = nullptr;
    bool writingStyle_ = false;
    FoundList<QV_Graphic> graphicsFound_;
    QV_Colour* firstColour_ = nullptr;
    FoundList<QV_Colour> coloursFound_;
    QV_ViewControl* rootControl_ = nullptr;
    QV_Colour* lastChosenColour_ = nullptr;
    QV_ViewControl* templateControl_ = nullptr;
    QV_Graphic* lastChosenGraphic_ = nullptr;
    QV_Graphic* lastShownShape_ = nullptr;
    QV_ViewControl* renameTarget_ = nullptr;
    char renameOldName_[32] = {};
    std::array<QV_InfoDisplayRecord, 2> infoDisplayRecords_{};
    void* userPointer_ = nullptr;
    std::unique_ptr<QV_Rect[]> dirtyRects_;
    bool modulatorActivityRequested_ = false;
    bool modulatorActivityFlag_ = false;
    int32_t modulatorActivityArgument_ = -1;
    int32_t complexUpdateParameterId_ = 0;
    std::unique_ptr<QV_ObjectRegistry> objectRegistry_;
    QV_View_ControlsRegistrar* registrar_ = nullptr;
    QV_ViewControl* selection_ = nullptr;
    QV_ViewControl* rootView_ = nullptr;
    std::array<std::string, kPathCount> paths_;
    int32_t objectInstance_ = 0;
    QV_ProcessDescription processDescription_{};
    std::vector<QV_ThemeRecord> themes_;
    int32_t themeRequest_ = -1;
    int32_t currentThemeIndex_ = 0;
    float guiScale_ = 1.0f;
    float inverseGuiScale_ = 1.0f;
    int32_t guiOpenCount_ = 0;
    vecT<float> viewOrigin_;
    std::string lastLoadedScriptPath_;
    std::string setupPath_;
    QV_ViewControl* scriptRootView_ = nullptr;
    bool optimisedSave_ = false;
    bool noDrawing_ = false;
    bool editModeRequested_ = false;
    std::thread imageLoader_;
    std::array<int32_t, kMaxMidiLearnTargets> midiLearnTargets_{};
    int32_t midiLearnCount_ = 0;
    std::chrono::steady_clock::time_point createdAt_ = std::chrono::steady_clock::now();
    // Translations handed out by reference; the strings stay where they are while the view manager lives.
    std::unordered_map<std::string, std::string> translations_;
    // Set once this editor counted itself open in its product's record, cleared when it uncounts itself.
    bool countedOpen_ = false;
    // Set by the full constructor: the process-wide live count and the registrar are held.
    bool holdsProcessState_ = false;
    bool describesProduct_ = false;
    std::unique_ptr<QV_ViewManContext, ContextDeleter> context_;
    double touchPadWheelTimeout_ = kDefaultWheelTimeout;
    double mouseWheelTimeout_ = kDefaultWheelTimeout;
    double currentWheelTimeout_ = kDefaultWheelTimeout;

    // Start-up, image loader, tick, redraw, preferences and services.
    void applyGuiScaleOnInit();
    void fitGuiScaleToScreen(float width, float height);
    void applyGuiScaleIndex(int32_t index);
    void startImageLoader();
    static void runImageLoader(QV_ViewMan* viewMan);
    void paintRect(QV_Context* context, const QV_Rect& rect, bool inPass);
    void paintBand(QV_Context* context, const QV_Rect& band, bool withOverlays);
    void paintOverlaysIn(QV_Context* context, const QV_Rect& rect);
    QV_PreferenceEntry* findPreferenceEntry(const char* group, const char* key, int type);
    void setPreferenceEntry(const char* group, const char* key, const char* value, int type, int kind, bool write,
                            bool notify);
    void runTimerChain();
    void rebuildTimerSchedule();
    // The slots of the controls that fell asleep leave the run's list; the ones woken join it in chain order.
    void updateAwakeTimers();
    double elapsedMilliseconds() const;

    bool editModeAvailable_ = false;
    bool loadImagesOnTimer_ = false;
    bool loadImagesOnFirstOpen_ = true;
    int32_t colourProfileUpdates_ = 0;
    std::atomic<uint8_t> imageLoaderRunning_{0};
    std::atomic<bool> redrawAfterImageLoad_{false};
    std::atomic<bool> redrawAllPosted_{false};
    std::vector<QV_PngGraphic*> imagesToLoad_;
    bool presetDatabaseReady_ = false;
    bool interfaceResyncRequested_ = false;
    bool inTick_ = false;
    bool timerChainDirty_ = false;
    int32_t guiScaleCountdown_ = 5;
    QV_ViewControl* timerChain_ = nullptr;
    // The timer chain as the ticks walk it, in chain order: each control with the run of the chain at which its
    // timer is due next (0 after a rebuild: every control runs once; UINT64_MAX asleep). A run walks only the
    // slots of the controls that are not asleep, in chain order; the ones woken since the last run join them at
    // the start of the next. `listed`: the slot is in one of the two lists.
    struct TimerEntry {
        QV_ViewControl* control;
        uint64_t due;
        bool listed;
    };
    std::vector<TimerEntry> timerSchedule_;
    std::vector<uint32_t> timerAwake_;
    std::vector<uint32_t> timerWoken_;
    uint64_t timerRuns_ = 0;
    uint64_t timerScheduleBuilds_ = 0;
    QV_ViewControl* displayChain_ = nullptr;
    QV_Rect keptRect_{};
    int32_t redrawCursor_ = 0;
    bool firstDrawPending_ = true;
    int32_t overlaysHidden_ = 0;
    std::unique_ptr<QV_ViewControl*[]> overlays_;
    std::unique_ptr<void*[]> overlayCompanions_;
    char hintText_[kHintTextSize] = {};
    std::vector<std::function<void()>> drawHooks_;
    bool insideDrawHooks_ = false;
    std::vector<QV_Layout::PassClient*> layoutClients_;
    std::vector<QV_Layout::PassClient*> layoutPassClients_;
    bool layoutPassesRunning_ = false;
    std::shared_ptr<void> modalDialog_;
    std::weak_ptr<QV::Copy::Session> copySession_;
    std::weak_ptr<QV::Paste::Session> pasteSession_;
    // --- Control input and edit-mode tree operations: what controls ask while the user edits. The defaults suit
    // an editor without undo history, snapping or system clipboard.
public:
    // Commits the open step and keeps it when it changed anything (QV_ViewMan_Undo.cpp).
    void closeUndoStep() override;
    // Set by the key handling after it added its one step, cleared when the step closes.
    bool isUndoStepOpen() const override { return undoStepOpen_; }
    void setUndoStepOpen(bool open) override { undoStepOpen_ = open; }
    // The offset that snaps a point dragged in edit mode; none by default.
    vecT<float> snapPoint(vecT<float> point) override {
        (void)point;
        return {0.0f, 0.0f};
    }
    // How clones bind their ports: 0 unbound, 1 to 16 that many parameters further, 17 and up the next module.
    int32_t getCloneMode() const override { return cloneMode_; }
    void setCloneMode(int32_t mode) { cloneMode_ = mode; }
    // Set while pasted controls are created: clones keep their original's parameters.
    bool isKeepingParameters() const override { return keepParameters_; }
    void setKeepingParameters(bool keep) { keepParameters_ = keep; }
    // Hands the text to a copy session as one "Text" entry.
    void copyText(const std::string& text) override;

private:
    bool undoStepOpen_ = false;
    bool keepParameters_ = false;
    int32_t cloneMode_ = 0;

    // --- The redraw pass's pieces that a platform view manager painting inside the window system's draw call
    // reuses (QV_Linux_ViewMan): band splitting, the dirty-store walk, the overlays and the first-draw log.
public:
    using RectSink = void (*)(void* user, const QV_Rect& rect);
    // Hands each band of the rectangle around the exclusion rectangle to each, in the pass's order; false, with
    // nothing handed, when the exclusion rectangle is empty or does not touch the rectangle.
    template <typename Each>
    bool forEachBandAroundExclusion(const QV_Rect& rect, Each&& each) const {
        return splitAroundExclusion(rect, &QV_ViewMan::callRectSink<Each>,
                                    const_cast<void*>(static_cast<const void*>(&each)));
    }
    // Takes the dirty rectangles in the pass's order (eight turns from the redraw cursor), emptying their slots.
    template <typename Each>
    void forEachDirtyRect(Each&& each) {
        takeDirtyRects(&QV_ViewMan::callRectSink<Each>, const_cast<void*>(static_cast<const void*>(&each)));
    }
    void paintOverlays(QV_Context* context, const QV_Rect& rect) { paintOverlaysIn(context, rect); }
    bool isFirstDrawPending() const { return firstDrawPending_; }
    void clearFirstDrawPending() { firstDrawPending_ = false; }
    double getMillisecondsSinceCreation() const { return elapsedMilliseconds(); }

private:
    template <typename Each>
    static void callRectSink(void* user, const QV_Rect& rect) {
        (*static_cast<std::remove_reference_t<Each>*>(user))(rect);
    }
    bool splitAroundExclusion(const QV_Rect& rect, RectSink sink, void* user) const;
    void takeDirtyRects(RectSink sink, void* user);
};
