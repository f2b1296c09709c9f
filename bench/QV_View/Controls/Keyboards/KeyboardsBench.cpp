// Drawing the second keyboard with 61 vector keys and its quantize row at scale 2, and one idle view-timer tick
// of both keyboards whose engine values did not change.
#include <benchmark/benchmark.h>

#include <cstring>

#include "QV_View/Controls/Keyboards/QV_View_Keyboard.h"
#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"
#include "QV_View/Drawing/HeadlessViewMan.h"
#include "QV_View/Drawing/NullViewInterface.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Meters, held keys and the scale mask that never change.
class SteadyInterface : public NullViewInterface {
public:
    // Bound gives its held parameter the ParamID 5, and that index answers with the byte array.
    // Any other index gets the one shared float, so the meters, notes and scale mask all read 60.
    void* getParameterValue(int32_t index) override { return index == 5 ? static_cast<void*>(held) : &value; }
    float value = 60.0f;
    uint8_t held[16] = {0, 0, 0, 0, 0x11, 0x20};
};

// The parameters in port order: a member's place in the array is both its port number and, plus
// one, its ParamID.
struct Bound {
    QV_ParameterInfo meter = QV_ParameterInfo::make("KeyM", "Key Meter", 3, 0, 0, 127, 0);
    QV_ParameterInfo velocity = QV_ParameterInfo::make("VelM", "Velocity Meter", 3, 0, 0, 127, 0);
    QV_ParameterInfo note = QV_ParameterInfo::make("RNote", "InternalNote", 0, 0, 0, 127, 0);
    QV_ParameterInfo internalVelocity = QV_ParameterInfo::make("RVel", "InternalVel", 0, 0, 0, 127, 0);
    QV_ParameterInfo held = QV_ParameterInfo::make("KeyP", "KeyPressed", 0x104, 0, 0, 16, 0);
    QV_ParameterInfo scale = QV_ParameterInfo::make("QtzKeys", "Quantize Key Bits", 0, 0, 0, 4095, 0);
    Bound() {
        QV_ParameterInfo* all[] = {&meter, &velocity, &note, &internalVelocity, &held, &scale};
        // IDs run from 1 to 6, so held, at position 4, gets 5, the index SteadyInterface tests
        // for. Reordering the array would break that match.
        for (int i = 0; i < 6; ++i) all[i]->ParamID = i + 1;
    }
    // Connects the first `ports` entries; the array has six, so a larger count would read past its
    // end.
    void bind(QV_ViewControl& control, int ports) {
        QV_ParameterInfo* all[] = {&meter, &velocity, &note, &internalVelocity, &held, &scale};
        for (int port = 0; port < ports; ++port) control.connectParameterPort(port, all[port]);
    }
};

void BM_DrawKeyboardV2VectorKeysScale2(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    SteadyInterface engine;
    HeadlessViewMan host(&engine);
    QV_View_KeyboardV2 keyboard(&host, {0, 0, 720, 108});
    Bound bound;
    bound.bind(keyboard, 6);
    keyboard.setVisible(true, QV_ViewControl::kAllLayers, false);
    // One tick ahead of the loop, so that the first poll of the engine is not timed.
    keyboard.timer();
    // 720 x 108 points at scale 2 make 1440 x 216 pixels, the size setScale repeats below; change
    // them together.
    QV_CG_Context bitmap(720 * 2, 108 * 2);
    bitmap.setScale(2.0f, 1440.0f, 216.0f);
    // An untimed draw first, so that one-time work stays out of the measurement.
    keyboard.draw(&bitmap);
    for (auto _ : state) {
        keyboard.draw(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawKeyboardV2VectorKeysScale2)->Unit(benchmark::kMillisecond);

void BM_IdleTimerTickBothKeyboards(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    SteadyInterface engine;
    HeadlessViewMan host(&engine);
    QV_View_Keyboard first(&host, {0, 0, 720, 108});
    QV_View_KeyboardV2 second(&host, {0, 120, 720, 108});
    Bound bound;
    // Five ports leave out the scale mask, which only the second keyboard is given.
    bound.bind(first, 5);
    bound.bind(second, 6);
    first.setVisible(true, QV_ViewControl::kAllLayers, false);
    second.setVisible(true, QV_ViewControl::kAllLayers, false);
    first.timer();
    second.timer();
    // Taken after the first ticks, since those may ask for redraws as the initial values arrive.
    const int32_t redraws = first.getRedrawCount() + second.getRedrawCount();
    for (auto _ : state) {
        first.timer();
        second.timer();
        benchmark::ClobberMemory();
    }
    // Checked once after the loop, outside the timing: any redraw means the ticks were not idle,
    // and the result is reported as an error.
    if (first.getRedrawCount() + second.getRedrawCount() != redraws) state.SkipWithError("an idle tick redrew");
}
BENCHMARK(BM_IdleTimerTickBothKeyboards)->Unit(benchmark::kMicrosecond);

}  // namespace
