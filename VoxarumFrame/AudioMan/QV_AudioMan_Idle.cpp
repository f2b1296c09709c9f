// The idle tick, the latency report and the framework messages the audio manager answers.
#include <atomic>
#include <cstring>

#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace {

// The render watchdog speaks once per process, however many instances hang.
std::atomic<bool> renderAlertGiven{false};

}  // namespace

// One tick of housekeeping: reports, render watchdog, elapsed time, learned assignments, latency
// and finally the callbacks. The callbacks come last and so find the latency and the assignments
// already up to date.
void QV_AudioMan::idle() {
    // What the audio thread logged since the last tick goes into the log now.
    QV_STD::flushAudioThreadLog();
    // Read once, so that all decisions of this tick follow the same mode even if another thread
    // changes it meanwhile.
    const uint32_t mode = reportMode.load(std::memory_order_relaxed);
    if (mode & kReportEveryTick) onIdleReport();
    // The old value is tested and then lowered. Starting from 3, the ticks see 3, 2 and 1, so the
    // third one resets the countdown and may report.
    if (tickCountdown-- <= 1) {
        tickCountdown = kTickCountdown;
        if (mode & kReportEverySecond) onIdleReport();
    }
    // The exchange stands first and so clears the flag even if the mode does not ask for this
    // report. A reset that happened while the bit was off is not reported later. The transport
    // flag below works the same way.
    if (controllersResetPending.exchange(false, std::memory_order_relaxed) && (mode & kReportAfterControllerReset))
        onIdleReport();
    if (transportChangedPending.exchange(false, std::memory_order_relaxed) && (mode & kReportAfterTransportChange))
        onIdleReport();

    const uint64_t now = QV_STD::absoluteTime();
    // The exchange stands last in the chain, so the one alert of the process is used up only when
    // a render really exceeds the limit.
    if (stopWatch && stopWatch->isRunning() && stopWatch->getElapsed(now) > kRenderAlertTicks &&
        !renderAlertGiven.exchange(true))
        QV_STD::printMessage("ALERT: Render longer than 2 sec. Crash?");

    // The factor turns a difference of 16000000 into 16.0 milliseconds. The subtraction is done on
    // integers, so large time stamps lose no precision before the scaling.
    float elapsedMilliseconds = float(double(now - lastTickTime) * 1e-6);
    lastTickTime = now;
    onTimerTick(elapsedMilliseconds);
    saveLearnedAssignments();

    int32_t current = getLatency();
    // setLatency runs only when the value differs from that of the previous tick, not on every
    // tick.
    if (current != lastReportedLatency) setLatency(current);
    lastReportedLatency = current;

    if (idleCallback) idleCallback(idleArgument);
    // The acquire keeps the load of the user data from moving ahead of the load of the function.
    // The host is called only when both are set.
    HostCallback function = hostCallback.load(std::memory_order_acquire);
    void* userData = hostUserData.load(std::memory_order_relaxed);
    if (function && userData) function(QV_HostCode::k_idle, 0, userData);
}

// Tells the host of a changed latency. With a mode of 0 it returns before touching latencyChanged,
// so the change stays pending. Otherwise the exchange consumes it, and several report calls within
// one tick lead to one host call per change.
void QV_AudioMan::onIdleReport() {
    if (reportMode.load(std::memory_order_relaxed) == 0) return;
    if (!latencyChanged.exchange(false, std::memory_order_relaxed)) return;
    callHost(QV_HostCode::k_latencyChanged, uint32_t(info.reportedLatency));
}

// Handles the messages meant for the audio manager. Every case leaves the switch by break, so the
// base class sees each message as well, handled or not.
void QV_AudioMan::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_Message_InterCom:
            // A message of this type from any other kind of sender is skipped, as is one without
            // subject or payload.
            if (auto* source = dynamic_cast<QV_InterComObject*>(sender)) {
                const char* subject = source->getSubject();
                const char* payload = source->getPayload();
                if (!subject || !payload) break;
                if (std::strcmp(subject, "COM_SET_AUDIO_PREF") == 0) {
                    char key[QV_InterComRing::kDefaultSlotSize], value[QV_InterComRing::kDefaultSlotSize];
                    // The preference is set only if the payload could be decoded into a key and a
                    // value.
                    if (QV_PreferencesAudio::decodeIntercomMessage(payload, key, sizeof key, value, sizeof value))
                        setPreference(key, value);
                } else if (std::strcmp(subject, "COM_REQUEST_AUDIO_PREF") == 0) {
                    char reply[QV_InterComRing::kDefaultSlotSize];
                    QV_InstanceRec* record = getInstanceRecord();
                    // The payload names the wanted preference. A match is sent back to "ViewMan",
                    // and anything else, a missing store included, is logged.
                    if (record && record->preferences &&
                        record->preferences->hasPreferenceValue(reply, sizeof reply, payload))
                        messageToInterCom("ViewMan", "COM_AUDIO_PREF_STATE_REPORT", reply);
                    else
                        QV_STD::printMessage("QV_AudioMan received INTERCOM_MESSAGE_REQUEST_AUDIO_PREF but didn't "
                                             "find matching preference for message: %s",
                                             payload);
                } else if (std::strcmp(subject, "PRESET_CHANGED_VIA_GUI") == 0) {
                    sendToRegistry(QV_MessageMask_AudioModule, QV_Message_PresetChangedViaGui, 0, nullptr);
                } else if (std::strcmp(subject, "SET_PLUGIN_INIT_STATE") == 0) {
                    void* text = const_cast<char*>(payload);
                    // The manager handles the init state itself first, by calling its own
                    // receiver, and then passes the same text to the modules.
                    receiveMessage(this, QV_Message_SetPluginInitState, 0, text);
                    sendToRegistry(QV_MessageMask_AudioModule, QV_Message_SetPluginInitState, 0, text);
                }
            }
            break;
        case QV_Message_CountModule:
            // The answer to the ping that engage sends; buildModuleInfo uses the sum.
            ++moduleCount;
            break;
        case QV_Message_DataDiagnostics:
            diagnosticsHook(data);
            break;
        case QV_Message_MainLoopNotice:
            onMainLoopMessage(argument, data);
            break;
        case QV_Message_ParameterCoreNotice:
            diagnosticsHook(nullptr);
            break;
        case QV_Message_VoicesActive:
            // With the swing trigger set, the present position becomes the new reference and the
            // swung position restarts from 0.
            if (processBlock && processBlock->swingTrigger) {
                processBlock->swingReference = processBlock->position;
                processBlock->swungPosition = 0.0;
            }
            break;
        case QV_Message_MidiAssignChanged:
            // The host must learn of new assignments even while the instance is still engaging.
            if (HostCallback function = hostCallback.load(std::memory_order_acquire))
                function(QV_HostCode::k_midiAssignChanged, 0, hostUserData.load(std::memory_order_relaxed));
            break;
        case QV_Message_SetPluginInitState:
            loadInitPatchWithAuthor(data);
            break;
        default:
            break;
    }
    QV_Object::receiveMessage(sender, type, argument, data);
}

// Before engage has created the intercom object, a message is logged and dropped, not kept for
// later.
void QV_AudioMan::messageToInterCom(const char* addressee, const char* subject, const char* payload) {
    if (!interCom) {
        QV_STD::printMessage("QV_AudioMan::messageToInterCom can't send InterCom is NULL");
        return;
    }
    interCom->post(addressee, subject, payload);
}
