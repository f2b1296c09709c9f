// One heartbeat of an open editor: the view timer calls onTimer on the GUI thread. A tick does one preset step,
// one message poll, at most one theme switch and one redraw of the dirty slots, whatever is pending.
#include <chrono>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

// The chains are linked by the controls themselves: the timer chain leaves out controls in edit mode and stops
// at a control met twice in one run.
void QV_ViewMan::updateTimerChain() {
    timerChain_ = nullptr;
    if (rootControl_) rootControl_->collectTimerChain(&timerChain_);
}

void QV_ViewMan::updateDisplayChain() {
    displayChain_ = nullptr;
    if (rootControl_) rootControl_->collectDisplayChain(&displayChain_);
}

void QV_ViewMan::runTimerChain() {
    if (timerChain_) timerChain_->runTimerChain();
}

void QV_ViewMan::addControlToTree(QV_ViewControl* control, QV_ViewControl* parent) {
    if (!control) return;
    control->setHost(objectHost_.get());
    if (!parent) {
        if (!rootControl_) rootControl_ = control;
        else rootControl_->appendSibling(control);
    }
    // A control that handles key events takes the keys no control under the pointer takes.
    if (control->isKeyFocusDefault()) setKeyGrabber(control);
    if ((control->flags & QV_ViewControl::kFlagTimerChain) != 0) updateTimerChain();
    if ((control->flags & QV_ViewControl::kFlagDisplayChain) != 0) updateDisplayChain();
}

void QV_ViewMan::postInfoDisplayRecord(int index, bool active) {
    QV_InfoDisplayRecord* record = getInfoDisplayRecord(index);
    if (!record) return;
    record->active = active;
    if (displayChain_) displayChain_->receiveMessage(this, QV_ControlMessage::kInfoRecord, index, record);
}

bool QV_ViewMan::interfaceIsConnected() { return !viewInterface_ || viewInterface_->isConnected(); }

void QV_ViewMan::interfacePollComs() {
    if (viewInterface_) viewInterface_->pollComs();
}

void QV_ViewMan::interfacePushParameter(int32_t parameterId, float value) {
    if (viewInterface_) viewInterface_->extern_setParameter(parameterId, &value, false);
}

ModulePresetList* QV_ViewMan::interfacePresetList(const char* module) {
    return viewInterface_ && module ? viewInterface_->findModulePresetList(module) : nullptr;
}

void QV_ViewMan::interfaceCreatePresetList(const char* module, const char* kind, int32_t flags, uint32_t limit) {
    if (viewInterface_) viewInterface_->createModulePresetList(module, kind, flags, limit);
}

void QV_ViewMan::stepPresetList(bool next) {
    if (ModulePresetList* presets = interfacePresetList("Presets")) {
        if (next) presets->selectNextPreset();
        else presets->selectPreviousPreset();
    }
}

void QV_ViewMan::onTimer() {
    if (beingDeleted_) return;
    if (noDrawing_) {
        QV_STD::printMessage("absolutelyNoDrawing");
        return;
    }
    if (inTick_) return;
    if (!interfaceIsConnected()) return;

    if (interfaceResyncRequested_) {
        interfaceResyncRequested_ = false;
        interfaceResync();
    }
    if (pendingPresetSteps_ != 0) {
        const bool next = pendingPresetSteps_ > 0;
        pendingPresetSteps_ += next ? -1 : 1;
        stepPresetList(next);
    }
    interfacePollComs();
    drainParameterPortExecs();
    runExecs();
    runLayoutPasses();

    if (complexUpdateParameterId_ > 0 && viewInterface_) {
        const auto* slot = static_cast<const int32_t*>(viewInterface_->getParameterValue(complexUpdateParameterId_));
        if (slot && *slot > 0) {
            const auto* value = static_cast<const float*>(viewInterface_->getParameterValue(*slot));
            if (value) interfacePushParameter(*slot, *value);
        }
    }

    inTick_ = true;
    updateAnimations();
    if (context_) context_->modifierKeys.tick();
    if (themeRequest_ >= 0) {
        const int32_t theme = themeRequest_;
        themeRequest_ = -1;
        selectTheme(theme);
    }
    if (modulatorActivityRequested_) {
        if (viewInterface_) interfaceUpdateModulatorActivity(modulatorActivityFlag_, modulatorActivityArgument_);
        modulatorActivityRequested_ = false;
        modulatorActivityFlag_ = false;
        modulatorActivityArgument_ = -1;
    }
    if (wheelControl_) {
        const double rested = std::chrono::duration<double>(editorClockNow() - wheelTimeStamp_).count();
        if (rested > currentWheelTimeout_ && !wheelGesture_[0] && !wheelGesture_[1]) endWheelEdit();
    }
    if (timerChainDirty_) {
        updateTimerChain();
        timerChainDirty_ = false;
    }
    tickTimerClients();
    if (timerChain_) runTimerChain();

    // The image loader's end asks for a whole redraw; it never paints from its own thread.
    if (redrawAllPosted_.exchange(false, std::memory_order_acq_rel)) invalidateView();
    redrawRegion(nullptr);
    inTick_ = true;

    if (guiScaleCountdown_ != 0 && --guiScaleCountdown_ == 0) setGUIScale(guiScale_);
    if (presetDatabaseReady_ && loadImagesOnTimer_) {
        uint8_t idle = 0;
        if (imageLoaderRunning_.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) {
            if (colourProfileUpdates_ > 0) {
                if (QV_Graphic* graphics = getGraphicsRoot()) {
                    const std::string line =
                        "ColorProfileUpdated " + std::to_string(colourProfileUpdates_) + " times: unload graphics";
                    QV_STD::printMessage("%s", line.c_str());
                    graphics->reload(true);
                }
                colourProfileUpdates_ = 0;
            }
            loadImagesOnTimer_ = false;
            startImageLoader();
        }
    }
    if (viewInterface_) interfaceEndOfTimerTick();
    inTick_ = false;
}
