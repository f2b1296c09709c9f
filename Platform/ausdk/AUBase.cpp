/*
 * Carries out a host's calls on an audio unit: each entry point runs its body under an exception
 * guard and passes the work to a virtual method that a plug-in may override. Bus elements have to
 * exist before they can be addressed, and the input and output elements get their sample storage
 * in DoInitialize, which must succeed before DoRender accepts a slice. A slice goes from the
 * host's buffer list into the output element, through Render, and back to the host as buffer
 * pointers. Property changes announced during a render wait in a ring until a later call drains
 * it. Saved state covers the global parameters and the preset name, and is restored through the
 * same SetParameter path the host uses.
 */
#include "Platform/ausdk/AUBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ausdk {

namespace {

// One flag per thread, so a main-thread call made while another thread renders still reads false
// here and may notify listeners directly.
thread_local bool renderingHere = false;

// Ties the flag to a block, so that it is cleared whichever way DoRender returns.
struct RenderThreadScope {
    RenderThreadScope() { renderingHere = true; }
    ~RenderThreadScope() { renderingHere = false; }
};

// Writes the high byte first whatever the CPU's own order, so saved blobs are portable: 0x01020304
// is appended as 01 02 03 04.
void putBigEndian32(CFData& data, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    data.append(bytes, 4);
}

// Inverse of putBigEndian32; the caller must guarantee four readable bytes. Each byte is widened
// to uint32_t before the shift because it would otherwise promote to signed int, and a first byte
// of 128 or more would be shifted into the sign bit.
uint32_t getBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Goes through int32_t, so a code with its top bit set is stored as a negative number: 0x80000000
// becomes -2147483648. RestoreState compares in the same signed form, and the two must stay in
// step. The caller owns the returned object.
CFNumber* makeCodeNumber(uint32_t code) { return new CFNumber(int64_t(int32_t(code))); }

// Keeps exceptions from reaching the host. An AUException carries its own status, and anything
// else, such as a failed allocation, is reported as kAudioUnitErr_CannotDoInCurrentContext.
// Helpers below may therefore throw instead of returning a status, provided they are reached
// through an entry point that uses this.
template <class F>
OSStatus guardedDispatch(F&& body) {
    try {
        return body();
    } catch (const AUException& e) {
        return e.status;
    } catch (...) {
        return kAudioUnitErr_CannotDoInCurrentContext;
    }
}

}  // namespace

// ---- Elements

void AUIOElement::AllocateBuffer(uint32_t maxFrames) {
    // Kept because it is also the distance between channels in the storage; PrepareBuffer and
    // UseBufferList compute their pointers from it.
    maxFrames_ = maxFrames;
    // The extra float keeps the storage non-empty even with zero channels, since empty storage is
    // what marks an element as unallocated. Two channels of 1156 frames take 2313 floats, all
    // zeroed.
    storage_.assign(size_t(NumberChannels()) * maxFrames + 1, 0.0f);
}

void AUIOElement::DeallocateBuffer() {
    storage_.clear();
    // clear() alone leaves the capacity in place; this asks the vector to give the memory back.
    storage_.shrink_to_fit();
    maxFrames_ = 0;
}

// Rebuilds the list from scratch, dropping host pointers left by UseBufferList. The frame count is
// not compared with maxFrames_ here, so the caller must keep within it; DoRender does so for its
// slice.
AudioBufferList& AUIOElement::PrepareBuffer(uint32_t frames) {
    if (storage_.empty()) throw AUException{kAudioUnitErr_InvalidPropertyValue};
    // The list has a fixed number of slots, so channels beyond kCapacity get no buffer.
    const uint32_t channels = std::min(NumberChannels(), AudioBufferList::kCapacity);
    list_.mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        list_.mBuffers[c].mNumberChannels = 1;
        list_.mBuffers[c].mDataByteSize = frames * uint32_t(sizeof(float));
        // Channels lie one after another at a stride of maxFrames_, not of this slice's frames.
        // With room for 1156 frames, channel 1 starts at float 1156 even when only 512 are asked
        // for.
        list_.mBuffers[c].mData = storage_.data() + size_t(c) * maxFrames_;
    }
    return list_;
}

void AUIOElement::UseBufferList(const AudioBufferList& hostList, uint32_t frames) {
    list_.mNumberBuffers = hostList.mNumberBuffers;
    const uint32_t usable = hostList.usableBuffers();
    for (uint32_t i = 0; i < usable; ++i) {
        AudioBuffer& buffer = list_.mBuffers[i];
        buffer = hostList.mBuffers[i];
        // A null pointer means the host wants the unit to supply the memory. The storage has room
        // for NumberChannels() channels only, so a null buffer past that stays null.
        if (!buffer.mData && !storage_.empty() && i < NumberChannels())
            buffer.mData = storage_.data() + size_t(i) * maxFrames_;
        // The size is recomputed from the slice, replacing whatever the host wrote: 512 frames of
        // one float each give 2048 bytes.
        buffer.mDataByteSize = frames * uint32_t(sizeof(float));
    }
}

// Points the list at the element's own storage first, so the callback has somewhere to write. The
// callback receives the list itself, so its result is read through GetBufferList() afterwards. An
// element with a callback but no storage throws from PrepareBuffer.
OSStatus AUIOElement::PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time,
                                AudioUnitElement element, uint32_t frames) {
    if (!HasConnection()) return kAudioUnitErr_NoConnection;
    PrepareBuffer(frames);
    return callback.inputProc(callback.inputProcRefCon, &flags, &time, element, frames, &list_);
}

// Accepts the first table row that fits. With -1 on one side only, that side takes any count: {-1,
// 2} accepts 5 in and 2 out, but not 5 in and 1 out. With both sides negative the pair has a
// meaning of its own: {-1, -1} needs equal counts, {-1, -2} and {-2, -1} accept every combination,
// and other negative pairs match nothing.
bool MatchesChannelConfiguration(const AUChannelInfo* table, uint32_t count, int16_t inputs, int16_t outputs) {
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t in = table[i].inChannels;
        const int16_t out = table[i].outChannels;
        if (in < 0 && out < 0) {
            if ((in == -1 && out == -2) || (in == -2 && out == -1)) return true;
            if (in == -1 && out == -1 && inputs == outputs) return true;
            // Without this, {-1, -1} would fall through to the test below, where each side passes
            // as a wildcard, and 1 in with 2 out would be accepted.
            continue;
        }
        if ((in == inputs || in == -1) && (out == outputs || out == -1)) return true;
    }
    return false;
}

// ---- Base

AUBase::AUBase(AudioComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t groups)
    : instance_(instance), initialInputs_(inputs), initialOutputs_(outputs), initialGroups_(groups) {}

// Gives up the reference the unit holds on its current preset's name, the counterpart of the
// retain in SetAFactoryPresetAsCurrent.
AUBase::~AUBase() { CFRelease(presentPreset_.presetName); }

// Stereo 32-bit float at 44100 Hz. The format is non-interleaved, so the byte counts describe a
// single channel: a frame is 4 bytes although there are two channels.
AudioStreamBasicDescription AUBase::DefaultFormat() const {
    AudioStreamBasicDescription f;
    f.mSampleRate = 44100.0;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 32;
    return f;
}

// Being virtual, this has to run after construction, because a call from the base constructor
// would not reach an override.
void AUBase::CreateElements() {
    // A repeated call must not put the bus counts back to their initial values after the host has
    // changed them.
    if (elementsCreated_) return;
    elementsCreated_ = true;
    SetBusCount(kAudioUnitScope_Input, initialInputs_);
    SetBusCount(kAudioUnitScope_Output, initialOutputs_);
    SetBusCount(kAudioUnitScope_Group, initialGroups_);
}

// For callers that need a real list; the global scope and unknown scopes throw, as globals_ is a
// single element and not a vector.
std::vector<std::unique_ptr<AUIOElement>>& AUBase::scopeElements(AudioUnitScope scope) {
    if (scope == kAudioUnitScope_Input) return inputs_;
    if (scope == kAudioUnitScope_Output) return outputs_;
    if (scope == kAudioUnitScope_Group) return groups_;
    throw AUException{kAudioUnitErr_InvalidScope};
}

// Answers null where the other overload throws, which lets BusCount and GetIOElement treat an
// unsuitable scope as an ordinary result.
const std::vector<std::unique_ptr<AUIOElement>>* AUBase::scopeElements(AudioUnitScope scope) const {
    if (scope == kAudioUnitScope_Input) return &inputs_;
    if (scope == kAudioUnitScope_Output) return &outputs_;
    if (scope == kAudioUnitScope_Group) return &groups_;
    return nullptr;
}

OSStatus AUBase::SetBusCount(AudioUnitScope scope, uint32_t count) {
    // Storage is handed out to the elements present in DoInitialize; a bus added later would have
    // none.
    if (initialized_) return kAudioUnitErr_Initialized;
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output && scope != kAudioUnitScope_Group)
        return kAudioUnitErr_InvalidScope;
    auto& elements = scopeElements(scope);
    // New buses take the format of the scope's first element, so going from 1 to 3 gives buses 1
    // and 2 the format of bus 0. It is copied by value because shrinking to zero destroys that
    // element. Shrinking removes from the end, so the remaining buses keep their numbers, names
    // and callbacks.
    const AudioStreamBasicDescription format = elements.empty() ? DefaultFormat() : elements[0]->GetStreamFormat();
    while (elements.size() > count) elements.pop_back();
    while (elements.size() < count) elements.push_back(std::make_unique<AUIOElement>(format));
    return noErr;
}

uint32_t AUBase::BusCount(AudioUnitScope scope) const {
    const auto* elements = scopeElements(scope);
    // The global scope has no vector but counts as one element; an unknown scope counts as none.
    return elements ? uint32_t(elements->size()) : (scope == kAudioUnitScope_Global ? 1 : 0);
}

// The element stays owned by its scope, so the pointer is valid only until SetBusCount removes
// that bus.
AUIOElement* AUBase::GetIOElement(AudioUnitScope scope, AudioUnitElement element) const {
    const auto* elements = scopeElements(scope);
    if (!elements || element >= elements->size()) return nullptr;
    return (*elements)[element].get();
}

const AudioStreamBasicDescription& AUBase::GetStreamFormat(AudioUnitScope scope, AudioUnitElement element) const {
    AUIOElement* io = GetIOElement(scope, element);
    // A returned reference leaves no way to report a missing element, so this throws; under
    // DispatchGetProperty the host sees it as an ordinary status.
    if (!io) throw AUException{kAudioUnitErr_InvalidElement};
    return io->GetStreamFormat();
}

void AUBase::SetAFactoryPresetAsCurrent(const AUPreset& preset) {
    // Retained before the old name is released, because both may be the same string and releasing
    // first could destroy it.
    CFRetain(preset.presetName);
    CFRelease(presentPreset_.presetName);
    presentPreset_ = preset;
}

// Only stores the format. The writability check and the change notice are in SetProperty, so a
// direct call gets neither. An override can use the previous format to see what differs, or return
// an error to refuse the new one.
OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                    const AudioStreamBasicDescription& previous,
                                    const AudioStreamBasicDescription& next) {
    AUIOElement* io = GetIOElement(scope, element);
    if (!io) return kAudioUnitErr_InvalidElement;
    io->SetStreamFormat(next);
    return noErr;
}

bool AUBase::RestoreElementNames(AudioUnitScope scope, CFDictionaryRef names) {
    bool restored = false;
    for (const auto& [key, value] : names->entries) {
        // Entries that are not strings are skipped and do not fail the whole restore.
        if (!value || value->kind() != CFObject::Kind::String) continue;
        char* end = nullptr;
        const unsigned long element = std::strtoul(key.c_str(), &end, 10);
        // The whole key has to be a number: "3" is taken, while "3a" and an empty key are skipped.
        if (end == key.c_str() || *end) continue;
        AUElement* target = scope == kAudioUnitScope_Global ? (element == 0 ? &globals_ : nullptr)
                                                            : GetIOElement(scope, AudioUnitElement(element));
        if (!target) continue;
        target->SetName(static_cast<CFStringRef>(value.get()));
        restored = true;
    }
    return restored;
}

// ---- Host time

OSStatus AUBase::CallHostBeatAndTempo(double* beat, double* tempo) const {
    // Tested first because the host may have set no callbacks, or a shorter structure that leaves
    // the later ones null.
    if (!hostCallbacks_.beatAndTempoProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks_.beatAndTempoProc(hostCallbacks_.hostUserData, beat, tempo);
}

OSStatus AUBase::CallHostMusicalTimeLocation(uint32_t* offsetToNextBeat, float* numerator, uint32_t* denominator,
                                             double* measureDownBeat) const {
    if (!hostCallbacks_.musicalTimeLocationProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks_.musicalTimeLocationProc(hostCallbacks_.hostUserData, offsetToNextBeat, numerator,
                                                  denominator, measureDownBeat);
}

OSStatus AUBase::CallHostTransportState(bool* playing, bool* changed, double* sampleInTimeLine, bool* cycling,
                                        double* cycleStart, double* cycleEnd) const {
    if (!hostCallbacks_.transportStateProc) return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks_.transportStateProc(hostCallbacks_.hostUserData, playing, changed, sampleInTimeLine, cycling,
                                             cycleStart, cycleEnd);
}

// ---- Property changes

bool AUBase::InRenderThread() { return renderingHere; }

// Registrations are not checked for duplicates, so the same one added twice is called twice per
// change.
void AUBase::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon) {
    listeners_.push_back({id, proc, refCon});
}

void AUBase::RemovePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                void* refCon) {
    // All three values must match, and every matching entry goes, including duplicates.
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.proc == proc && l.refCon == refCon; });
}

void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) {
    if (renderingHere) {
        // Listeners may allocate or lock: the render thread only parks the change (dropped when the ring is full).
        const uint32_t head = pendingHead_.load(std::memory_order_relaxed);
        // Both counters run freely and are reduced only when indexing, so the unsigned difference
        // is the number of waiting changes. With head 300 and tail 50, 250 are waiting and the new
        // one goes to slot 44; with tail 44 the ring is full. The difference stays right when the
        // counters wrap, and indexing does too because 256 divides 2^32.
        if (head - pendingTail_.load(std::memory_order_acquire) < kPendingRoom) {
            pending_[head % kPendingRoom] = {id, scope, element};
            // Moved only after the slot is written; the release store pairs with the acquire load
            // in DeliverPendingPropertyChanges, so the reader does not see a half-written entry.
            pendingHead_.store(head + 1, std::memory_order_release);
        }
        return;
    }
    // Older parked changes go out first, so listeners hear them before this newer one.
    DeliverPendingPropertyChanges();
    notifyListeners({id, scope, element});
}

void AUBase::DeliverPendingPropertyChanges() {
    uint32_t tail = pendingTail_.load(std::memory_order_relaxed);
    while (tail != pendingHead_.load(std::memory_order_acquire)) {
        // Copied out before the tail moves, since the release store on the next line allows the
        // render thread to reuse the slot.
        const Change change = pending_[tail % kPendingRoom];
        pendingTail_.store(++tail, std::memory_order_release);
        notifyListeners(change);
    }
}

void AUBase::notifyListeners(const Change& change) {
    // Works on a copy because a listener may add or remove listeners, which would invalidate the
    // iteration. One that is removed during the round is still called in that round.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
        if (l.id == change.id) l.proc(l.refCon, this, change.id, change.scope, change.element);
}

// ---- Entry points

OSStatus AUBase::DoInitialize() {
    return guardedDispatch([&] {
        DeliverPendingPropertyChanges();
        if (initialized_) return noErr;
        // Runs before Initialize so that an override finds the buffers in place. Group elements
        // get no storage.
        for (auto* scope : {&inputs_, &outputs_})
            for (auto& element : *scope) element->AllocateBuffer(maxFramesPerSlice_);
        const OSStatus status = Initialize();
        if (status != noErr) {
            // A refused initialization gives the storage back, so the elements read as unallocated
            // again and a later attempt starts afresh.
            for (auto* scope : {&inputs_, &outputs_})
                for (auto& element : *scope) element->DeallocateBuffer();
            return status;
        }
        // Set last, so IsInitialized() still answers false while an override of Initialize runs.
        initialized_ = true;
        return noErr;
    });
}

void AUBase::DoCleanup() {
    guardedDispatch([&] {
        if (!initialized_) return noErr;
        // Comes before the buffers are freed, so an override may still use them. A unit that is
        // not initialized returns above without this call.
        Cleanup();
        for (auto* scope : {&inputs_, &outputs_})
            for (auto& element : *scope) element->DeallocateBuffer();
        initialized_ = false;
        return noErr;
    });
}

OSStatus AUBase::DoReset(AudioUnitScope scope, AudioUnitElement element) {
    return guardedDispatch([&] {
        DeliverPendingPropertyChanges();
        return Reset(scope, element);
    });
}

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t bus,
                          uint32_t frames, AudioBufferList& data) {
    if (!initialized_) return kAudioUnitErr_Uninitialized;
    // The elements' storage holds maxFramesPerSlice_ frames per channel; a longer slice would run
    // from one channel into the next and past the end.
    if (frames > maxFramesPerSlice_) return kAudioUnitErr_TooManyFramesToProcess;
    AUIOElement* output = Output(bus);
    if (!output) return kAudioUnitErr_InvalidElement;
    RenderThreadScope scope;
    return guardedDispatch([&] {
        // The output list must hold the host's buffers before Render runs, since Render gets no
        // buffer list of its own and finds its target in the element.
        output->UseBufferList(data, frames);
        const OSStatus status = Render(flags, time, frames);
        const AudioBufferList& rendered = output->GetBufferList();
        // Render may have rebuilt the element's list with another buffer count, so only entries
        // usable in both lists are copied.
        const uint32_t usable = std::min(data.usableBuffers(), rendered.usableBuffers());
        // Hands back the pointers because the host may have passed null, or Render may have
        // pointed the list elsewhere. Where the memory is the element's own, it belongs to the
        // unit and is freed by DoCleanup. This happens for an error status too, but not when
        // Render throws.
        for (uint32_t i = 0; i < usable; ++i) data.mBuffers[i].mData = rendered.mBuffers[i].mData;
        return status;
    });
}

OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         uint32_t* size, bool* writable) {
    return guardedDispatch([&] {
        DeliverPendingPropertyChanges();
        // Local values allow the host to pass null for either answer. Unless an exception cuts in,
        // they are written on failure as well, normally as size 0 and not writable.
        uint32_t s = 0;
        bool w = false;
        const OSStatus status = GetPropertyInfo(id, scope, element, s, w);
        if (size) *size = s;
        if (writable) *writable = w;
        return status;
    });
}

OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* data) {
    return guardedDispatch([&] {
        DeliverPendingPropertyChanges();
        return GetProperty(id, scope, element, data);
    });
}

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* data, uint32_t size) {
    return guardedDispatch([&] {
        // Setting a property from inside a render must not run listeners on the render thread, so
        // parked changes keep waiting.
        if (!renderingHere) DeliverPendingPropertyChanges();
        return SetProperty(id, scope, element, data, size);
    });
}

OSStatus AUBase::DispatchGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      AudioUnitParameterValue& value) {
    // Unlike the property calls, the two parameter entry points do not drain parked changes.
    return guardedDispatch([&] { return GetParameter(id, scope, element, value); });
}

OSStatus AUBase::DispatchSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      AudioUnitParameterValue value, uint32_t offset) {
    return guardedDispatch([&] { return SetParameter(id, scope, element, value, offset); });
}

// ---- Parameters

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue& value) {
    AUElement* target = scope == kAudioUnitScope_Global ? (element == 0 ? &globals_ : nullptr)
                                                        : GetIOElement(scope, element);
    if (!target) return kAudioUnitErr_InvalidElement;
    // Looked up with find, since indexing the map would create a parameter merely by reading it.
    auto it = target->parameters.find(id);
    if (it == target->parameters.end()) return kAudioUnitErr_InvalidParameter;
    value = it->second;
    return noErr;
}

// The base applies the value at once and ignores the offset within the slice.
OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue value, uint32_t offset) {
    AUElement* target = scope == kAudioUnitScope_Global ? (element == 0 ? &globals_ : nullptr)
                                                        : GetIOElement(scope, element);
    if (!target) return kAudioUnitErr_InvalidElement;
    // An id not seen before is added, and from then on it appears in GetParameterList and, for the
    // global scope, in the saved state.
    target->parameters[id] = value;
    return noErr;
}

// Meant for two calls: a null list yields the count, then the caller passes an array with room for
// that many. The count is purely an output and does not limit the writing. Ids come in ascending
// order from the map. Other scopes are represented by their element 0, and a missing one gives a
// count of zero with noErr.
OSStatus AUBase::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count) {
    AUElement* target = scope == kAudioUnitScope_Global ? &globals_ : GetIOElement(scope, 0);
    count = target ? uint32_t(target->parameters.size()) : 0;
    if (list && target)
        for (const auto& [id, value] : target->parameters) *list++ = id;
    return noErr;
}

// ---- Properties

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 uint32_t& size, bool& writable) {
    // Read-only is the default; only the writable cases change it.
    writable = false;
    switch (id) {
        case kAudioUnitProperty_ClassInfo: size = sizeof(CFPropertyListRef); writable = true; return noErr;
        case kAudioUnitProperty_StreamFormat:
            if (!GetIOElement(scope, element)) return kAudioUnitErr_InvalidElement;
            size = sizeof(AudioStreamBasicDescription);
            writable = StreamFormatWritable(scope, element);
            return noErr;
        case kAudioUnitProperty_ElementCount: size = 4; writable = true; return noErr;
        case kAudioUnitProperty_Latency: size = sizeof(double); return noErr;
        case kAudioUnitProperty_TailTime:
            // A unit without a tail reports the property as absent, not as a tail of zero.
            if (!SupportsTail()) return kAudioUnitErr_InvalidProperty;
            size = sizeof(double);
            return noErr;
        case kAudioUnitProperty_SupportedNumChannels: {
            const AUChannelInfo* table = nullptr;
            const uint32_t count = SupportedNumChannels(&table);
            if (count == 0) return kAudioUnitErr_InvalidProperty;
            size = count * uint32_t(sizeof(AUChannelInfo));
            return noErr;
        }
        case kAudioUnitProperty_MaximumFramesPerSlice: size = 4; writable = true; return noErr;
        case kAudioUnitProperty_ParameterList: {
            uint32_t count = 0;
            GetParameterList(scope, nullptr, count);
            // Four bytes per id, so five parameters need 20 bytes.
            size = count * 4;
            return noErr;
        }
        case kAudioUnitProperty_ParameterInfo: size = sizeof(AudioUnitParameterInfo); return noErr;
        case kAudioUnitProperty_ParameterValueStrings: {
            // Here the element argument carries the parameter id, as it does for the parameter
            // info. The null pointer only asks whether strings exist.
            const OSStatus status = GetParameterValueStrings(scope, element, nullptr);
            if (status != noErr) return status;
            size = sizeof(CFArrayRef);
            return noErr;
        }
        case kAudioUnitProperty_CPULoad: size = 4; writable = true; return noErr;
        case kAudioUnitProperty_RenderQuality: size = 4; writable = true; return noErr;
        case kAudioUnitProperty_HostCallbacks: size = sizeof(HostCallbackInfo); writable = true; return noErr;
        case kAudioUnitProperty_CurrentPreset:
        case kAudioUnitProperty_PresentPreset: size = sizeof(AUPreset); writable = true; return noErr;
        case kAudioUnitProperty_ElementName: size = sizeof(CFStringRef); writable = true; return noErr;
        case kAudioUnitProperty_SetRenderCallback:
            if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            size = sizeof(AURenderCallbackStruct);
            writable = true;
            return noErr;
        case kAudioUnitProperty_SupportedChannelLayoutTags: {
            const uint32_t count = GetChannelLayoutTags(scope, element, nullptr);
            if (count == 0) return kAudioUnitErr_InvalidProperty;
            size = count * 4;
            return noErr;
        }
        case kAudioUnitProperty_OfflineRender: size = 4; writable = true; return noErr;
        default: return kAudioUnitErr_InvalidProperty;
    }
}

// Receives no size, so the caller must have provided the room that GetPropertyInfo reports for the
// same id, scope and element.
OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) {
    if (!data) return kAudioUnitErr_InvalidPropertyValue;
    switch (id) {
        case kAudioUnitProperty_ClassInfo: return SaveState(static_cast<CFPropertyListRef*>(data));
        case kAudioUnitProperty_StreamFormat:
            *static_cast<AudioStreamBasicDescription*>(data) = GetStreamFormat(scope, element);
            return noErr;
        case kAudioUnitProperty_ElementCount: *static_cast<uint32_t*>(data) = BusCount(scope); return noErr;
        case kAudioUnitProperty_Latency: *static_cast<double*>(data) = GetLatency(); return noErr;
        case kAudioUnitProperty_TailTime: *static_cast<double*>(data) = GetTailTime(); return noErr;
        case kAudioUnitProperty_SupportedNumChannels: {
            const AUChannelInfo* table = nullptr;
            const uint32_t count = SupportedNumChannels(&table);
            if (count) std::memcpy(data, table, count * sizeof(AUChannelInfo));
            return count ? noErr : kAudioUnitErr_InvalidProperty;
        }
        case kAudioUnitProperty_MaximumFramesPerSlice: *static_cast<uint32_t*>(data) = maxFramesPerSlice_; return noErr;
        case kAudioUnitProperty_ParameterList: {
            uint32_t count = 0;
            return GetParameterList(scope, static_cast<AudioUnitParameterID*>(data), count);
        }
        // The structure is reset first, so an override of GetParameterInfo need fill in only the
        // fields it has values for.
        case kAudioUnitProperty_ParameterInfo:
            *static_cast<AudioUnitParameterInfo*>(data) = AudioUnitParameterInfo{};
            return GetParameterInfo(scope, element, *static_cast<AudioUnitParameterInfo*>(data));
        case kAudioUnitProperty_ParameterValueStrings:
            return GetParameterValueStrings(scope, element, static_cast<CFArrayRef*>(data));
        case kAudioUnitProperty_CPULoad: *static_cast<float*>(data) = cpuLoad_; return noErr;
        case kAudioUnitProperty_RenderQuality: *static_cast<uint32_t*>(data) = renderQuality_; return noErr;
        case kAudioUnitProperty_HostCallbacks: *static_cast<HostCallbackInfo*>(data) = hostCallbacks_; return noErr;
        case kAudioUnitProperty_CurrentPreset:
        case kAudioUnitProperty_PresentPreset: {
            auto* preset = static_cast<AUPreset*>(data);
            *preset = presentPreset_;
            CFRetain(preset->presetName);  // the host releases it
            return noErr;
        }
        case kAudioUnitProperty_ElementName: {
            AUElement* target = scope == kAudioUnitScope_Global ? &globals_ : GetIOElement(scope, element);
            if (!target) return kAudioUnitErr_InvalidElement;
            *static_cast<CFStringRef*>(data) = static_cast<CFStringRef>(CFRetain(target->name.get()));
            return noErr;
        }
        case kAudioUnitProperty_SupportedChannelLayoutTags:
            return GetChannelLayoutTags(scope, element, static_cast<AudioChannelLayoutTag*>(data))
                       ? noErr
                       : kAudioUnitErr_InvalidProperty;
        default: return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* data, uint32_t size) {
    // Throws on null or short data, so each case can read its value directly afterwards. Larger
    // data is accepted and the rest ignored. Code that calls SetProperty outside the dispatch has
    // to expect the exception.
    auto sized = [&](size_t need) {
        if (!data || size < need) throw AUException{kAudioUnitErr_InvalidPropertyValue};
    };
    switch (id) {
        case kAudioUnitProperty_ClassInfo:
            sized(sizeof(CFPropertyListRef));
            return RestoreState(*static_cast<const CFPropertyListRef*>(data));
        case kAudioUnitProperty_StreamFormat: {
            sized(sizeof(AudioStreamBasicDescription));
            AUIOElement* io = GetIOElement(scope, element);
            if (!io) return kAudioUnitErr_InvalidElement;
            // StreamFormatWritable is consulted only once initialized. The base version then
            // answers false, so a unit that can change format while running must override it.
            if (initialized_ && !StreamFormatWritable(scope, element)) return kAudioUnitErr_PropertyNotWritable;
            // A copy, because ChangeStreamFormat overwrites the element's format and the old one
            // must survive as an argument.
            const AudioStreamBasicDescription previous = io->GetStreamFormat();
            const OSStatus status =
                ChangeStreamFormat(scope, element, previous, *static_cast<const AudioStreamBasicDescription*>(data));
            if (status == noErr) PropertyChanged(id, scope, element);
            return status;
        }
        case kAudioUnitProperty_ElementCount: sized(4); return SetBusCount(scope, *static_cast<const uint32_t*>(data));
        case kAudioUnitProperty_MaximumFramesPerSlice:
            sized(4);
            // The buffers were sized from this value in DoInitialize, so it may change only while
            // the unit is uninitialized.
            if (initialized_) return kAudioUnitErr_Initialized;
            // A request for 0 is raised to 1.
            maxFramesPerSlice_ = std::max<uint32_t>(1, *static_cast<const uint32_t*>(data));
            return noErr;
        case kAudioUnitProperty_CPULoad: sized(4); cpuLoad_ = *static_cast<const float*>(data); return noErr;
        case kAudioUnitProperty_RenderQuality:
            sized(4);
            renderQuality_ = *static_cast<const uint32_t*>(data);
            return noErr;
        case kAudioUnitProperty_HostCallbacks:
            // Cleared first, so a host passing a shorter structure leaves the callbacks it does
            // not know as null, and null data removes them all.
            hostCallbacks_ = HostCallbackInfo{};
            if (data) std::memcpy(&hostCallbacks_, data, std::min<size_t>(size, sizeof hostCallbacks_));
            return noErr;
        case kAudioUnitProperty_CurrentPreset:
        case kAudioUnitProperty_PresentPreset:
            sized(sizeof(AUPreset));
            SetAFactoryPresetAsCurrent(*static_cast<const AUPreset*>(data));
            return noErr;
        case kAudioUnitProperty_ElementName: {
            sized(sizeof(CFStringRef));
            AUElement* target = scope == kAudioUnitScope_Global ? &globals_ : GetIOElement(scope, element);
            if (!target) return kAudioUnitErr_InvalidElement;
            target->SetName(*static_cast<const CFStringRef*>(data));
            return noErr;
        }
        case kAudioUnitProperty_SetRenderCallback: {
            AUIOElement* io = Input(element);
            if (scope != kAudioUnitScope_Input || !io) return kAudioUnitErr_InvalidElement;
            // Null or short data disconnects the input: the empty callback makes HasConnection()
            // false and PullInput answers kAudioUnitErr_NoConnection.
            io->callback = data && size >= sizeof(AURenderCallbackStruct)
                               ? *static_cast<const AURenderCallbackStruct*>(data)
                               : AURenderCallbackStruct{};
            return noErr;
        }
        case kAudioUnitProperty_OfflineRender: return noErr;
        default: return kAudioUnitErr_InvalidProperty;
    }
}

// ---- State

OSStatus AUBase::SaveState(CFPropertyListRef* out) {
    const AudioComponentDescription& d = GetComponentDescription();
    auto* dict = new CFDictionary;
    // Gives up the reference that came from new once the value is in the dictionary, leaving the
    // dictionary's own to keep it alive.
    auto put = [&](const char* key, CFObject* value) {
        dict->set(key, value);
        CFRelease(value);
    };
    put("version", new CFNumber(int64_t(0)));
    put("type", makeCodeNumber(d.componentType));
    put("subtype", makeCodeNumber(d.componentSubType));
    put("manufacturer", makeCodeNumber(d.componentManufacturer));
    // The layout is the scope, the parameter count, then an id and value per parameter, each a
    // 32-bit word: three parameters take 8 + 3 * 8 = 32 bytes. RestoreState relies on these
    // offsets.
    auto* data = new CFData;
    putBigEndian32(*data, kAudioUnitScope_Global);
    putBigEndian32(*data, uint32_t(globals_.parameters.size()));
    for (const auto& [id, value] : globals_.parameters) {
        uint32_t bits;
        // Stores the float's exact bit pattern, so nothing is lost to rounding: 1.0 is written as
        // 3F 80 00 00.
        std::memcpy(&bits, &value, 4);
        putBigEndian32(*data, id);
        putBigEndian32(*data, bits);
    }
    put("data", data);
    put("name", new CFString(presentPreset_.presetName ? presentPreset_.presetName->text : "Untitled"));
    *out = dict;
    return noErr;
}

OSStatus AUBase::RestoreState(CFPropertyListRef state) {
    if (!state || state->kind() != CFObject::Kind::Dictionary) return kAudioUnitErr_InvalidPropertyValue;
    const auto* dict = static_cast<CFDictionaryRef>(state);
    const AudioComponentDescription& d = GetComponentDescription();
    const std::pair<const char*, uint32_t> identity[] = {
        {"type", d.componentType}, {"subtype", d.componentSubType}, {"manufacturer", d.componentManufacturer}};
    // Runs before anything is applied, so a state saved by a different component is refused and
    // leaves the unit unchanged.
    for (const auto& [key, code] : identity) {
        const auto* number = dict->getAs<CFNumber>(key, CFObject::Kind::Number);
        if (!number || number->asInt32() != int32_t(code)) return kAudioUnitErr_InvalidPropertyValue;
    }
    if (const auto* data = dict->getAs<CFData>("data", CFObject::Kind::Data); data && data->bytes.size() >= 8) {
        const uint8_t* p = data->bytes.data();
        // The stored count is limited to the pairs the data can hold: 32 bytes have room for (32 -
        // 8) / 8 = 3, so a claimed 1000 is cut to 3 and the loop stays inside the block.
        const uint32_t count = std::min<uint32_t>(getBigEndian32(p + 4), uint32_t((data->bytes.size() - 8) / 8));
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t bits = getBigEndian32(p + 8 + 8 * i + 4);
            float value;
            std::memcpy(&value, &bits, 4);
            // Goes through the virtual method so that an override sees restored values like any
            // others. Its status is ignored, so one refused id does not stop the rest, and
            // parameters missing from the data keep their present values.
            SetParameter(getBigEndian32(p + 8 + 8 * i), kAudioUnitScope_Global, 0, value, 0);
        }
    }
    if (const auto* name = dict->getAs<CFString>("name", CFObject::Kind::String)) {
        // A negative number marks a preset that is not one of the factory's. The name is retained
        // there, so it outlives the dictionary it came from.
        SetAFactoryPresetAsCurrent({-1, name});
        PropertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
    }
    return noErr;
}

}  // namespace ausdk
