// Construction, start-up and the view timer of the Linux view manager. There is no system run loop in a Linux
// host: the view timer lives on a run loop that the host's idle call pumps (or a test's fake clock drives).
#include <algorithm>
#include <optional>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Display.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"

namespace {

// Every Linux view manager alive in the process; GUI thread only.
int32_t gLinuxViewManLiveCount = 0;

}  // namespace

QV_Linux_ViewMan::QV_Linux_ViewMan(QV_View_Interface* viewInterface, uint64_t flags, void* owner,
                                   Platform::AppKit::NativeWindow* window,
                                   Platform::CoreFoundation::RunLoop* runLoop)
    : QV_ViewMan(viewInterface, flags, window),
      // Host form: the native view hands its surface over in every draw call, so the hooks have nothing to do.
      drawContext_(std::make_unique<QV_CG_Context>(nullptr, nullptr, window)),
      window_(window),
      owner_(owner),
      runLoop_(runLoop ? runLoop : &Platform::CoreFoundation::RunLoop::main()) {
    // The window layer's complaints (X errors, a lost connection) go to the editor's log.
    Platform::AppKit::setX11LogFunction(&QV_STD::printText);
    ++gLinuxViewManLiveCount;
}

QV_Linux_ViewMan::~QV_Linux_ViewMan() {
    if (timerId_ != 0) {
        runLoop_->removeTimer(timerId_);
        QV_STD::printMessage("ViewTimer removed!");
        timerId_ = 0;
    }
    if (view_) view_->forgetViewMan(this);
    drawContext_.reset();
    --gLinuxViewManLiveCount;
}

void QV_Linux_ViewMan::setView(QV_LinuxView* view) {
    view_ = view;
    if (!window_ && view) window_ = view->getWindow();
}

int32_t QV_Linux_ViewMan::getLiveInstanceCount() { return gLinuxViewManLiveCount; }

void QV_Linux_ViewMan::timerCallback(void* info) {
    if (!info) return;
    if (gLinuxViewManLiveCount == 0) {
        QV_STD::printMessage("BAD TIMER AFTER ALL VIEWS CLOSED");
        return;
    }
    static_cast<QV_Linux_ViewMan*>(info)->onTimer();
}

void QV_Linux_ViewMan::setUpGUI(const QV_ProcessDescription* description, QV_Rect* guiBounds) {
    QV_STD::printMessage("setUpGUI");
    updateColorSpace();

    std::optional<boost::filesystem::path> folder;
    QV_getProductDirectory(folder, 0, 1, description, 0);
    if (folder) {
        setUpFolder(folder->string(), "Scripts", 3);
        setUpFolder(folder->string(), "Images", 4);
        setUpFolder(folder->string(), "Fonts", 5);
    } else {
        QV_STD::printMessage("ERROR(setUpGUI): could not create pathes.");
    }

    QV_Rect bounds{};
    initialize(&bounds);
    if (guiBounds) *guiBounds = bounds;
    QV_STD::printMessage("guiBounds: %d %d", int(bounds.w), int(bounds.h));

    const float rate = float(getDisplayRefreshRate());
    if (timerId_ != 0) runLoop_->removeTimer(timerId_);
    // The interval in single precision, as the rate is.
    const double interval = double(1.0f / rate);
    timerId_ = runLoop_->addTimer(kFirstTickDelay, interval, [this] { timerCallback(this); });
    QV_STD::printMessage("ViewTimer started (%d FPS).", int(rate));
}

uint32_t QV_Linux_ViewMan::getDisplayRefreshRate() {
    const int32_t rate = window_ ? int32_t(window_->refreshRate()) : 60;
    return uint32_t(std::clamp(rate, 12, 120));
}

void QV_Linux_ViewMan::onTimer() {
    if (controlRefreshRequested_ && !isBeingDeleted() && interfaceIsConnected()) {
        controlRefreshRequested_ = false;
        if (QV_View_Interface* viewInterface = getViewInterface()) viewInterface->refreshAllControls();
    }
    QV_ViewMan::onTimer();
    if (view_) view_->doTimerBasedUpdate();
    updateColorSpace();
    // The window system's display pass that follows a timer callback on other platforms.
    if (view_) view_->displayIfNeeded();
}
