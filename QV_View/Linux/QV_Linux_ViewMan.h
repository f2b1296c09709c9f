#pragma once
// The editor's view manager on Linux: it turns the portable view manager's requests into work on the editor's
// native view (QV_LinuxView) and its window (an X11 window, or an offscreen surface with no window system). Redraw
// requests become update rectangles of the native view, painting happens inside the native view's draw call, the
// view timer runs on a run loop that the host's idle call (or a test's fake clock) pumps.
//
// Everything here runs on the GUI thread, the process-wide state included (live count, update strategy, hidden
// pointer, pasteboard change count).
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AppKit/InputEvent.h"
#include "Platform/AppKit/Pasteboard.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_View/Linux/QV_LinuxTextInput.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace Platform::AppKit {
class NativeWindow;
}
namespace Platform::CoreFoundation {
class RunLoop;
}
class QV_CG_Context;
class QV_CG_Graphic;
class QV_LinuxView;
class QV_LinuxViewDragCore;

class QV_Linux_ViewMan : public QV_ViewMan {
public:
    static constexpr double kFirstTickDelay = double(0.3f);
    static constexpr int32_t kUpdateStrategyPeriod = 600;

    // The base's native view is the window the editor shows in; owner is the interface's editor object. The view
    // timer runs on the given loop, or on the main loop without one.
    QV_Linux_ViewMan(QV_View_Interface* viewInterface, uint64_t flags, void* owner,
                     Platform::AppKit::NativeWindow* window, Platform::CoreFoundation::RunLoop* runLoop = nullptr);
    ~QV_Linux_ViewMan() override;

    // The native view that shows this editor; QV_LinuxView::setViewMan hands itself over. A view manager made
    // before its window takes the view's window.
    void setView(QV_LinuxView* view);
    QV_LinuxView* getView() const { return view_; }
    Platform::AppKit::NativeWindow* getWindow() const { return window_; }
    void* getOwner() const { return owner_; }
    Platform::CoreFoundation::RunLoop& getRunLoop() const { return *runLoop_; }

    // --- Start-up and the view timer (QV_Linux_ViewMan_Timer.cpp).
    // Registers the GUI folders, builds the GUI (its size in guiBounds) and starts the view timer.
    virtual void setUpGUI(const QV_ProcessDescription* description, QV_Rect* guiBounds);
    // The display's refresh rate clamped to 12..120 ticks per second (60 before there is a window at all).
    virtual uint32_t getDisplayRefreshRate();
    void onTimer() override;
    bool hasViewTimer() const { return timerId_ != 0; }
    // What the preset lists ask: every control refreshed from its parameters on the next tick.
    void requestControlRefresh() override { controlRefreshRequested_ = true; }
    bool isControlRefreshRequested() const { return controlRefreshRequested_; }
    // What the view timer's callback does with its info pointer: ticks the editor while any view manager lives.
    static void timerCallback(void* info);
    static int32_t getLiveInstanceCount();
    // Colour management: one fixed sRGB space, so there is never a switch to follow.
    virtual void updateColorSpace() {}
    const char* getColorSpace() const { return "sRGB"; }

    // --- Invalidation and painting (QV_Linux_ViewMan_Paint.cpp).
    // 0: every update rectangle goes to the window system at once ("ECO", "AUTO"); 1: the native view collects
    // them ("SMOOTH"). The preference is read again every 600 calls, for all editors of the process.
    virtual int32_t chooseUpdateStrategy();
    // The next chooseUpdateStrategy reads the preference; the strategy goes back to 0.
    static void resetUpdateStrategy();
    virtual int32_t resetGraphicLayerMode();
    // R in GUI units, snapped outward to whole pixels within the root control, to the native view.
    virtual void invalidateRegion(const QV_Rect& rect);
    // Schedules the rectangle (or, for null, the dirty rectangles) around the exclusion rectangle; paints nothing.
    void redrawRegion(const QV_Rect* rect) override;
    void redrawAll() override;
    // Paints P (view points, top-left origin) into the draw context; called from the native view's draw call.
    // Without clipLayer the drawing layer keeps the clip its caller set, and only the controls see the area's.
    virtual void paintRegion(const QV_Rect& area, bool clipLayer = true);
    QV_Context* getDrawContext() override;
    QV_CG_Context* getHostContext() const { return drawContext_.get(); }
    QV_Context* createDrawContext(QV_Rect* size) override;

    // --- Key window, presets, text input, dialogs (QV_Linux_ViewMan_Focus.cpp).
    bool handleMouseDown(vecT<float>* point, uint32_t modifiers) override;
    void handleMouseMoved(vecT<float>* point) override;
    void windowDidBecomeKey();
    void windowDidResignKey();
    void mouseDownInWindowOutsideView();
    void concludeDragOperation();
    void cancelOperation();
    bool isWindowKey() const { return windowIsKey_; }
    void handlePresetNameChanged() override;
    void cancelTextInput() override;
    void confirmTextInput() override;
    int runModalAlert(const AlertRequest& request) override;
    // The text dialog box, drawn by the editor itself, is open (single-line: text-input mode 2; the multi-line
    // dialog leaves the mode as it was).
    virtual bool isNativeDialogOpen() const { return getTextInputMode() == 2 || textInput_.hasDialog(); }
    // A text input is open in place of a control: clicks elsewhere and focus loss end it.
    bool isInPlaceEditOpen() const;
    void setModalDialog(std::shared_ptr<void> dialog);
    void clearModalDialog();
    // The usable area of the screen the editor's window is on (QV_LinuxView::viewSafeSize).
    bool getViewSafeSize(float* width, float* height) override;
    // The theme's images folder: its SVG and PNG files become graphics of this editor.
    void scanImages(const std::string& folder, int32_t themeIndex) override;
    // A bitmap graphic of the file, nothing loaded yet; null for a name over 63 bytes. The caller owns it.
    QV_CG_Graphic* createGraphicFromURL(const std::string& path, int32_t themeIndex);

    // --- The pointer (QV_Linux_ViewMan_Pointer.cpp).
    void setMouseHidden(int32_t mode, QV_ViewControl* control) override;
    static bool isPointerHidden();
    // The pointer in GUI units (window points over the draw context's scale); (0, 0) when the window does not know.
    vecT<float> currentMouseLocation();
    vecT<float> getMouseLocation() { return currentMouseLocation(); }
    void setDirectionInvertedFromDevice(bool inverted) { directionInverted_ = inverted; }
    bool isDirectionInvertedFromDevice() override { return directionInverted_; }

    // --- Clipboard and drag sessions (QV_Linux_ViewMan_Clipboard.cpp).
    // A new session on every call: copies go to the process's pasteboard, pastes come from it.
    std::shared_ptr<QV::Copy::Session> createCopySession() override;
    std::shared_ptr<QV::Paste::Session> createPasteSession() override;
    // The kinds whose types lie on the pasteboard (each once, in pasteboard order), limited to the wanted ones
    // unless that list is empty; no content is read.
    std::vector<QV_Clipboard::Type> getPasteboardKinds(const std::vector<QV_Clipboard::Type>& wanted);
    // The pasteboard change count this editor recorded last (0 at start), and recording the current one.
    uint64_t getPasteboardChangeCount() const { return pasteboardChangeCount_; }
    void notePasteboardChangeCount();
    // The editor's data provider for the promised types of its pasteboard items; answers nothing once the
    // editor is gone.
    Platform::AppKit::PasteboardProvider pasteboardProvider();
    // A control starts dragging: the native view's session core, wrapped as the current drag session.
    QV_DragDrop::Session* startDragFromControl(QV_ViewControl* initiator, vecT<float> point) override;
    // A drag from outside arrived with that session core: the same, with a new archive receiver.
    QV_DragDrop::Session* dragEntered(QV_DragDrop::SessionCore* core) override;
    // The current drag session: the session of the native view's core while a drag is on.
    QV_DragDrop::Session* getDragSession() const { return dragSession_; }

    // --- Text input drawn by the editor: the in-place field and the text dialog (QV_Linux_ViewMan_TextInput.cpp).
    void startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                        bool multiLine = false) override;
    void startTextInputInplace(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier) override;
    void commitTextInput();
    void buildNativeDialog(const std::vector<QV_LinuxTextInput::DialogItem>& items);
    void closeNativeDialog();
    // The native view offers each window event to an open text input first: true when the input took it.
    bool textInputTakesEvent(const Platform::AppKit::InputEvent& event);
    // Draws an open text input over the editor (context in GUI units).
    void paintTextInput(QV_Context* context);
    // --- The JSON dialogs, drawn by the editor over everything (QV_Linux_ViewMan_Dialogs.cpp): shown by name from
    // the current locale; the answer goes to onClose when a button or a key ends the dialog.
    void showDialog(const std::string& name, const std::map<std::string, std::string>& values) override;
    void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                   DialogAnswer onClose) override;
    bool handleModalKey(uint32_t charCode, uint32_t modifiers) override;
    void paintDialog(QV_Context* context);
    // Presses inside the dialog's box and typed characters its keys cannot carry go to the dialog.
    bool dialogTakesEvent(const Platform::AppKit::InputEvent& event);
    QV_LinuxTextInput& getTextInput() { return textInput_; }

    // --- Cursors and popup menus (QV_Linux_ViewMan_Menus.cpp). The current pointer is the process's one, shown
    // on every X11 window; menus open over the window, or go to the headless chooser without one.
    QV_Cursor* setCursor(QV_Cursor* cursor) override;
    int32_t showMenu(int32_t initial) override;

private:
    // Has the native view show the area again, dialog or not (the exclusion rectangle only keeps the editor out).
    void showTextInputArea(const QV_Rect& area);
    QV_LinuxTextInput textInput_{*this};
    bool controlRefreshRequested_ = false;

    void refreshPresetListFromDatabase();
    void endInPlaceEdit();
    QV_DragDrop::Session* installDragSession(QV_DragDrop::SessionCore* core, bool fromOutside);

    bool directionInverted_ = false;
    std::unique_ptr<QV_CG_Context> drawContext_;
    QV_LinuxView* view_ = nullptr;
    Platform::AppKit::NativeWindow* window_ = nullptr;
    void* owner_ = nullptr;
    Platform::CoreFoundation::RunLoop* runLoop_ = nullptr;
    uint64_t timerId_ = 0;
    bool windowIsKey_ = false;
    uint64_t pasteboardChangeCount_ = 0;
    std::shared_ptr<QV_Linux_ViewMan*> providerTarget_ = std::make_shared<QV_Linux_ViewMan*>(this);
    QV_DragDrop::Session* dragSession_ = nullptr;
};
