// One heartbeat of an open editor: the view timer calls onTimer on the GUI thread. A tick does one preset step,
// one message poll, at most one theme switch and one redraw of the dirty slots, whatever is pending.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

// The chains are linked by the controls themselves: the timer chain leaves out controls in edit mode.
void QV_ViewMan::updateTimerChain() {
    timerChain_ = nullptr;
    if (rootControl_) rootControl_->collectTimerChain(&timerChain_);
    rebuildTimerSchedule();
}

void QV_ViewMan::rebuildTimerSchedule() {
    ++timerScheduleBuilds_;
    timerSchedule_.clear();
    timerAwake_.clear();
    timerWoken_.clear();
    for (QV_ViewControl* control = timerChain_; control; control = control->getNextInTimerChain()) {
        const int32_t slot = control->getTimerSlot();
        if (slot >= 0 && size_t(slot) < timerSchedule_.size() && timerSchedule_[size_t(slot)].control == control) {
            QV_STD::printMessage("circular timer!");
            break;
        }
        control->setTimerSlot(int32_t(timerSchedule_.size()));
        timerAwake_.push_back(uint32_t(timerSchedule_.size()));
        timerSchedule_.push_back({control, 0, true});
    }
    // Every control may be woken before the next rebuild: the ticks between rebuilds allocate nothing.
    timerWoken_.reserve(timerSchedule_.size());
}

void QV_ViewMan::updateAwakeTimers() {
    size_t kept = 0;
    for (const uint32_t slot : timerAwake_) {
        if (timerSchedule_[slot].due == UINT64_MAX) timerSchedule_[slot].listed = false;
        else timerAwake_[kept++] = slot;
    }
    timerAwake_.resize(kept);
    if (timerWoken_.empty()) return;
    for (const uint32_t slot : timerWoken_) {
        if (timerSchedule_[slot].due == UINT64_MAX) timerSchedule_[slot].listed = false;
        else timerAwake_.push_back(slot);
    }
    timerWoken_.clear();
    std::sort(timerAwake_.begin(), timerAwake_.end());
}

bool QV_ViewMan::setTimerDue(QV_ViewControl* control, uint32_t ticks) {
    // The slot is checked against the control: one that left the chain may still carry an old slot.
    const int32_t slot = control ? control->getTimerSlot() : -1;
    if (slot < 0 || size_t(slot) >= timerSchedule_.size() || timerSchedule_[size_t(slot)].control != control)
        return false;
    TimerEntry& entry = timerSchedule_[size_t(slot)];
    if (ticks == 0) entry.due = std::min(entry.due, timerRuns_ + 1);
    else if (ticks == QV_ViewControl::kTimerAsleep) entry.due = UINT64_MAX;
    else entry.due = timerRuns_ + ticks;
    // Due at the earliest at the next run: the slot joins the walked ones when that run starts.
    if (entry.due != UINT64_MAX && !entry.listed) {
        entry.listed = true;
        timerWoken_.push_back(uint32_t(slot));
    }
    return true;
}

void QV_ViewMan::updateDisplayChain() {
    displayChain_ = nullptr;
    if (rootControl_) rootControl_->collectDisplayChain(&displayChain_);
}

// Each control of the chain whose timer is due, in chain order. A timer that rebuilds the chain ends the run: the
// rebuilt chain runs whole at the next tick, and no control is met twice or after it left.
void QV_ViewMan::runTimerChain() {
    updateAwakeTimers();
    const uint64_t run = ++timerRuns_;
    const uint64_t build = timerScheduleBuilds_;
    // A timer may wake others (they wait in timerWoken_) or put them to sleep (their due moves past this run).
    for (size_t i = 0; i < timerAwake_.size(); ++i) {
        const TimerEntry& entry = timerSchedule_[timerAwake_[i]];
        if (entry.due > run) continue;
        entry.control->timer();
        if (timerScheduleBuilds_ != build) return;
    }
}

void QV_ViewMan::addControlToTree(QV_ViewControl* control, QV_ViewControl* parent) {
    if (!control) return;
    control->setRegistry(objectRegistry_.get());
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
    if (index >= 0 && size_t(index) < infoRecordPointerControl_.size())
        infoRecordPointerControl_[size_t(index)] = pointerEventControl_;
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
