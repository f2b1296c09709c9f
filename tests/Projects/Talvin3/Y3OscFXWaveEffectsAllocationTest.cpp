// Every waveform, window and evolving effect in every mode, with resets and triggers, must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Projects/Talvin3/OscWaveEffectsTestSupport.h"
#include "Projects/Talvin3/Y3_OscFX_DX.h"
#include "Projects/Talvin3/Y3_OscFX_Dissociate.h"
#include "Projects/Talvin3/Y3_OscFX_DualWave.h"
#include "Projects/Talvin3/Y3_OscFX_PhaseDistortion.h"
#include "Projects/Talvin3/Y3_OscFX_Posterize.h"
#include "Projects/Talvin3/Y3_OscFX_Rephase.h"
#include "Projects/Talvin3/Y3_OscFX_Scrambler.h"
#include "Projects/Talvin3/Y3_OscFX_SpectralDecay.h"
#include "Projects/Talvin3/Y3_OscFX_SpectralNoise.h"
#include "Projects/Talvin3/Y3_OscFX_Symmetry.h"
#include "Projects/Talvin3/Y3_OscFX_Sync.h"
#include "Projects/Talvin3/Y3_OscFX_Twinkles.h"
#include "Projects/Talvin3/Y3_OscFX_Window.h"
#include "Projects/Talvin3/Y3_OscFX_Wrap.h"
#include "Projects/Talvin3/Y3_OscFX_Zoom.h"

namespace {
// Allocations count only while this is set, which keeps the test's own setup and gtest's work out
// of the total.
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
}  // namespace

// Replaces the global operator new for the whole test program, and the standard new[] forwards to
// it as well. A request for zero bytes becomes one byte, because malloc(0) may return null and
// that would be taken for running out of memory.
void* operator new(std::size_t size) {
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// Blocks come from malloc above, so both forms of delete must hand them back to free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

using namespace oscfxtest;

TEST(WaveEffectsAllocation, UpdatesAllocateNothing) {
    Y3_OscFX_Sync sync;
    Y3_OscFX_Symmetry symmetry;
    Y3_OscFX_Scrambler scrambler;
    Y3_OscFX_DX dx;
    Y3_OscFX_PhaseDistortion pd;
    Y3_OscFX_Rephase map;
    Y3_OscFX_Wrap wrap;
    Y3_OscFX_Window window;
    Y3_OscFX_Zoom zoom;
    Y3_OscFX_DualWave dual;
    Y3_OscFX_SpectralDecay decay;
    Y3_OscFX_SpectralNoise noise;
    Y3_OscFX_Posterize posterize;
    Y3_OscFX_Twinkles twinkles;
    Y3_OscFX_Dissociate dissociate;
    Y3_OscFX* effects[] = {&sync, &symmetry, &scrambler, &dx,    &pd,    &map,       &wrap,      &window,
                           &zoom, &dual,     &decay,     &noise, &posterize, &twinkles, &dissociate};

    // Guides, state and wave buffer are made before counting starts because building them may
    // allocate.
    const FlatGuides guides(-0.3f, 0.2f, 0.9f);
    auto state = freshState();
    state->updateRate = 2000.0f;
    state->sampleRate = 48000.0f;
    std::vector<float> buffer = sineWave();

    armed = true;
    // Each effect object lives through all nine modes, so switching modes on a used object is
    // covered too: 15 effects x 9 modes x 2 updates = 270 updates.
    for (Y3_OscFX* fx : effects)
        for (int mode = 0; mode < 9; ++mode) {
            FxSlotParameters p = slot();
            guides.attach(p);
            p.morph = 40.0f;
            p.center = 30.0f;
            // Two-way settings follow the lowest bit of mode, so they are on for 1, 3, 5 and 7;
            // the selectors below take the full value, 0 to 8.
            p.trigger = mode & 1;
            p.polarity = p.zoomType = p.dxDirection = mode & 1;
            p.transfer = p.mapType = p.wrapType = p.dxIndex = mode;
            // Set again for each mode, so the first of the two updates starts with a trigger
            // waiting.
            state->triggerPending = 1;
            // The last argument is true only in mode 0, the first pass of each effect. The second
            // call leaves it at its default and runs on the state the first one left.
            runUpdate(*fx, buffer, p, *state, 0.6f, 40.0f, mode == 0);
            runUpdate(*fx, buffer, p, *state, 0.6f, 40.0f);
        }
    // Counting stops before the check, since reporting a failure builds strings on the heap.
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
}
