#include "Projects/Talvin3/Effects/Crelk_Delay.h"

#include <cstring>
#include <mutex>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

const QV_ValueName Crelk_Delay::kModeNames[3] = {"Stereo", "Ping-Pong", "Pong-Ping"};
const QV_ValueName Crelk_Delay::kNoteLengthNames[Crelk_DelayDSP::kNoteLengthCount] = {
    "1/64", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D",
};

namespace {

using D = Crelk_DelayDSP;

QV_ParameterInfo* parameterTable() {
    using namespace QV_ParamStyle;
    using namespace QV_ParamFlag;
    static const QV_ParameterRow rows[D::k_parameterCount] = {
        {"Mode", "Mode", k_integer, 0, 2, 1, k_automatable},
        {"LDelay", "Left Delay", k_integer, 0, 13, 7, k_automatable},
        {"RDelay", "Right Delay", k_integer, 0, 13, 9, k_automatable},
        {"TimeScl", "Time Scale", k_float, 50, 150, 100, k_assignable | k_hidden},
        {"Width", "Width", k_float, 0, 100, 75, k_modulatable},
        {"Mix", "DryWetMix", k_float, 0, 100, 20, k_modulatable},
        {"FeedBck", "Feedback", k_float, 0, 100, 50, k_modulatable},
        {"HP", "HighPass", k_float, 0, 100, 0, k_modulatable},
        {"LP", "LowPass", k_float, 0, 100, 100, k_modulatable},
        {"Wow", "Wow", k_float, 0, 100, 50, k_assignable | k_hidden},
        {"Diffuse", "Diffuse", k_float, 0, 100, 0, k_modulatable},
        {"Pan", "Pan", k_float, -100, 100, 0, k_modulatable | k_hidden, 0, 9100},
    };
    static QV_ParameterInfo table[D::k_parameterCount];
    static QV_ParameterInfo* const built = [] {
        QV_ParameterInfo* filled = QV_ParameterInfo::fillTable(table, rows, D::k_parameterCount);
        filled[D::k_highPass].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
        filled[D::k_lowPass].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
        return filled;
    }();
    return built;
}

}  // namespace

Crelk_Delay::Crelk_Delay(QV_AudioManServices* audioMan, const char* name)
    : Crelk_EffectModule(audioMan, name, parameterTable(), kParameterCount) {}

int32_t Crelk_Delay::getValueStringList(int32_t index, const QV_ValueName** list) {
    switch (index) {
        case D::k_mode: *list = kModeNames; return 3;
        case D::k_leftDelay:
        case D::k_rightDelay: *list = kNoteLengthNames; return D::kNoteLengthCount;
        default: return 0;
    }
}

QV_ValueString Crelk_Delay::getValueString(int32_t index, float value, int flags) {
    if (index == D::k_highPass)
        return QV_ValueToString::HertzConverter().convertFloat(flags, D::highPassHertz(value));
    if (index == D::k_lowPass) return QV_ValueToString::HertzConverter().convertFloat(flags, D::lowPassHertz(value));
    return Crelk_EffectModule::getValueString(index, value, flags);
}

void Crelk_Delay::memoryAssigned(QV_ProcessBlock* processBlock) {
    signalPath_ = Crelk::placeSignalPath<D>(this);
    // A new region after the lines existed (a second layout pass) gets them again at once.
    if (signalPath_ && mainLines_.floats()) createLines(true);
}

void Crelk_Delay::setSampleRate(QV_ProcessBlock* processBlock) {
    if (!signalPath_) return;
    // The lines are sized where the host sets the rate, before it starts the audio; calls while the audio runs (a
    // switch turned on, a state loaded) keep them, which the render may be reading, and only ask for the reset.
    if (processBlock->sampleRate != linesRate_ && !(audioMan && audioMan->isAudioRunning()))
        sizeLines(processBlock->sampleRate);
    signalPath_->requestReset();
}

void Crelk_Delay::sizeLines(float sampleRate) {
    // Once a process, before any audio thread runs the delay: its code is met there for the first time otherwise.
    static std::once_flag warmed;
    std::call_once(warmed, [sampleRate] { D::warmUp(sampleRate); });
    if (!diffuserStorage_.data()) diffuserStorage_ = QV_AlignedBy(sizeof(float) * D::kDiffuserFloats);
    const bool fresh = mainLines_.resize(sizeof(float) * D::mainFloats(sampleRate));
    mainCapacity_ = D::mainCapacity(sampleRate);
    linesRate_ = sampleRate;
    // Lines kept at a new rate hold what they held; fresh ones nothing.
    createLines(!fresh && signalPath_->linesWritten != 0);
}

void Crelk_Delay::createLines(bool holdsSignal) {
    signalPath_->createLines(mainLines_.floats(), mainCapacity_, diffuserStorage_.as<float>(), holdsSignal);
}

void Crelk_Delay::process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock) {
    auto* path = static_cast<D*>(record->instanceState);
    const auto* block = static_cast<const uint8_t*>(record->parameters);
    if (!path || !block || *length <= 0) return;
    // The list parameters live in the block as whole numbers, the others as floats.
    float values[D::k_parameterCount];
    std::memcpy(values, block, sizeof values);
    for (const int32_t index : {D::k_mode, D::k_leftDelay, D::k_rightDelay}) {
        int32_t whole;
        std::memcpy(&whole, block + 4 * index, sizeof whole);
        values[index] = float(whole);
    }
    const Crelk::StereoRun run = Crelk::stereoRun(record, processBlock, *start);
    if (!Crelk::linesResident(static_cast<Crelk_Delay*>(record->module)->mainLines_, record->module)) {
        Crelk::passThrough(run, *length);
        return;
    }
    path->process(values, processBlock->sampleRate, processBlock->tempo, run.inLeft, run.inRight, run.outLeft,
                  run.outRight, *length);
}
