/*
 * Connects a stereo reverb's signal path to the module framework, with memory from two sources: a
 * shared region and the module's own aligned blocks for the filter coefficients. memoryAssigned
 * places the signal path, and setSampleRate, which needs it, allocates the coefficients and
 * creates the lines when they are missing. Each later setSampleRate call keeps the blocks and
 * still requests a reset. process works from the circuit record alone.
 */
#include "Projects/Talvin3/Crelk_Reverb.h"

#include "VoxarumFrame/QV_ParameterInfo.h"

namespace {

using R = Crelk_ReverbDSP;

QV_ParameterInfo* parameterTable() {
    static QV_ParameterInfo table[R::k_parameterCount];
    static const bool built = [] {
        // Rows that leave out the last two arguments get flags 0xF and no withOrder call; an order
        // of 0 means the record keeps what make gave it. Only Pan passes both.
        auto put = [](int32_t index, const char* shortName, const char* longName, float minimum, float maximum,
                      float defaultValue, uint32_t flags = 0xF, int32_t order = 0) {
            QV_ParameterInfo record =
                QV_ParameterInfo::make(shortName, longName, QV_ParamStyle::k_float, 0, minimum, maximum, defaultValue)
                    .withFlags(flags);
            if (order) record = record.withOrder(order);
            QV_ParameterInfo::copyChecked(table[index], record);
        };
        put(R::k_pre, "Pre", "Pre-Delay", 0, 250, 0);
        put(R::k_damp, "Damp", "Damp", 0, 100, 80);
        put(R::k_decay, "Decay", "Decay", 0, 100, 50);
        put(R::k_size, "Size", "Size", 1, 200, 100);
        put(R::k_tone, "Tone", "Tone", -100, 100, 0);
        put(R::k_width, "Width", "Width", 0, 100, 75);
        put(R::k_mix, "Mix", "Dry/Wet Mix", 0, 100, 20);
        put(R::k_pan, "Pan", "Pan", -100, 100, 0, 0x10F, 9100);
        return true;
    }();
    (void)built;
    return table;
}

}  // namespace

Crelk_Reverb::Crelk_Reverb(QV_AudioManServices* audioMan, const char* name)
    : Crelk_EffectModule(audioMan, name, parameterTable(), kParameterCount) {}

void Crelk_Reverb::memoryAssigned(QV_ProcessBlock* processBlock) {
    sharedMemory_ = getSharedMemory(R::kSharedMemoryBytes);
    // The signal path is placed anew here, so a pointer to it taken before a layout pass must not
    // be kept.
    signalPath_ = Crelk::placeSignalPath<R>(this);
    // A new region after the lines existed (a second layout pass) gets them again at once.
    if (signalPath_ && highPassCoefficients_.data()) createLines();
}

void Crelk_Reverb::setSampleRate(QV_ProcessBlock* processBlock) {
    if (!signalPath_) return;
    // Both coefficient blocks are allocated together, so testing the high-pass one answers for the
    // low-pass one too, here and in memoryAssigned.
    if (!highPassCoefficients_.data()) {
        highPassCoefficients_ = QV_AlignedBy(sizeof(DSP_SVF::Coefficients));
        lowPassCoefficients_ = QV_AlignedBy(sizeof(DSP_SVF::Coefficients));
    }
    if (!signalPath_->linesReady()) createLines();
    signalPath_->requestReset();
}

void Crelk_Reverb::createLines() {
    signalPath_->createLines(sharedMemory_, highPassCoefficients_.as<DSP_SVF::Coefficients>(),
                             lowPassCoefficients_.as<DSP_SVF::Coefficients>());
}

void Crelk_Reverb::process(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock) {
    auto* path = static_cast<R*>(record->instanceState);
    // Every parameter in the table is a float, so the block is passed on as it stands, indexed by
    // the same constants as the table, with no conversion or copy.
    const auto* values = static_cast<const float*>(record->parameters);
    if (!path || !values || *length <= 0) return;
    const Crelk::StereoRun run = Crelk::stereoRun(record, processBlock, *start);
    path->process(values, processBlock->sampleRate, run.inLeft, run.inRight, run.outLeft, run.outRight, *length);
}
