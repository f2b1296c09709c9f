// The engine, host callback, parameters, MIDI and musical time shared by both audio units.
#include "QV_AudioUnit/QV_AUWrapper.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/ausdk/AudioToolbox.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Notes on and off share this code; a velocity of 0 marks the off.
constexpr int32_t kNoteEvent = 0;
constexpr int32_t kPitchWheelEvent = 4;
constexpr int32_t kPressureEvent = 6;
constexpr int32_t kAllNotesOffEvent = 8;
constexpr uint32_t kFlagsDefault = 0xC0100000;
constexpr uint32_t kFlagsMeter = 0x40B00000;
constexpr uint32_t kFlagsOther = 0xC0B00000;

Pindra3_AudioMan* productEngine(uint32_t pluginId) { return new Pindra3_AudioMan(pluginId); }
// Atomic so that the factory can be replaced while another thread creates an engine. Relaxed order
// is enough because only the pointer itself is exchanged.
std::atomic<QV_AUWrapper::EngineFactory> engineFactory{&productEngine};

// Set while this thread hands a host value to the engine: the engine's echo of it ends there.
thread_local bool settingFromHost = false;

const std::string& hostProcessName() {
    // The static is initialized once, on first use, so the process name is looked up a single time
    // for all units.
    static const std::string name = QV_FilesystemSupport::processName();
    return name;
}

float clampToRecord(float value, const QV_ParameterInfo& record) {
    // The lower limit is applied last. A NaN fails both comparisons and comes back unchanged.
    if (value > record.maxValue) value = record.maxValue;
    if (value < record.minValue) value = record.minValue;
    return value;
}

}  // namespace

void QV_AUWrapper::setEngineFactory(EngineFactory factory) {
    // Null restores the product engine. Engines that already exist are not affected.
    engineFactory.store(factory ? factory : &productEngine, std::memory_order_relaxed);
}

QV_AUWrapper::QV_AUWrapper(ausdk::AUBase& unit, bool instrument) : unit_(unit), instrument_(instrument) {}

// Builds the engine and connects it to the host side. The callback, host name and API name are set
// before engage, so they are known when the engine starts up.
void QV_AUWrapper::createEngine(const char* apiName, void (*trampoline)(uint32_t, uint32_t, void*), void* self) {
    // The component subtype doubles as the plugin id.
    engine_ = engineFactory.load(std::memory_order_relaxed)(unit_.GetComponentDescription().componentSubType);
    engine_->setHostCallback(trampoline, self);
    engine_->setHostName(hostProcessName().c_str());
    engine_->setPluginAPI(apiName);
    preparedState_ = nullptr;
    preparedLength_ = 0;
    statePrepared_ = 0;
    engine_->engage();
    const int32_t count = engine_->getParameterCount(true);
    // Copies the engine's starting values into the SDK base's own store. The qualified call
    // bypasses the SetParameter override, which would send each value back to the engine.
    for (int32_t i = 0; i < count; ++i)
        unit_.ausdk::AUBase::SetParameter(AudioUnitParameterID(i), kAudioUnitScope_Global, 0,
                                          engine_->getParameterValue(i, true), 0);
}

void QV_AUWrapper::destroyEngine(const char* deleting, const char* deleted) {
    QV_STD::printMessage("%s", deleting);
    if (Pindra3_AudioMan* engine = engine_) {
        // The member is cleared before the shutdown, so a host callback raised by disengage or the
        // destructor finds no engine and returns.
        engine_ = nullptr;
        // The instance record carries no flags asking for the MIDI bank cache, so it is not written here.
        engine->disengage();
        delete engine;
    }
    QV_STD::printMessage("%s", deleted);
}

OSStatus QV_AUWrapper::audioStarts(OSStatus initialized) {
    // A failed initialization passes through unchanged and leaves the engine in its stopped state.
    if (initialized == noErr && engine_) engine_->setAudioRunning(true);
    return initialized;
}

void QV_AUWrapper::audioStops() {
    if (engine_) engine_->setAudioRunning(false);
}

// Null without an engine, which is why the accessors below test engine_ before they dereference
// the result.
QV_ProcessDescription* QV_AUWrapper::description() const { return engine_ ? engine_->getPluginInfo() : nullptr; }
int32_t QV_AUWrapper::channelsPerBusMax() const { return engine_ ? int32_t(description()->channelsPerBusMax) : 0; }
int32_t QV_AUWrapper::inputBusses() const { return engine_ ? description()->inputBusses : 0; }
int32_t QV_AUWrapper::outputBusses() const { return engine_ ? description()->outputBusses : 0; }

void QV_AUWrapper::stampCreation() { creationTicks_ = QV_STD::absoluteTime(); }
// The factor treats the ticks as nanoseconds: a difference of 2,500,000,000 gives 2.5 seconds.
double QV_AUWrapper::secondsSinceCreation() const { return double(QV_STD::absoluteTime() - creationTicks_) * 1e-9; }

// ---- Host callback

void QV_AUWrapper::hostCallback(uint32_t type, uint32_t value) {
    // Callbacks can arrive while the engine is being torn down, when engine_ is already null.
    if (!engine_) return;
    switch (type) {
        case 1: {
            // The value came from the host on this very thread, so announcing it again would send
            // it in a circle. Changes raised on other threads still pass, since the flag is per
            // thread.
            if (settingFromHost) return;
            const auto index = int32_t(value);
            // The callback's value is a full-list index, not the id the host knows.
            QV_ParameterInfo* record = engine_->getParameterInfo(index, false);
            if (!record) return;
            if (record->flags & QV_ParamFlag::k_automatable) {
                AudioUnitParameter parameter;
                parameter.mAudioUnit = &unit_;
                // The host addresses the parameter by its published index, while the value below
                // is still read with the full-list index.
                parameter.mParameterID = AudioUnitParameterID(record->publishedIndex);
                parameter.mScope = kAudioUnitScope_Global;
                parameter.mElement = 0;
                // The two null arguments name no listener to leave out, so every listener learns
                // of the change.
                AUParameterSet(nullptr, nullptr, &parameter, engine_->getParameterValue(index, false), 0);
            } else {
                // An unpublished parameter has no host parameter to set, so its change is
                // announced as a property whose id is the base plus the full-list index.
                unit_.PropertyChanged(kParameterDataProperty + value, kAudioUnitScope_Global, 0);
            }
            break;
        }
        case 2: {
            char name[256] = {};
            engine_->getPresetName(name, sizeof name);
            // Guarantees a terminator even if the engine filled the whole buffer.
            name[sizeof name - 1] = 0;
            announcePresentPreset(name);
            break;
        }
        case 3: unit_.PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0); break;
        default: break;
    }
}

void QV_AUWrapper::announcePresentPreset(const char* name) {
    if (CFStringRef text = CFStringCreateWithCString(name)) {
        // Audio Units use negative numbers for user presets, so -1 says that this name is not a
        // factory preset.
        const AUPreset preset{-1, text};
        unit_.DispatchSetProperty(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset);
        // This function created the string and gives up its reference once the property call has
        // returned.
        CFRelease(text);
    }
    // Sent even if the string could not be made, so listeners to the older preset property hear of
    // the change too.
    unit_.PropertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
}

// ---- Parameters

QV_ParameterInfo* QV_AUWrapper::resolve(AudioUnitParameterID id, int32_t& index, bool& automatable) const {
    // The id alone tells which list is meant: ids below the offset are automatable indices, and
    // kFullListOffset + 7 means full-list index 7. Both outputs are set even when the result is
    // null, and callers rely on that.
    automatable = id < kFullListOffset;
    index = automatable ? int32_t(id) : int32_t(id - kFullListOffset);
    return engine_ ? engine_->getParameterInfo(index, automatable) : nullptr;
}

OSStatus QV_AUWrapper::getParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count) {
    if (scope != kAudioUnitScope_Global || !engine_) return kNotHandled;
    // A negative count becomes 0. A null list asks for the count alone; otherwise it must have
    // room for count ids. The ids are simply 0 to count - 1, matching the automatable branch of
    // resolve.
    count = uint32_t(std::max(0, engine_->getParameterCount(true)));
    if (list)
        for (uint32_t i = 0; i < count; ++i) list[i] = i;
    return noErr;
}

OSStatus QV_AUWrapper::getParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) {
    if (scope != kAudioUnitScope_Global || !engine_) return kNotHandled;
    // The instrument publishes only the automatable list; the effect follows the id rule.
    int32_t index = int32_t(id);
    bool automatable = true;
    // With instrument_ set the id is used as an automatable index without the offset rule, so a
    // full-list id finds no record there unless the list is that long.
    const QV_ParameterInfo* record =
        instrument_ ? engine_->getParameterInfo(index, true) : resolve(id, index, automatable);
    if (!record) return kAudioUnitErr_InvalidParameter;
    std::strncpy(info.name, record->longName, sizeof info.name - 1);
    // strncpy adds no terminator when the name fills the field, so the last byte is set by hand.
    info.name[sizeof info.name - 1] = 0;
    // Shifted by one because clump 0 is reserved for the system: module 0 becomes clump 1.
    info.clumpID = uint32_t(record->moduleID + 1);
    const int32_t style = record->style;
    const bool indexed = style == QV_ParamStyle::k_integer || (instrument_ && style == QV_ParamStyle::k_target);
    info.unit = indexed ? kAudioUnitParameterUnit_Indexed : kAudioUnitParameterUnit_Generic;
    info.minValue = record->minValue;
    info.maxValue = record->maxValue;
    info.defaultValue = record->defaultValue;
    info.flags = indexed ? kFlagsDefault : style == QV_ParamStyle::k_meter ? kFlagsMeter : kFlagsOther;
    if (instrument_ || id < kFullListOffset) {
        // The release flag set below passes ownership of this string to the caller. The bit is
        // added after info.flags was assigned above, which would otherwise erase it.
        info.cfNameString = CFStringCreateWithCString(record->longName);
        info.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;
    }
    return noErr;
}

OSStatus QV_AUWrapper::getParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* strings) {
    if (scope != kAudioUnitScope_Global || !engine_) return kNotHandled;
    // A null result pointer succeeds without checking whether the parameter has any names.
    if (!strings) return noErr;
    int32_t index = int32_t(id);
    bool automatable = true;
    if (instrument_) {
        // Called for the index and list kind it writes; the record itself is not needed.
        resolve(id, index, automatable);
    } else if (id >= kFullListOffset) {
        return kAudioUnitErr_InvalidProperty;  // only automatable parameters have strings here
    }
    const QV_ValueName* names = nullptr;
    const int32_t count = engine_->getParameterValueStrings(index, &names, automatable);
    // Without names the answer is left to the SDK base through the fall-through in QV_AUUnit.
    if (count <= 0 || !names) return kNotHandled;
    // The array goes out through strings without a release here, so the caller takes over the
    // reference.
    auto* array = new CFArray;
    for (int32_t i = 0; i < count; ++i) {
        // One byte more than the record, so a name that fills it completely is still terminated.
        char name[sizeof(QV_ValueName) + 1] = {};
        std::memcpy(name, names[i], sizeof(QV_ValueName));
        CFStringRef text = CFStringCreateWithCString(name);
        array->append(text);
        // Drops the creation reference; this relies on append having kept one of its own.
        CFRelease(text);
    }
    *strings = array;
    return noErr;
}

OSStatus QV_AUWrapper::getParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                    AudioUnitParameterValue& value) {
    // Other scopes and elements belong to the SDK base's own store, not to the engine.
    if (scope != kAudioUnitScope_Global || element != 0 || !engine_)
        return unit_.ausdk::AUBase::GetParameter(id, scope, element, value);
    int32_t index = 0;
    bool automatable = false;
    const bool known = resolve(id, index, automatable) != nullptr;
    // The engine is asked even for an unknown id. Its answer then goes out unclamped with a log
    // line, and the status is still noErr.
    value = engine_->getParameterValue(index, automatable);
    if (const QV_ParameterInfo* record = engine_->getParameterInfo(index, automatable)) {
        value = clampToRecord(value, *record);
    } else if (!known) {
        QV_STD::printMessage(automatable ? "Ouch! VoxarumMD::GetParameter 2 (automatable)"
                                         : "Ouch! VoxarumMD::GetParameter 1");
    }
    return noErr;
}

OSStatus QV_AUWrapper::setParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                    AudioUnitParameterValue value, uint32_t offset) {
    if (!engine_) {
        QV_STD::printMessage(instrument_ ? "ALERT: AU MD revceives parameter change after AU is destroyed"
                                         : "ALERT: AU MF revceives parameter change after AU is destroyed");
        return unit_.ausdk::AUBase::SetParameter(id, scope, element, value, offset);
    }
    if (scope != kAudioUnitScope_Global || element != 0)
        return unit_.ausdk::AUBase::SetParameter(id, scope, element, value, offset);
    int32_t index = 0;
    bool automatable = false;
    const QV_ParameterInfo* record = resolve(id, index, automatable);
    // An unknown full-list id goes to the SDK base. An unknown automatable id is logged below but
    // still reaches the engine, unclamped.
    if (!automatable && !record) {
        QV_STD::printMessage("Ouch! VoxarumMD::SetParameter 1");
        return unit_.ausdk::AUBase::SetParameter(id, scope, element, value, offset);
    }
    if (record)
        value = clampToRecord(value, *record);
    else
        QV_STD::printMessage("Ouch! VoxarumMD::SetParameter 2 (automatable)");
    // Calls can nest on one thread. Only the outermost one clears the flag, so an inner call does
    // not end the echo guard while the outer one is still at work.
    const bool outer = !settingFromHost;
    settingFromHost = true;
    engine_->setParameterValue(index, automatable, value);
    if (outer) settingFromHost = false;
    if (!automatable) return noErr;
    // Published values are also stored in the SDK base, which keeps its copy in step with the
    // engine. Full-list ids have no place there and stopped above.
    return unit_.ausdk::AUBase::SetParameter(id, scope, element, value, offset);
}

// ---- MIDI

void QV_AUWrapper::queueNoteOn(uint32_t channel, float pitch, float velocity, uint32_t offset) {
    // The mask keeps the channel in 0..15, so 17 becomes 1. A velocity of 0 would be read as a
    // note off.
    if (engine_) engine_->queueEvent(kNoteEvent, int32_t(channel & 15), int32_t(offset), pitch, velocity);
}

void QV_AUWrapper::queueNoteOff(uint32_t channel, uint32_t note, uint32_t offset) {
    if (engine_) engine_->queueEvent(kNoteEvent, int32_t(channel & 15), int32_t(offset), float(note & 0xFF), 0.0f);
}

void QV_AUWrapper::pitchWheel(uint8_t channel, uint8_t low, uint8_t high, uint32_t offset) {
    if (!engine_) return;
    // Joins two 7-bit halves into 0..16383 with 8192 as the centre. High 64 and low 0 give 0.0,
    // both 0 give -1.0, and both 127 give 8191 / 8192, just under 1.
    const int32_t position = int32_t(high) * 128 + int32_t(low);
    engine_->queueEvent(kPitchWheelEvent, channel, int32_t(offset), 0.0f, float(position - 8192) / 8192.0f);
}

void QV_AUWrapper::channelPressure(uint8_t channel, uint8_t value, uint32_t offset) {
    // The key of -1 marks pressure for the whole channel; polyPressure sends the real key with the
    // same event code.
    if (engine_) engine_->queueEvent(kPressureEvent, channel, int32_t(offset), -1.0f, float(value) / 127.0f);
}

void QV_AUWrapper::polyPressure(uint8_t channel, uint8_t key, uint8_t value, uint32_t offset) {
    if (engine_) engine_->queueEvent(kPressureEvent, channel, int32_t(offset), float(key), float(value) / 127.0f);
}

void QV_AUWrapper::programChange(uint8_t channel, uint8_t program) {
    if (!engine_) return;
    char name[256] = {};
    // If the engine does not accept the program, no preset name is announced.
    if (!engine_->setMidiProgram(program, name)) return;
    name[sizeof name - 1] = 0;
    announcePresentPreset(name);
}

void QV_AUWrapper::allNotesOffEvent() {
    if (engine_) engine_->queueEvent(kAllNotesOffEvent, 0, 0, 0.0f, 0.0f);
}

// ---- Render-side services

void QV_AUWrapper::writeSampleRate() {
    QV_ProcessBlock* block = engine_ ? engine_->getProcessBlock() : nullptr;
    ausdk::AUIOElement* output = unit_.Output(0);
    if (!block || !output) return;
    const double rate = output->GetStreamFormat().mSampleRate;
    // Written as a negation so that NaN is refused along with zero and negative rates. The block
    // then keeps its former values.
    if (!(rate > 0)) return;
    block->sampleRateDouble = rate;
    block->secondsPerSample = 1.0 / rate;
    block->sampleRate = float(rate);
    block->samplePeriod = 1.0f / float(rate);
    // Goes through float, so it agrees with the sampleRate field, and drops any fraction.
    block->sampleRateInteger = int64_t(int32_t(float(rate)));
}

void QV_AUWrapper::writeMusicalTime(QV_ProcessBlock& block, uint32_t frames, bool withCycle) {
    bool playing = false, changed = false, cycling = false;
    double sampleInTimeLine = 0, cycleStart = 0, cycleEnd = 0;
    // These values stand when the host gives no answer: beat 0, 120 beats per minute, and 4/4
    // below.
    double beat = 0, tempo = 120;
    float numerator = 4.0f;
    uint32_t denominator = 4;
    double downBeat = 0;
    bool p = false, c = false;
    double cs = 0, ce = 0;
    // Each host query writes to temporaries that are copied on success, so a failing call cannot
    // spoil the defaults with half-filled results.
    if (unit_.CallHostTransportState(&p, &changed, &sampleInTimeLine, &c, &cs, &ce) == noErr) {
        playing = p;
        cycling = c;
        cycleStart = cs;
        cycleEnd = ce;
    }
    double b = 0, t = 0;
    if (unit_.CallHostBeatAndTempo(&b, &t) == noErr) {
        beat = b;
        tempo = t;
    }
    float n = 0;
    uint32_t d = 0;
    double down = 0;
    // The signature becomes quarters per bar further down: 6/8 gives 6 * 4 / 8 = 3.
    if (unit_.CallHostMusicalTimeLocation(nullptr, &n, &d, &down) == noErr) {
        numerator = n;
        denominator = d;
        downBeat = down;
    }
    // Without withCycle the loop fields of the block keep what they held before.
    if (withCycle) {
        block.loopStart = cycleStart;
        block.loopEnd = cycleEnd;
        block.loopActive = cycling ? 1 : 0;
    }
    // A zero denominator gives 0 quarters per bar, which the engine reads as 4.
    block.quartersPerBar = denominator ? std::abs(numerator * 4.0f / float(denominator)) : 0.0f;
    block.blockLength = frames;
    block.tempo = tempo;
    block.setCurrentQuarter(playing, beat, downBeat);
    block.barStart = downBeat;
}

double QV_AUWrapper::latencySeconds() const {
    ausdk::AUIOElement* output = unit_.Output(0);
    const double rate = output ? output->GetStreamFormat().mSampleRate : 0.0;
    if (!engine_ || !(rate > 0)) return 0.0;
    // The reported latency is in samples: 441 at 44100 Hz gives 0.01 seconds. The checks above
    // cover the missing engine and the division by zero.
    return double(description()->reportedLatency) / rate;
}
