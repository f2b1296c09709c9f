/*
 * Runs an effect with one input and one output bus. Initialize accepts or refuses the channel
 * counts; each Render then pulls the input and either copies it through while bypassed or hands
 * both buffer lists to ProcessBufferLists. The bypass and in-place flags can be set as four-byte
 * properties and are read anew on every Render, so a change takes effect with the next one. Other
 * property ids go on to AUBase.
 */
#include "Platform/ausdk/AUEffectBase.h"

#include <algorithm>
#include <cstring>

namespace ausdk {

AUEffectBase::AUEffectBase(AudioComponentInstance instance, bool inPlace) : AUBase(instance, 1, 1), inPlace_(inPlace) {}

OSStatus AUEffectBase::Initialize() {
    const AUIOElement* input = Input(0);
    const AUIOElement* output = Output(0);
    if (!input || !output) return kAudioUnitErr_FormatNotSupported;
    const auto in = int16_t(input->NumberChannels());
    const auto out = int16_t(output->NumberChannels());
    const AUChannelInfo* table = nullptr;
    const uint32_t count = SupportedNumChannels(&table);
    // With no table to consult, only equal counts pass: 2 in and 2 out is accepted, 1 in and 2 out
    // is refused.
    if (count == 0) return in == out ? noErr : kAudioUnitErr_FormatNotSupported;
    return MatchesChannelConfiguration(table, count, in, out) ? noErr : kAudioUnitErr_FormatNotSupported;
}

OSStatus AUEffectBase::Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) {
    AUIOElement* input = Input(0);
    AUIOElement* output = Output(0);
    if (!input || !input->HasConnection()) return kAudioUnitErr_NoConnection;
    // The pull has to come before the input's buffer list is read, and a failed pull returns
    // before any output buffer is touched.
    const OSStatus pulled = input->PullInput(flags, time, 0, frames);
    if (pulled != noErr) return pulled;
    AudioBufferList& in = input->GetBufferList();
    AudioBufferList& out = output->GetBufferList();
    if (inPlace_ && !bypassed_) {
        // Where the host gave no output buffers, the output is rendered into the input's.
        const uint32_t usable = std::min(out.usableBuffers(), in.usableBuffers());
        // A host buffer that the output element does not own keeps its pointer, so
        // ProcessBufferLists can meet separate input and output memory in one channel and shared
        // memory in another.
        for (uint32_t i = 0; i < usable; ++i)
            if (!out.mBuffers[i].mData || output->OwnsBuffer(out.mBuffers[i].mData))
                out.mBuffers[i].mData = in.mBuffers[i].mData;
    }
    if (bypassed_) {
        // Each buffer holds one float per frame, so 512 frames copy 2048 bytes. A buffer that
        // already shares the input's memory needs no copy.
        const uint32_t usable = std::min(out.usableBuffers(), in.usableBuffers());
        for (uint32_t i = 0; i < usable; ++i)
            if (out.mBuffers[i].mData && out.mBuffers[i].mData != in.mBuffers[i].mData)
                std::memcpy(out.mBuffers[i].mData, in.mBuffers[i].mData, frames * sizeof(float));
        return noErr;
    }
    return ProcessBufferLists(flags, in, out, frames);
}

OSStatus AUEffectBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                       uint32_t& size, bool& writable) {
    // The size matches the uint32_t that GetProperty writes; scope and element are not looked at.
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        size = 4;
        writable = true;
        return noErr;
    }
    return AUBase::GetPropertyInfo(id, scope, element, size, writable);
}

OSStatus AUEffectBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   void* data) {
    if (data && id == kAudioUnitProperty_BypassEffect) {
        *static_cast<uint32_t*>(data) = bypassed_ ? 1 : 0;
        return noErr;
    }
    if (data && id == kAudioUnitProperty_InPlaceProcessing) {
        *static_cast<uint32_t*>(data) = inPlace_ ? 1 : 0;
        return noErr;
    }
    return AUBase::GetProperty(id, scope, element, data);
}

OSStatus AUEffectBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   const void* data, uint32_t size) {
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        // Longer data is accepted, but only its first four bytes are read, and any nonzero value
        // turns the flag on.
        if (!data || size < 4) return kAudioUnitErr_InvalidPropertyValue;
        (id == kAudioUnitProperty_BypassEffect ? bypassed_ : inPlace_) = *static_cast<const uint32_t*>(data) != 0;
        return noErr;
    }
    return AUBase::SetProperty(id, scope, element, data, size);
}

}  // namespace ausdk
