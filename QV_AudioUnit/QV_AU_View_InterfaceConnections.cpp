// The audio unit's listeners of the AudioUnit editor: built when the editor enters a window, removed when it
// leaves, and the notifications they bring.
#include <cstdio>
#include <cstring>

#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "QV_AudioUnit/QV_AU_View_Interface.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

using Platform::CoreFoundation::RunLoop;

// Expects initialize to have filled the records and parameter slots, since the loop at the end
// reads both. A failed registration is logged and the rest still goes ahead, so the editor may run
// with only part of its notifications.
void QV_AU_View_Interface::buildNativeConnections() {
    // Connections built again (the view re-entered a window) hear the host again.
    mMagic = kMagic;
    RunLoop* loop = &RunLoop::main();
    // The first interval limits how often the callback runs, the second how finely successive
    // value changes are kept apart; equal values merge changes within one interval. The null mode
    // means the run loop's default mode.
    OSStatus status = AUEventListenerCreate(&eventListenerProc, this, loop, nullptr, kNotificationInterval,
                                            kNotificationInterval, &mEventListener);
    if (status != noErr) {
        std::printf("QV_AU_View_Interface::buildNativeConnections - AUEventListenerCreate failed with error code %d\n",
                    int(status));
        // A null handle tells the destructor and removeNativeConnections that there is nothing to
        // dispose.
        mEventListener = nullptr;
    }
    status = AudioUnitAddPropertyListener(mAU, kAudioUnitProperty_PresentPreset, &propertyListenProc, this);
    if (status != noErr)
        std::printf("QV_AU_View_Interface::buildNativeConnections - AudioUnitAddPropertyListener %d, Property "
                    "kAudioUnitProperty_PresentPreset\n",
                    int(status));
    status = AudioUnitAddPropertyListener(mAU, k_MidiLearnController, &propertyListenProc, this);
    if (status != noErr)
        std::printf("QV_AU_View_Interface::buildNativeConnections - AudioUnitAddPropertyListener %d, Property %d "
                    "(MidiLearnController)\n",
                    int(status), int(k_MidiLearnController));
    // Has to come before the loop below, which adds the published parameters to this listener.
    status = AUListenerCreate(&parameterListenerProc, this, loop, nullptr, kNotificationInterval, &mParameterListener);
    if (status != noErr) {
        std::printf("QV_AU_View_Interface::buildNativeConnections - AUListenerCreate %d, Property kCFRunLoopDefaultMode\n",
                    int(status));
        mParameterListener = nullptr;
    }
    // Each parameter is watched in one way only. Published ones join the parameter listener;
    // binary and private ones have no published address and are watched as properties, so
    // full-list index 7 is property 200007.
    for (int32_t i = 0; i < getNumParameters(); ++i) {
        const QV_ParameterInfo& record = *getParameterInfo(i, false);
        if (mParameters[size_t(i)]) {
            status = AUListenerAddParameter(mParameterListener, this, mParameters[size_t(i)].get());
            if (status != noErr)
                std::printf("QV_AU_View_Interface::buildNativeConnections - AUListenerAddParameter %d paramID: %d AU: %d\n",
                            int(status), int(i), int(record.publishedIndex));
        } else {
            AudioUnitAddPropertyListener(mAU, k_ParameterData + uint32_t(i), &propertyListenProc, this);
        }
    }
    mConnected = true;
}

// Undoes buildNativeConnections step by step and leaves the record tables alone, so the
// connections can be built again later without another initialize.
void QV_AU_View_Interface::removeNativeConnections() {
    // Cleared before anything is disposed, so that a parameter notification already on its way is
    // dropped by parameterListenerProc.
    mMagic = 0;
    if (mEventListener) {
        // Event listeners share their type with parameter listeners, so the same dispose call
        // serves both.
        const OSStatus status = AUListenerDispose(mEventListener);
        if (status != noErr)
            std::printf("QV_AU_View_Interface::~QV_AU_View_Interface() AUListenerDispose error: %d\n", int(status));
        mEventListener = nullptr;
    }
    OSStatus status =
        AudioUnitRemovePropertyListenerWithUserData(mAU, kAudioUnitProperty_PresentPreset, &propertyListenProc, this);
    if (status != noErr)
        std::printf("AudioUnitRemovePropertyListenerWithUserData error %d (kAudioUnitProperty_PresentPreset)\n",
                    int(status));
    status = AudioUnitRemovePropertyListenerWithUserData(mAU, k_MidiLearnController, &propertyListenProc, this);
    if (status != noErr)
        std::printf("AudioUnitRemovePropertyListenerWithUserData error %d (propertyID:%d (MidiLearnController))\n",
                    int(status), int(k_MidiLearnController));
    for (int32_t i = 0; i < getNumParameters(); ++i) {
        if (mParameters[size_t(i)]) {
            // Without a parameter listener nothing was added for this slot, so there is nothing to
            // take out.
            if (!mParameterListener) continue;
            status = AUListenerRemoveParameter(mParameterListener, this, mParameters[size_t(i)].get());
            if (status != noErr) std::printf("AUListenerRemoveParameter error %d (paramID: %d)\n", int(status), int(i));
        } else {
            status = AudioUnitRemovePropertyListenerWithUserData(mAU, k_ParameterData + uint32_t(i),
                                                                 &propertyListenProc, this);
            if (status != noErr)
                std::printf("AudioUnitRemovePropertyListenerWithUserData error %d (paramID: %d)\n", int(status), int(i));
        }
    }
    // Disposed only after the loop, which still needs the handle to remove the parameters one by
    // one.
    if (mParameterListener) {
        status = AUListenerDispose(mParameterListener);
        if (status != noErr) std::printf("AUListenerDispose error %d\n", int(status));
        mParameterListener = nullptr;
    }
    // From here values are neither sent nor read, and getParameterValue returns null, until the
    // connections are built again.
    mConnected = false;
}

// Receives changes of the learn controller, the present preset and the parameters that have no
// published address. These properties live on the global scope, element 0, so other notifications
// are ignored.
void QV_AU_View_Interface::propertyListenProc(void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope,
                                              AudioUnitElement element) {
    auto* self = static_cast<QV_AU_View_Interface*>(refCon);
    if (!self || scope != kAudioUnitScope_Global || element != 0) return;
    if (id == k_MidiLearnController) {
        int32_t controller = 0;
        // A failed read counts as controller 0. The number is only logged; the host's learn
        // targets are cleared in either case.
        if (self->readProperty(k_MidiLearnController, &controller, sizeof controller) != noErr) controller = 0;
        QV_STD::printMessage("QV_AU_View_Interface MIDI learn controller %d", controller);
        if (QV_ViewInterfaceHost* host = self->getHost()) host->clearMidiLearnTargets();
    } else if (id == kAudioUnitProperty_PresentPreset) {
        self->presentPresetChanged();
    } else if (id >= k_ParameterData && id - k_ParameterData < 100000) {
        const auto index = int32_t(id - k_ParameterData);
        if (!self->getParameterInfo(index, false)) {
            QV_STD::printMessage("WTF? - QV_AUPropertyListenProc for non-existing Param %d", index);
            return;
        }
        // The notification carries no value, so it is read back from the unit. The pointer is
        // typed as float but for a binary parameter it addresses the byte block. The false says
        // that the index counts in the full list.
        self->extern_setParameter(index, static_cast<const float*>(self->getParameterValue(index)), false);
    }
}

// Turns a parameter change reported by the unit into an editor update. Here the value comes with
// the call, so nothing is read back.
void QV_AU_View_Interface::parameterListenerProc(void* refCon, void*, const AudioUnitParameter* parameter,
                                                 AudioUnitParameterValue value) {
    auto* self = static_cast<QV_AU_View_Interface*>(refCon);
    if (!self) {
        std::printf("dead end call - NULL!\n");
        return;
    }
    if (self->mMagic != kMagic) {
        std::printf("dead end call!\n");
        return;
    }
    if (!parameter) return;
    // The id's range tells which list it counts in: id 12 is entry 12 of the automatable list,
    // while id 10012 is entry 12 of the full list.
    const bool automatable = parameter->mParameterID < kFullListOffset;
    const auto index =
        int32_t(automatable ? parameter->mParameterID : parameter->mParameterID - kFullListOffset);
    const QV_ParameterInfo* record = self->getParameterInfo(index, automatable);
    if (!record) {
        QV_STD::printMessage("WTF? - QV_AUParameterListenerProc for non-existing Param %d", index);
        return;
    }
    // Only a log line; the value is still passed on below.
    if (record->isBinary()) QV_STD::printMessage("WTF? - QV_AUParameterListenerProc for k_complex Param %d", index);
    // While key control is on, the control under the mouse shows the new value as a hint if its
    // first port is bound to this parameter. The ParamIDs are compared because the two records may
    // be separate copies.
    if (QV_ViewInterfaceHost* host = self->getHost(); host && host->isKeyControlOn()) {
        QV_ViewControl* control = host->getMouseControl();
        const QV_ParameterInfo* bound = control && control->getNumPorts() > 0 ? control->getParamInfo(0) : nullptr;
        if (bound && bound->ParamID == record->ParamID) control->showValueHint(0, &value);
    }
    // The index and the flag must travel together, since the same number means different
    // parameters in the two lists.
    self->extern_setParameter(index, &value, automatable);
}

// Empty on purpose of use: mEventListener serves as the sender that gesture needs for
// AUEventListenerNotify, and value changes arrive through parameterListenerProc.
void QV_AU_View_Interface::eventListenerProc(void*, void*, const AudioUnitEvent*, uint64_t, AudioUnitParameterValue) {}

// Brackets an edit so that the host can treat the value changes between begin and end as one
// movement, as when recording automation. Only parameters that view_setParameter sends through
// AUParameterSet qualify; for others the host has no parameter to attach the gesture to.
void QV_AU_View_Interface::gesture(int index, bool begin) {
    if (!mConnected) return;
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    if (!record || !(record->flags & QV_ParamFlag::k_automatable) || record->isBinary()) return;
    AudioUnitEvent event;
    event.mEventType = begin ? kAudioUnitEvent_BeginParameterChangeGesture : kAudioUnitEvent_EndParameterChangeGesture;
    event.mParameter = {mAU, AudioUnitParameterID(record->publishedIndex), kAudioUnitScope_Global, 0};
    const OSStatus status = AUEventListenerNotify(mEventListener, this, &event);
    if (status != noErr)
        std::printf("setParameterGesture couldn't send... %d param: %d\n", int(status), int(record->publishedIndex));
}
