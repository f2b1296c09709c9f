#pragma once
// The VST 2 plug-in's editor: on effEditOpen it builds the view interface, the editor's native view (an X11
// window inside the host's window) and the view manager over both; effEditIdle runs the editor's run loop (its
// view timer fires at the display's rate, first 0.3 s after opening) and the window's events; effEditClose
// tears it down. Open and close may repeat; the editor object lives as long as the plug-in.
//
// Threads: everything here runs on the host's main thread except hostParameterChanged and hostPresetChanged,
// which the plug-in may call from its audio thread.
#include <atomic>
#include <cstdint>
#include <memory>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/vst2/AEffEditor.h"
#include "QV_VST/common/QV_VST_HostChanges.h"

class QV_LinuxView;
class QV_VST_base;
class QV_VST_View_Interface;
class QV_ViewMan;
namespace Platform::CoreFoundation {
class RunLoop;
}

class QV_VST_Editor : public AEffEditor {
public:
    static constexpr int16_t kInitialSize = 480;

    explicit QV_VST_Editor(QV_VST_base* plugin);
    ~QV_VST_Editor() override;

    QV_VST_base* getVSTBase() const;
    // Points the host at the editor's rectangle (top and left 0); answers true.
    bool getRect(ERect** rect) override;
    // Opens the editor in the host's window (an X11 window id; null or no X display: offscreen, with a log
    // line, so that the editor still works for the host); answers true.
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() const override { return open_.load(std::memory_order_acquire); }
    // Runs the editor's due timers and the window's events.
    void idle() override;
    // The host's key, through the window's own key handling where the keyboard has that key (an open text field
    // takes it first); true when the editor used it.
    bool onKeyDown(const VstKeyCode& key) override;
    bool onKeyUp(const VstKeyCode&) override { return false; }

    // The new editor size in points: the rectangle, the native window and the host's window.
    void setSize(float width, float height);
    // The view interface while the editor is open; null otherwise.
    QV_VST_View_Interface* getViewInterface() const { return viewInterface_.get(); }
    QV_ViewMan* getViewMan() const { return viewMan_.get(); }
    QV_LinuxView* getView() const { return view_.get(); }
    // The window the editor shows in (an X11 child of the host's window, or offscreen); null while closed.
    Platform::AppKit::NativeWindow* getWindow() const { return window_.get(); }
    // The key with VST 2 modifier bits (VstModifierKey) to the view manager; false without one.
    bool handleKeyEvent(int32_t keyCode, uint32_t vstModifiers);

    // The editor's key code for a host key: its character when it has no virtual key or one from 58 on, else the
    // table value of its virtual key; 0 when the editor has no use for it.
    static int32_t translateKey(const VstKeyCode& key);
    // VST 2 modifier bits -> the editor's Shift, Option, Command and Control bits.
    static uint32_t translateModifiers(uint32_t vstModifiers);

    // Any thread: a parameter (full-list id) the host or the engine changed; the editor's next tick shows it.
    void hostParameterChanged(int32_t id);
    // Any thread: the engine loaded another program; the next tick tells the preset list.
    void hostPresetChanged();
    QV_VST_HostChanges& hostChanges() { return hostChanges_; }

private:
    struct ViewDeleter {
        void operator()(QV_LinuxView* view) const;
    };

    std::unique_ptr<QV_VST_View_Interface> viewInterface_;
    ERect rect_{0, 0, kInitialSize, kInitialSize};
    std::atomic<bool> open_{false};
    std::unique_ptr<QV_ViewMan> viewMan_;
    std::unique_ptr<QV_LinuxView, ViewDeleter> view_;
    std::unique_ptr<Platform::AppKit::NativeWindow> window_;  // outlives the view and the view manager
    Platform::CoreFoundation::RunLoop* runLoop_ = nullptr;  // the loop the editor's timer runs on
    QV_VST_HostChanges hostChanges_;
};
