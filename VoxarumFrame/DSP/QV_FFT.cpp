/*
 * Converts between real samples and the split half spectrum by giving shared Accelerate plans the
 * half-size offsets and scale factors. The constructor acquires the plans and two tracked work
 * buffers, and the destructor gives them back. The transforms use the plans alone; the work
 * buffers are there for whoever calls getBuffers.
 */
#include "VoxarumFrame/DSP/QV_FFT.h"

#include <atomic>

#include "Platform/Accelerate/QV_RealFFT.h"
#include "VoxarumFrame/DSP/QV_AlignmentCheck.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

namespace {
// The tracked allocator records these call sites; leak reports and tests name them.
constexpr const char* kSourceFile = "VoxarumFrame/QV_FFT";
constexpr int kBuffer1Line = 23;
constexpr int kBuffer2Line = 24;
constexpr int kFreeBuffer1Line = 37;
constexpr int kFreeBuffer2Line = 41;
constexpr size_t kWorkBufferBytes = QV_FFT::kWorkBufferFloats * sizeof(float);

constexpr const char* kMisalignedInput =
    "Assert failed at VoxarumFrame/QV_FFT_Veclib line 34: \"QV_AudioMan::FFT(): inSample must be sse aligned!\"";
std::atomic<bool> gMisalignedInputReported{false};

// The lower bound is exclusive, so sizes 3 to 14 pass. This test must come before plans_ is
// indexed, as it also keeps the index in range.
bool transformsSize(int log2Size) { return log2Size > QV_FFT::kMinLog2Size && log2Size <= QV_FFT::kMaxLog2Size; }
}  // namespace

QV_FFT::QV_FFT() {
    workBuffer1_ = static_cast<float*>(QV_MemoryRecord::allocate(kWorkBufferBytes, 16, kSourceFile, kBuffer1Line));
    workBuffer2_ = static_cast<float*>(QV_MemoryRecord::allocate(kWorkBufferBytes, 16, kSourceFile, kBuffer2Line));
    // Slots outside this range stay null, and the transforms return early on a null plan.
    for (int log2Size = QV_Accelerate::kMinLog2Size; log2Size <= QV_Accelerate::kMaxLog2Size; ++log2Size)
        plans_[log2Size] = QV_Accelerate::acquireSharedRealFFTPlan(log2Size);
    splitReal_ = workBuffer2_;
    splitImag_ = workBuffer2_ ? workBuffer2_ + kWorkBufferFloats / 2 : nullptr;
}

QV_FFT::~QV_FFT() {
    for (auto*& plan : plans_) {
        QV_Accelerate::releaseSharedRealFFTPlan(plan);
        plan = nullptr;
    }
    QV_MemoryRecord::free(workBuffer1_, kSourceFile, kFreeBuffer1Line);
    workBuffer1_ = nullptr;
    QV_MemoryRecord::free(workBuffer2_, kSourceFile, kFreeBuffer2Line);
    workBuffer2_ = nullptr;
    splitReal_ = splitImag_ = nullptr;
}

void QV_FFT::getBuffers(float** buffer1, float** buffer2, float** buffer2Half) {
    *buffer1 = workBuffer1_;
    *buffer2 = workBuffer2_;
    *buffer2Half = splitImag_;
}

void QV_FFT::FFT(int log2Size, const float* inSample, float* out) {
    if (!QV_AlignmentCheck::isAligned16(inSample))
        QV_AlignmentCheck::reportMisaligned(kMisalignedInput, gMisalignedInputReported);
    if (!transformsSize(log2Size) || !plans_[log2Size]) return;
    const int size = 1 << log2Size;
    const int n = size / 2;
    // For log2Size 3, size is 8, n is 4 and scale is 0.25: real parts go to out[0..3] and
    // imaginary parts to out[4..7], their sign reversed by the negative factor.
    const float scale = 2.0f / static_cast<float>(size);
    QV_Accelerate::forwardReal(plans_[log2Size], inSample, out, out + n, scale, -scale);
}

void QV_FFT::inverseFFT(int log2Size, const float* in, float* outSample) {
    if (!transformsSize(log2Size) || !plans_[log2Size]) return;
    const int n = 1 << (log2Size - 1);
    // The negative factor turns the imaginary sign back, and 0.5 undoes the doubling in 2/N: a
    // constant input of 1 is stored as 2 in bin 0.
    QV_Accelerate::inverseReal(plans_[log2Size], in, in + n, 0.5f, -0.5f, outSample);
}
