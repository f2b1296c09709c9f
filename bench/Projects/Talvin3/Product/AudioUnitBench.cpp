// The product through the audio-unit instrument, driven by a fake host: 10 s of 48 kHz stereo with a held
// C major chord in host blocks of 32, 64 and 512 frames ("realtime": audio seconds per CPU second). The same
// render straight into the engine is BM_EngineHeldChord of bench_vst2: the difference of "us_per_block" is the
// interface's cost per block (pointer set-up, musical time, denormal mode, MIDI hand-over).
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/ausdk/AudioToolbox.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_AudioUnit/VoxarumMD.h"

extern "C" void* VoxarumMDFactory();

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace AudioUnitBenches {

namespace {

constexpr double kRate = 48000.0;
constexpr double kSeconds = 10.0;

void report(benchmark::State& state, int32_t blocks) {
    const double iterations = double(state.iterations());
    state.counters["realtime"] = benchmark::Counter(kSeconds * iterations, benchmark::Counter::kIsRate);
    state.counters["us_per_block"] =
        benchmark::Counter(blocks * iterations / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AudioUnitHeldChord(benchmark::State& state) {
    const auto frames = uint32_t(state.range(0));
    Pindra3_Statics::registerOnce();
    AudioComponentDescription description;
    description.componentType = AudioFourCC("aumu");
    description.componentSubType = Pindra3_AudioMan::kProductCode;
    description.componentManufacturer = AudioFourCC("KRfX");
    AudioUnit unit = nullptr;
    if (AudioComponentInstanceNew(&VoxarumMDFactory, description, &unit) != noErr) {
        state.SkipWithError("the instrument did not open");
        return;
    }
    static_cast<VoxarumMD*>(unit)->engine()->resetToDefaultPatch();
    AudioStreamBasicDescription format = unit->GetStreamFormat(kAudioUnitScope_Output, 0);
    format.mSampleRate = kRate;
    AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format);
    const uint32_t maxFrames = 512;
    AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &maxFrames, 4);
    AudioUnitInitialize(unit);
    for (uint32_t key : {60u, 64u, 67u}) MusicDeviceMIDIEvent(unit, 0x90, key, 100, 0);

    std::vector<float> left(frames), right(frames);
    AudioBufferList list;
    list.mNumberBuffers = 2;
    list.mBuffers[0].mData = left.data();
    list.mBuffers[1].mData = right.data();
    AudioTimeStamp time;
    const auto blocks = int32_t(kSeconds * kRate / frames);
    auto renderBlock = [&] {
        AudioUnitRenderActionFlags flags = 0;
        AudioUnitRender(unit, &flags, &time, 0, frames, &list);
        time.mSampleTime += frames;
    };
    for (int32_t b = 0; b < int32_t(kRate / frames); ++b) renderBlock();
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b) renderBlock();
        benchmark::DoNotOptimize(left[0]);
    }
    report(state, blocks);
    AudioComponentInstanceDispose(unit);
}
BENCHMARK(BM_AudioUnitHeldChord)->Arg(32)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace AudioUnitBenches
