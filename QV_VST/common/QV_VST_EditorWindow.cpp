// The editor window's life: open, idle, close. The native window is an X11 child of the host's window; without
// a parent or an X display it is an offscreen surface, so that the editor still works for the host (nothing
// shows, nothing fails).
#include <cstdint>
#include <string>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_VST/common/QV_VST_base.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Interface/QV_PluginEditorWindow.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr char kUnnamedProgram[] = "...";
constexpr char kInitialProgram[] = "initialize";

}  // namespace

void QV_VST_Editor::ViewDeleter::operator()(QV_LinuxView* view) const { delete view; }

QV_VST_Editor::~QV_VST_Editor() { close(); }

bool QV_VST_Editor::open(void* parentWindow) {
    if (isOpen()) close();
    systemWindow = parentWindow;
    QV_STD::printMessage("QV_VST_Editor::open");
    QV_VST_base* plugin = getVSTBase();
    if (!plugin || !plugin->getAudioMan()) {
        QV_STD::printMessage("ERROR: QV_VST_Editor::open without an engine");
        return false;
    }
    const QV_ProcessDescription* description = plugin->getAudioMan()->getPluginInfo();

    viewInterface_ = std::make_unique<QV_VST_View_Interface>(this);
    window_ = QV_makePluginEditorWindow(uint64_t(reinterpret_cast<uintptr_t>(parentWindow)), kInitialSize,
                                        kInitialSize);
    view_.reset(new QV_LinuxView(window_.get()));
    runLoop_ = &Platform::CoreFoundation::currentRunLoop();
    auto* viewMan = new QV_Linux_ViewMan(viewInterface_.get(), 0, this, window_.get(), runLoop_);
    viewMan_.reset(viewMan);
    view_->setViewMan(viewMan, false);
    hostChanges_.clear();

    viewMan->setProcessDescription(description);
    QV_STD::printMessage("Before ViewMan->initialize()");
    QV_Rect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    viewMan->setUpGUI(description, &bounds);
    QV_STD::printMessage("After ViewMan->initialize()");
    if (!(bounds.w >= 1.0f && bounds.h >= 1.0f)) {
        // A GUI without a size (no script at all) would make a window X refuses: keep the first size.
        bounds = {0.0f, 0.0f, float(kInitialSize), float(kInitialSize)};
    }
    view_->embed(uint64_t(reinterpret_cast<uintptr_t>(parentWindow)), bounds);

    const char* current = plugin->getCurrentProgramName();
    const std::string programName = std::string(current) == kUnnamedProgram ? kInitialProgram : current;
    if (programName != kInitialProgram) {
        viewInterface_->presentPresetChanged();
        viewMan->handlePresetNameChanged();
    } else {
        viewInterface_->externSetPresetName(kInitialProgram);
    }

    open_.store(true, std::memory_order_release);
    setSize(float(int32_t(bounds.w)), float(int32_t(bounds.h)));
    QV_STD::printMessage("/ QV_VST_Editor::open");
    return true;
}

void QV_VST_Editor::close() {
    if (!isOpen()) return;
    open_.store(false, std::memory_order_release);
    if (view_) {
        QV_STD::printMessage("[view removeFromSuperview];");
        view_->detach();
        QV_STD::printMessage("[view release];");
        view_->setViewInterface(nullptr, false);
        view_->setViewMan(nullptr, false);
        view_.reset();
    }
    if (viewMan_) {
        if (viewInterface_) viewInterface_->releaseAttachments();
        viewMan_->beforeDelete();
        viewMan_.reset();
    }
    // The window outlives the view manager, which may still reach it (the pointer) while it goes.
    window_.reset();
    viewInterface_.reset();
    runLoop_ = nullptr;
    systemWindow = nullptr;
    hostChanges_.clear();
    QV_STD::printMessage("closed editor.");
}

void QV_VST_Editor::idle() {
    if (!isOpen() || !runLoop_) return;
    // What the connection holds unread makes its descriptor readable, and the loop's pass reads it then.
    if (window_) window_->pumpQueuedEvents();
    runLoop_->pump();
}

void QV_VST_Editor::setSize(float width, float height) {
    // An editor without a root control reports no size; the window keeps its last one (X refuses empty windows).
    if (!(width >= 1.0f && height >= 1.0f)) {
        QV_STD::printMessage("QV_VST_Editor::setSize %f x %f ignored", double(width), double(height));
        return;
    }
    const int16_t right = int16_t(rect_.left + int32_t(width));
    const int16_t bottom = int16_t(rect_.top + int32_t(height));
    const bool changed = right != rect_.right || bottom != rect_.bottom;
    rect_.right = right;
    rect_.bottom = bottom;
    if (view_ && window_) {
        const Platform::CoreGraphics::Size size = window_->size();
        QV_STD::printMessage("pb.x %f, pb.y %f", 0.0, 0.0);
        QV_STD::printMessage("pb.w %f, pb.h %f", size.width, size.height);
        view_->initFrame({0.0f, 0.0f, float(int32_t(width)), float(int32_t(height))});
    }
    // The host hears of a change once; the size it already has it is not asked for again.
    if (!changed) return;
    if (QV_VST_base* plugin = getVSTBase()) plugin->sizeWindow(int32_t(width), int32_t(height));
}
