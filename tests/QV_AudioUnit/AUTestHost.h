/*
 * Puts a recording engine inside real units, so a test can compare what a host sends with what the
 * engine receives. SetUp installs the engine factory before a unit is opened, and engineOf relies
 * on that when it casts the unit's engine back. A test then opens a unit, connects a Source,
 * watches properties through Changes and renders into a Sink. The unit keeps addresses of these
 * helpers, so they must outlive its use of them. TearDown disposes of the units before it removes
 * the factory.
 */
#pragma once
// A small offline audio-unit host: it opens the plug-in's units through their exported factories, feeds input
// from its own buffers, supplies (or withholds) musical-time callbacks, renders, and watches property changes.
// The engine is the product's, recording what reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <xmmintrin.h>
#include <string>
#include <vector>

#include "Platform/ausdk/AudioToolbox.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_AudioUnit/VoxarumAU.h"
#include "QV_AudioUnit/VoxarumMD.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

extern "C" void* VoxarumMDFactory();
extern "C" void* VoxarumAUFactory();

class RecordingEngine : public Pindra3_AudioMan {
public:
    struct Event {
        int32_t type, id, offset;
        float field1, field2;
        bool operator==(const Event&) const = default;
    };
    struct Controller {
        int32_t channel, controller, value, offset;
        bool operator==(const Controller&) const = default;
    };
    explicit RecordingEngine(uint32_t id) : Pindra3_AudioMan(id) {}

    // Recorded before it is passed on, so the list shows the wrapper's arguments even if the
    // engine rejects the event.
    bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override {
        if (recordEvents) events.push_back({type, id, timestamp, field1, field2});
        return Pindra3_AudioMan::queueEvent(type, id, timestamp, field1, field2);
    }
    // Recorded but not forwarded: controllers have no effect on the engine's parameters in these
    // tests.
    void processMidiController(int32_t channel, int32_t controller, int32_t value, int32_t offset) override {
        if (recordEvents) controllers.push_back({channel, controller, value, offset});
    }
    void render() override {
        ++renders;
        // Reads the processor's floating-point control register during the render, so a test can
        // check the mode the wrapper has set, such as flushing denormals. The block is copied
        // because the engine's own may change afterwards.
        controlWord = _mm_getcsr();
        seen = *getProcessBlock();
        if (renderForReal) Pindra3_AudioMan::render();
    }
    // Only the wrapper's calls: the engine's own nested loads are not recorded.
    bool setStateInfo(const void* data, int32_t length, uint8_t flag) override {
        // The depth tells outer from nested calls. The wrapper's call finds 0 and is recorded. A
        // load the engine starts within it comes back through this override, finds 1 and is not.
        if (stateDepth++ == 0) stateFlags.push_back(flag);
        const bool loaded = Pindra3_AudioMan::setStateInfo(data, length, flag);
        --stateDepth;
        return loaded;
    }

    // The engine built most recently, borrowed from its unit. Use it only while that unit is open.
    static RecordingEngine* last;
    bool recordEvents = true;
    bool renderForReal = false;
    int renders = 0;
    unsigned controlWord = 0;
    QV_ProcessBlock seen{};
    std::vector<Event> events;
    std::vector<Controller> controllers;
    std::vector<int> stateFlags;
    int stateDepth = 0;
};

// Inline, so that several test sources can include this header without defining the variable
// twice.
inline RecordingEngine* RecordingEngine::last = nullptr;

class AUHostFixture : public AudioManFixture {
protected:
    static constexpr uint32_t kFrames = 64;

    void SetUp() override {
        AudioManFixture::SetUp();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        QV_AUWrapper::setEngineFactory([](uint32_t id) -> Pindra3_AudioMan* {
            return RecordingEngine::last = new RecordingEngine(id);
        });
    }
    void TearDown() override {
        // Units go first, while the engine factory and the base fixture's surroundings still
        // exist.
        for (AudioUnit unit : units) AudioComponentInstanceDispose(unit);
        units.clear();
        QV_AUWrapper::setEngineFactory(nullptr);
        AudioManFixture::TearDown();
    }

    // The array reference accepts exactly four characters plus the terminator. A nonzero delta
    // describes a different product: 1 gives the product code plus one.
    static AudioComponentDescription describe(const char (&type)[5], uint32_t subtypeDelta = 0) {
        AudioComponentDescription d;
        d.componentType = AudioFourCC(type);
        d.componentSubType = Pindra3_AudioMan::kProductCode + subtypeDelta;
        d.componentManufacturer = AudioFourCC("KRfX");
        return d;
    }
    VoxarumMD* openInstrument() {
        AudioUnit unit = nullptr;
        EXPECT_EQ(AudioComponentInstanceNew(&VoxarumMDFactory, describe("aumu"), &unit), noErr);
        units.push_back(unit);
        // Loads made while the unit was being created are dropped, so the flags a test sees start
        // with its own actions.
        engineOf(unit).stateFlags.clear();
        return dynamic_cast<VoxarumMD*>(unit);
    }
    VoxarumAU* openEffect() {
        AudioUnit unit = nullptr;
        EXPECT_EQ(AudioComponentInstanceNew(&VoxarumAUFactory, describe("aumf"), &unit), noErr);
        units.push_back(unit);
        engineOf(unit).stateFlags.clear();
        return dynamic_cast<VoxarumAU*>(unit);
    }
    static RecordingEngine& engineOf(AudioUnit unit) {
        if (auto* md = dynamic_cast<VoxarumMD*>(unit)) return *static_cast<RecordingEngine*>(md->engine());
        return *static_cast<RecordingEngine*>(dynamic_cast<VoxarumAU*>(unit)->engine());
    }

    static OSStatus setChannels(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element, uint32_t channels) {
        // Starts from the current format, so nothing but the channel count changes.
        AudioStreamBasicDescription format = unit->GetStreamFormat(scope, element);
        format.mChannelsPerFrame = channels;
        return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, element, &format, sizeof format);
    }

    // Input: the host's own buffers, one per channel.
    struct Source {
        std::vector<std::vector<float>> channels;
        // Copies no samples but points the unit's buffers at the vectors, which therefore must not
        // be resized during a render. They hold kFrames samples per channel, so a render that
        // pulls input must not ask for more.
        static OSStatus render(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, uint32_t,
                               uint32_t frames, AudioBufferList* data) {
            auto* self = static_cast<Source*>(refCon);
            for (uint32_t i = 0; i < data->usableBuffers() && i < self->channels.size(); ++i)
                data->mBuffers[i].mData = self->channels[i].data();
            return noErr;
        }
    };
    static void connect(AudioUnit unit, AudioUnitElement bus, Source& source, uint32_t channels) {
        source.channels.assign(channels, std::vector<float>(kFrames, 0.25f));
        AURenderCallbackStruct callback{&Source::render, &source};
        ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, bus,
                                       &callback, sizeof callback),
                  noErr);
    }

    // Output: n host buffers (or null pointers: the unit's own).
    struct Sink {
        // The list points into storage, so a copied Sink would still write to the original's
        // buffers. Without own buffers the pointers are null and the unit has to supply its
        // memory.
        explicit Sink(uint32_t n, bool ownBuffers = true) : storage(n, std::vector<float>(kFrames)) {
            list.mNumberBuffers = n;
            for (uint32_t i = 0; i < list.usableBuffers(); ++i) {
                list.mBuffers[i].mNumberChannels = 1;
                list.mBuffers[i].mData = ownBuffers ? storage[i].data() : nullptr;
            }
        }
        std::vector<std::vector<float>> storage;
        AudioBufferList list;
    };
    static OSStatus render(AudioUnit unit, Sink& sink, uint32_t frames = kFrames) {
        // The silence flag is set beforehand, so a successful render passes only if the unit
        // cleared it.
        AudioUnitRenderActionFlags flags = kAudioUnitRenderAction_OutputIsSilence;
        AudioTimeStamp time;
        const OSStatus status = AudioUnitRender(unit, &flags, &time, 0, frames, &sink.list);
        if (status == noErr) {
            EXPECT_EQ(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
        }
        return status;
    }

    // Property changes the unit announced.
    struct Changes {
        std::vector<std::pair<AudioUnitPropertyID, AudioUnitScope>> seen;
        static void record(void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement) {
            static_cast<Changes*>(refCon)->seen.emplace_back(id, scope);
        }
        // Registers this object's address, so it must stay in place while the unit can still
        // announce changes.
        void watch(AudioUnit unit, std::initializer_list<AudioUnitPropertyID> ids) {
            for (AudioUnitPropertyID id : ids) AudioUnitAddPropertyListener(unit, id, &record, this);
        }
        bool has(AudioUnitPropertyID id, AudioUnitScope scope = kAudioUnitScope_Global) const {
            return std::find(seen.begin(), seen.end(), std::make_pair(id, scope)) != seen.end();
        }
    };

    std::vector<AudioUnit> units;
};
