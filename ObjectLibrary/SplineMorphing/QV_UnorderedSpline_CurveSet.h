#pragma once
// The curves of a curve-set module: a pre-listen curve, N morphable curves, G guides and the position list that
// orders the curves into a morph chain. The editor and the patch loader store whole records on the main thread;
// the owner's audio code reads the curves through versioned double buffers and learns of changes through the
// changed flag.
//
// Guides and the position list are stored in place, without double buffering: the audio thread may read one
// while the main thread replaces it, and a torn guide or list then shapes at most one update until the next
// change is taken. The curves, whose change re-pairs the morphs, are the ones that need the hand-over.

#include <atomic>
#include <cstdint>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "VoxarumFrame/DSP/QV_LockFree.h"

// One entry of the position list: where the curve sits in the morph chain and its flags.
struct QV_CurvePosition {
    static constexpr int32_t kActive = 0x1;  // takes part in the morph
    static constexpr int32_t kFirst = 0x2;   // set on the first entry by the defaults; read by the editor

    float position = 0.0f;
    int32_t flags = 0;
};
static_assert(sizeof(QV_CurvePosition) == 8);

class QV_UnorderedSpline_CurveSet {
public:
    using CurveBuffer = QV_LockFree<UnoSpline::Array>;

    // Complex values arrive as raw bytes; records of any other size are refused.
    static constexpr int32_t kCurveBytes = int32_t(sizeof(UnoSpline::Array));

    QV_UnorderedSpline_CurveSet(int numCurves, int numGuides);
    virtual ~QV_UnorderedSpline_CurveSet() = default;
    QV_UnorderedSpline_CurveSet(const QV_UnorderedSpline_CurveSet&) = delete;
    QV_UnorderedSpline_CurveSet& operator=(const QV_UnorderedSpline_CurveSet&) = delete;

    int numCurves() const { return numCurves_; }
    int numGuides() const { return numGuides_; }
    // Parameter indexes: 0 pre-listen, 1..N curves, N+1..N+G guides, N+G+1 the position list.
    int guideIndexBase() const { return numCurves_ + 1; }
    int positionsIndex() const { return numCurves_ + numGuides_ + 1; }
    int numIndexes() const { return numCurves_ + numGuides_ + 2; }

    // Stores a complex value for a parameter index. Curves and guides are sanitised; a value of the wrong size,
    // with a foreign magic or an impossible point count is refused with a log line and the old value stays.
    // Returns whether anything was stored.
    bool storeComplex(int index, const void* data, int32_t length);
    // Stores the default for a parameter index; true for pre-listen, curves and guides.
    bool storeDefault(int index);

    // Checks a curve value and makes a sanitised copy of it in out; false (with a log line) when it is refused.
    static bool acceptCurve(const void* data, int32_t length, UnoSpline::Array& out);
    // Point 0 at x >= 0, x never falling, y inside 0..1 (NaN counts as outside), unused point slots zeroed.
    static void sanitise(UnoSpline::Array& curve);

    // The newer copies, as the audio thread reads them.
    const UnoSpline::Array& preListen() const { return preListen_.read(); }
    const UnoSpline::Array& curve(int curveIndex) const { return curves_[curveIndex].read(); }
    const CurveBuffer& curveBuffer(int curveIndex) const { return curves_[curveIndex]; }
    const UnoSpline::Array& guide(int guideIndex) const { return guides_[guideIndex]; }
    UnoSpline::Array& guide(int guideIndex) { return guides_[guideIndex]; }
    const QV_CurvePosition* positions() const { return positions_.get(); }

    // The value a parameter index publishes (null for unknown indexes).
    const void* dataFor(int index) const;

    void markChanged() {
        revision_.fetch_add(1, std::memory_order_release);
        changed_.store(true, std::memory_order_release);
    }
    // The changed flag, cleared as it is taken.
    bool takeChanged() { return changed_.exchange(false, std::memory_order_acq_rel); }
    // Counts the changes; a reader that keeps the count it last saw knows, without taking the flag from its
    // owner, whether anything it derived from the curves or positions may be out of date.
    uint32_t revision() const { return revision_.load(std::memory_order_acquire); }

    // Envelope owners switch this on before re-running the defaults.
    void setEnvelopeDefaults(bool on) { envelopeDefaults_ = on; }
    bool envelopeDefaults() const { return envelopeDefaults_; }

    // The default curve of a parameter index (no name).
    UnoSpline::Array defaultCurve(int index) const;

private:
    void storeGuide(int guideIndex, const UnoSpline::Array& sanitised);

    CurveBuffer preListen_;
    std::unique_ptr<CurveBuffer[]> curves_;
    std::unique_ptr<UnoSpline::Array[]> guides_;
    std::unique_ptr<QV_CurvePosition[]> positions_;
    std::atomic<bool> changed_{false};
    std::atomic<uint32_t> revision_{0};
    int numCurves_ = 0;
    int numGuides_ = 0;
    bool envelopeDefaults_ = false;
};
