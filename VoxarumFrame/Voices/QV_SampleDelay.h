#pragma once
// A delay line over a power-of-two ring of floats. Every index is masked, so no length or position can reach
// outside the ring. The storage is either the line's own (tracked allocation) or a slice of memory its owner
// keeps, such as a module's shared memory.
//
// The record has no destructor: owners keep lines inside engine state memory, and an owner that calls
// allocate() calls release() too. All-zero fields are a valid empty line.
//
// Use pattern: read() then write(x) once per frame; a line of length L then returns the sample written L + 1
// frames earlier.

#include <cstdint>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

class QV_SampleDelay {
public:
    float* buffer = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;       // a power of two
    int32_t mask = 0;           // capacity - 1
    int32_t writePosition = 0;  // kept in 0..mask
    bool ownsBuffer = false;
    int32_t lastReportedClamp = 0;  // the last over-long request that was logged (0: none)

    static constexpr bool isPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

    // Uses capacity frames at storage (not owned) and clears them.
    void attach(float* storage, int32_t capacityFrames, int32_t initialLength) {
        QV_ASSERT(isPowerOfTwo(capacityFrames) && storage, "sample delay needs a power-of-two capacity");
        release();
        buffer = storage;
        shape(capacityFrames, initialLength);
    }

    // As attach, for storage that holds only zeros already (fresh pages): it is not written here, so that the
    // part of a long line that is never used takes no memory.
    void attachZeroed(float* storage, int32_t capacityFrames, int32_t initialLength) {
        QV_ASSERT(isPowerOfTwo(capacityFrames) && storage, "sample delay needs a power-of-two capacity");
        release();
        buffer = storage;
        shape(capacityFrames, initialLength, false);
    }

    // Takes storage of its own from the tracked allocator (16-byte aligned) and clears it.
    void allocate(int32_t capacityFrames, int32_t initialLength) {
        QV_ASSERT(isPowerOfTwo(capacityFrames), "sample delay needs a power-of-two capacity");
        release();
        buffer = static_cast<float*>(QV_ALLOCATE(sizeof(float) * size_t(capacityFrames)));
        ownsBuffer = true;
        shape(capacityFrames, initialLength);
    }

    // Frees storage the line allocated itself; a borrowed slice is only forgotten.
    void release() {
        if (buffer && ownsBuffer) QV_FREE(buffer);
        buffer = nullptr;
        ownsBuffer = false;
        capacity = mask = length = writePosition = 0;
    }

    // A length above the mask is stored as the mask. The alert is written once per distinct request: at high
    // sample rates every block asks for the same too-long length and must not flood the log.
    void set(int32_t requested) {
        if (requested > mask) {
            if (requested != lastReportedClamp) {
                lastReportedClamp = requested;
                QV_STD::printMessage("ALERT! sampleDelay::set(): inLen (%d) >= mask (%d)", requested, mask);
            }
            length = mask;
            return;
        }
        lastReportedClamp = 0;
        length = requested;
    }

    float read() const { return buffer[(writePosition + mask - length) & mask]; }
    void write(float sample) {
        buffer[writePosition & mask] = sample;
        writePosition = (writePosition + 1) & mask;
    }
    // The sample written `age` frames before the newest one (age 0: the newest).
    float tap(int32_t age) const { return buffer[(writePosition - 1 - age) & mask]; }

    void clear() {
        if (buffer) std::memset(buffer, 0, sizeof(float) * size_t(capacity));
    }
    void reset() {
        clear();
        writePosition = length < mask ? length : mask;
    }

private:
    void shape(int32_t capacityFrames, int32_t initialLength, bool clearBuffer = true) {
        capacity = capacityFrames;
        mask = capacityFrames - 1;
        length = initialLength < mask ? initialLength : mask;
        writePosition = 0;
        lastReportedClamp = 0;
        if (clearBuffer) clear();
    }
};
