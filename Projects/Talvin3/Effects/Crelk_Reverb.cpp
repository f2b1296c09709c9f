#include "Projects/Talvin3/Effects/Crelk_Reverb.h"

#include <cmath>
#include <mutex>

#include "Projects/Talvin3/Effects/Crelk_ReverbDecay.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {

using R = Crelk_ReverbDSP;

QV_ParameterInfo* reverbParameterTable() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[R::k_parameterCount] = {
        {"Pre", "Pre-Delay", k_float, 0, 250, 0, k_modulatable},
        {"Damp", "Damp", k_float, 0, 100, 80, k_modulatable},
        {"Decay", "Decay", k_float, 0, 100, 50, k_modulatable},
        {"Size", "Size", k_float, 1, 200, 100, k_modulatable},
        {"Tone", "Tone", k_float, -100, 100, 0, k_modulatable},
        {"Width", "Width", k_float, 0, 100, 75, k_modulatable},
        {"Mix", "Dry/Wet Mix", k_float, 0, 100, 20, k_modulatable},
        {"Pan", "Pan", k_float, -100, 100, 0, k_modulatable | k_hidden, 0, 9100},
    };
    static QV_ParameterInfo table[R::k_parameterCount];
    static QV_ParameterInfo* const built = [] {
        QV_ParameterInfo* filled = QV_ParameterInfo::fillTable(table, rows, R::k_parameterCount);
        filled[R::k_decay].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
        return filled;
    }();
    return built;
}

}  // namespace

Crelk_Reverb::Crelk_Reverb(QV_AudioManServices* audioMan, const char* name)
    : Crelk_EffectModule(audioMan, name, reverbParameterTable(), kParameterCount) {}

QV_ValueString Crelk_Reverb::getValueString(int32_t index, float value, int flags) {
    if (index != R::k_decay) return Crelk_EffectModule::getValueString(index, value, flags);
    const float seconds = Crelk_ReverbDecay::seconds(value, getParameterValue(R::k_size));
    if (std::isinf(seconds)) return QV_ValueString("Infinite", "", kQV_ValueTemplate);
    return QV_ValueToString::MillisecondsConverter().convertFloat(flags, seconds * 1000.0f);
}

void Crelk_Reverb::memoryAssigned(QV_ProcessBlock* processBlock) {
    signalPath_ = Crelk::placeSignalPath<R>(this);
    // A new region after the lines existed (a second layout pass) gets them again at once.
    if (signalPath_ && lines_.floats()) createLines(true);
}

void Crelk_Reverb::setSampleRate(QV_ProcessBlock* processBlock) {
    if (!signalPath_) return;
    // The lines are sized where the host sets the rate, before it starts the audio; calls while the audio runs (a
    // switch turned on, a state loaded) keep them, which the render may be reading, and only ask for the reset.
    if (processBlock->sampleRate != linesRate_ && !(audioMan && audioMan->isAudioRunning()))
        sizeLines(processBlock->sampleRate);
    signalPath_->requestReset();
}

void Crelk_Reverb::sizeLines(float sampleRate) {
    // Once a process, before any audio thread runs the reverb: its code is met there for the first time otherwise.
    static std::once_flag warmed;
    std::call_once(warmed, [sampleRate] { R::warmUp(sampleRate); });
    if (!highPassCoefficients_.data()) {
        highPassCoefficients_ = QV_AlignedBy(sizeof(DSP_SVF::Coefficients));
        lowPassCoefficients_ = QV_AlignedBy(sizeof(DSP_SVF::Coefficients));
    }
    layout_ = R::layout(sampleRate);
    const bool fresh = lines_.resize(sizeof(float) * layout_.floats());
    linesRate_ = sampleRate;
    // Lines kept at a new rate hold what they held; fresh ones nothing.
    createLines(!fresh && signalPath_->linesWritten != 0);
}

void Crelk_Reverb::createLines(bool holdsSignal) {
    signalPath_->createLines(lines_.floats(), layout_, highPassCoefficients_.as<DSP_SVF::Coefficients>(),
                             lowPassCoefficients_.as<DSP_SVF::Coefficients>(), holdsSignal);
}

void Crelk_Reverb::process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock) {
    auto* path = static_cast<R*>(record->instanceState);
    const auto* values = static_cast<const float*>(record->parameters);
    if (!path || !values || *length <= 0) return;
    const Crelk::StereoRun run = Crelk::stereoRun(record, processBlock, *start);
    if (!Crelk::linesResident(static_cast<Crelk_Reverb*>(record->module)->lines_, record->module)) {
        Crelk::passThrough(run, *length);
        return;
    }
    path->process(values, processBlock->sampleRate, run.inLeft, run.inRight, run.outLeft, run.outRight, *length);
}
