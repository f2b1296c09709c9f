// The engine's own musical clock in the process block: position in quarter notes, bar starts for
// tempo-synchronised modules, and the swung clock.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Events/QV_SyncRates.h"

namespace {

constexpr int32_t kMaxBarWalk = 100000;
constexpr double kDefaultTempo = 120.0;
constexpr float kDefaultQuartersPerBar = 4.0f;
constexpr int64_t kJumpUnits = 100;
constexpr double kJumpWindow = 0.01;

// Hosts report positions with noise below a microsecond of a quarter note.
inline double roundedDown(double quarters) { return std::floor(quarters * 1000000.0) / 1000000.0; }

// A host that starts playing is worth a line of the log, never of the host's terminal: the plug-in writes nothing
// there. On the audio thread the log only queues the line, without allocating or locking.
void reportHostStarted(double hostQuarter, double lastQuarter, double currentQuarter) {
    QV_STD::printMessage("HostPlaying changed: inQuarter: %.6f, lastQuarter %.6f currentQuarter %.6f", hostQuarter,
                         lastQuarter, currentQuarter);
}

// One bad report (a stopped host sending NaN) would otherwise poison every synced module.
void ignoreBadPosition() {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true, std::memory_order_relaxed))
        QV_STD::printMessage("setCurrentQuarter: ignoring a host position that is not a finite number");
}

}  // namespace

void QV_ProcessBlock::setCurrentQuarter(bool hostPlaying, double hostQuarter, double barStartQuarter) {
    if (!std::isfinite(hostQuarter) || !std::isfinite(barStartQuarter)) {
        ignoreBadPosition();
        return;
    }
    previousBarStart = barStart;
    barStart = barStartQuarter;
    previousHostPosition = hostPosition;
    hostPosition = hostQuarter;

    const bool wasPlaying = playing != 0;
    if (hostPlaying && !wasPlaying) {
        reportHostStarted(hostQuarter, lastHostPosition, position);
        resync = 1;
    }
    if (hostPlaying != wasPlaying) {
        barMark = barStartQuarter;
        previousBarStart = barStartQuarter;
        previousHostPosition = hostQuarter;
    }
    playing = hostPlaying ? 1 : 0;

    if (!(quartersPerBar > 0.0f)) quartersPerBar = kDefaultQuartersPerBar;
    if (hostQuarter != lastHostPosition || std::isnan(lastHostPosition) || resync) {
        lastHostPosition = position = hostQuarter;
        for (int32_t steps = 0; hostQuarter < barStart; ++steps) {
            if (steps == kMaxBarWalk) {
                QV_STD::printMessage("setCurrentQuarter - this must be endless: UpBeatQuarter %.6f, inQuarter %.6f, "
                                     "QuartersPerBar %.6f",
                                     barStartQuarter, hostQuarter, double(quartersPerBar));
                break;
            }
            barStart -= quartersPerBar;
        }
    } else {
        // The host stands still: bars follow the engine's own running position.
        barStart = std::floor(position / quartersPerBar) * quartersPerBar;
    }
}

void QV_ProcessBlock::beginBlock(int32_t samples) {
    remainingUnits = static_cast<uint32_t>(std::max(samples, 0) / 16);
    blockStarted = 1;
}

void QV_ProcessBlock::advanceChunk(int32_t samples) {
    const uint32_t units = static_cast<uint32_t>(std::max(samples, 0) / 16);
    std::atomic_ref<uint32_t>(chunkUnits).store(units, std::memory_order_relaxed);
    remainingUnits = remainingUnits > units ? remainingUnits - units : 0;

    // Wrappers pass 0 for an unknown tempo; NaN or a negative tempo would run the clock backwards or stop it.
    if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = kDefaultTempo;
    const double chunkPosition = position;
    const double step = tempo / 60.0 * secondsPerSample * samples;
    if (playing) detectBar(chunkPosition, step);
    positionStep = step;
    if (swingAmount <= 0.0f) {
        swingTempo = tempo;
        swungPosition = chunkPosition;
        swingLight = 1.0f;
        swingPhase = 0.5;
        swingCurve = 0.5;
    } else {
        advanceSwing(chunkPosition, step, samples);
    }
    nextPosition = chunkPosition + step;
}

void QV_ProcessBlock::advanceSwing(double chunkPosition, double step, int32_t samples) {
    // One swing cycle covers two notes of the sync value.
    const double rate = kQV_SyncRates[std::clamp(swingBase, 0, kQV_SyncRateCount - 1)] * 0.5;
    double local = chunkPosition;
    if (swingTrigger != 0) {
        double reference = swingReference;
        if (chunkPosition < reference) {
            reference -= std::ceil((reference - chunkPosition) * rate) / rate;
            while (chunkPosition < reference) reference -= 1.0 / rate;
            swingReference = reference;
            swungPosition = chunkPosition;
        }
        local = chunkPosition - reference;
    }
    const double cycles = (local + step) * rate;
    const double whole = std::floor(cycles);
    double fraction = cycles - whole;
    if (fraction < 0.0) fraction += 1.0;
    swingPhase = fraction;

    const double amount = swingAmount * 0.01;
    const double curve = (amount * fraction + (1.0 - amount)) * fraction;
    swingLight = curve > 0.5 ? 1.0f : 0.0f;
    swingCurve = curve;
    if (swungPosition < whole) swungPosition = whole;
    positionStep = (whole + curve) - swungPosition;
    swingTempo = std::max(positionStep * 60.0 / (rate * samples * secondsPerSample), 1.0);
}

void QV_ProcessBlock::detectBar(double chunkPosition, double step) {
    const double p = chunkPosition;
    double nextBar = barStart + quartersPerBar;
    if (nextBar < p) nextBar += quartersPerBar;

    const double bar = roundedDown(barStart);
    const double previousBar = roundedDown(previousBarStart);
    const bool back = previousBar > bar;
    const bool hostStill = hostPosition == previousHostPosition;
    const bool hostBack = hostPosition < previousHostPosition;
    const int64_t units = std::atomic_ref<int64_t>(unitCounter).load(std::memory_order_relaxed);
    const bool jump = back && units - barFlagUnit > kJumpUnits && std::fabs(p - barStart) < kJumpWindow;

    bool mark = false;
    bool barInChunk;
    if (!back || (!hostStill && !hostBack)) {
        if (barMark <= p) {
            mark = barMark < bar;
            barInChunk = nextBar <= p + step;
        } else {
            barInChunk = !(p + step < nextBar);
        }
    } else {
        // The bar start moved back while the host stood still or went back: a loop or a relocation.
        mark = p >= 0.0 && barMark <= previousBar;
        barMark = 0.0;
        barInChunk = nextBar <= p + step;
    }

    if (barInChunk) {
        if (!resync) barFlag = 1;
        barMark = nextBar;
    } else if (jump || (bar != previousBar && (previousBar <= bar || hostBack || hostStill) && mark)) {
        if (!resync) barFlag = 1;
        barMark = barStart;
    }
    if (barFlag) barFlagUnit = units;
}

void QV_ProcessBlock::endChunk() {
    position = nextPosition;
    swungPosition += positionStep;
    std::atomic_ref<int64_t> counter(unitCounter);
    counter.store(counter.load(std::memory_order_relaxed) + chunkUnits, std::memory_order_relaxed);
    blockStarted = 0;
    previousBarStart = barStart;
    resync = 0;
    barFlag = 0;
}

bool QV_ProcessBlock::isRunningSince(int64_t units) const {
    const int64_t now = std::atomic_ref<int64_t>(const_cast<int64_t&>(unitCounter)).load(std::memory_order_relaxed);
    return static_cast<uint64_t>(now - units) >= 4 && barFlag;
}
