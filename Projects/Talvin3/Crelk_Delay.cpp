/*
 * Connects a stereo delay's signal path to the module framework: it describes the parameters,
 * supplies the memory and forwards each run of audio. memoryAssigned has to place the signal path
 * first, since setSampleRate does nothing without it; setSampleRate then allocates the diffuser
 * storage, creates the lines if they are not ready and asks for a reset. process is static and
 * takes its state and parameters from the circuit record, not from the module's fields.
 */
#include "Projects/Talvin3/Crelk_Delay.h"

#include <cstring>

#include "VoxarumFrame/QV_ParameterInfo.h"

const QV_ValueName Crelk_Delay::kModeNames[3] = {"Stereo", "Ping-Pong", "Pong-Ping"};
// A parameter's whole-number value is the index into this list, so the order here and the 0 to 13
// range in parameterTable belong together. The defaults 7 and 9 read as "1/8D" and "1/4".
const QV_ValueName Crelk_Delay::kNoteLengthNames[Crelk_DelayDSP::kNoteLengthCount] = {
    "1/64", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D",
};

namespace {

using D = Crelk_DelayDSP;
constexpr int32_t kList = QV_ParamStyle::k_integer;
constexpr int32_t kFloat = QV_ParamStyle::k_float;

QV_ParameterInfo* parameterTable() {
    static QV_ParameterInfo table[D::k_parameterCount];
    // The initializer of a function-local static runs once, even when several threads arrive
    // together, so the table is filled for the first module and later ones share it.
    static const bool built = [] {
        auto put = [](int32_t index, const QV_ParameterInfo& record) {
            QV_ParameterInfo::copyChecked(table[index], record);
        };
        put(D::k_mode, QV_ParameterInfo::make("Mode", "Mode", kList, 0, 0, 2, 1).withFlags(0x4));
        put(D::k_leftDelay, QV_ParameterInfo::make("LDelay", "Left Delay", kList, 0, 0, 13, 7).withFlags(0x4));
        put(D::k_rightDelay, QV_ParameterInfo::make("RDelay", "Right Delay", kList, 0, 0, 13, 9).withFlags(0x4));
        put(D::k_timeScale, QV_ParameterInfo::make("TimeScl", "Time Scale", kFloat, 0, 50, 150, 100).withFlags(0x108));
        put(D::k_width, QV_ParameterInfo::make("Width", "Width", kFloat, 0, 0, 100, 75).withFlags(0xF));
        put(D::k_mix, QV_ParameterInfo::make("Mix", "DryWetMix", kFloat, 0, 0, 100, 20).withFlags(0xF));
        put(D::k_feedback, QV_ParameterInfo::make("FeedBck", "Feedback", kFloat, 0, 0, 100, 50).withFlags(0xF));
        put(D::k_highPass, QV_ParameterInfo::make("HP", "HighPass", kFloat, 0, 0, 100, 0).withFlags(0xF));
        put(D::k_lowPass, QV_ParameterInfo::make("LP", "LowPass", kFloat, 0, 0, 100, 100).withFlags(0xF));
        put(D::k_wow, QV_ParameterInfo::make("Wow", "Wow", kFloat, 0, 0, 100, 50).withFlags(0x108));
        put(D::k_diffuse, QV_ParameterInfo::make("Diffuse", "Diffuse", kFloat, 0, 0, 100, 0).withFlags(0xF));
        put(D::k_pan,
            QV_ParameterInfo::make("Pan", "Pan", kFloat, 0, -100, 100, 0).withFlags(0x10F).withOrder(9100));
        return true;
    }();
    (void)built;
    return table;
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

void Crelk_Delay::memoryAssigned(QV_ProcessBlock* processBlock) {
    // Fetched again on each layout pass, and before createLines, which hands this pointer to the
    // signal path.
    sharedMemory_ = getSharedMemory(D::kSharedMemoryBytes);
    signalPath_ = Crelk::placeSignalPath<D>(this);
    // A new region after the lines existed (a second layout pass) gets them again at once.
    if (signalPath_ && diffuserStorage_.data()) createLines();
}

void Crelk_Delay::setSampleRate(QV_ProcessBlock* processBlock) {
    if (!signalPath_) return;
    // Allocated on the first call and kept afterwards, as its size does not depend on the sample
    // rate. It must exist before createLines passes its address on.
    if (!diffuserStorage_.data()) diffuserStorage_ = QV_AlignedBy(sizeof(float) * D::kDiffuserFloats);
    if (!signalPath_->linesReady()) createLines();
    signalPath_->requestReset();
}

void Crelk_Delay::createLines() {
    signalPath_->createLines(sharedMemory_, diffuserStorage_.as<float>());
}

void Crelk_Delay::process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock) {
    auto* path = static_cast<D*>(record->instanceState);
    const auto* block = static_cast<const uint8_t*>(record->parameters);
    if (!path || !block || *length <= 0) return;
    // The list parameters live in the block as whole numbers, the others as floats.
    float values[D::k_parameterCount];
    // This copies the list slots too, as raw integer bits: a whole 7 would read as a float of
    // about 1e-44. The loop below therefore reads those three slots again as integers and stores
    // 7.0 instead.
    std::memcpy(values, block, sizeof values);
    for (const int32_t index : {D::k_mode, D::k_leftDelay, D::k_rightDelay}) {
        int32_t whole;
        std::memcpy(&whole, block + 4 * index, sizeof whole);
        values[index] = float(whole);
    }
    const Crelk::StereoRun run = Crelk::stereoRun(record, processBlock, *start);
    path->process(values, processBlock->sampleRate, processBlock->tempo, run.inLeft, run.inRight, run.outLeft,
                  run.outRight, *length);
}
