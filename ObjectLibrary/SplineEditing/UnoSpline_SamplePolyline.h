#pragma once
// The sample polyline that point reduction measures its trial segments against, and the exact distance to it.

#include <cstddef>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

namespace UnoSpline {

// Straight pieces of the sample polyline, kept as columns so that measuring a run of them vectorises.
class SamplePieces {
public:
    void add(vecT<float> a, vecT<float> b);
    float length(int i) const;
    int count() const { return int(ax_.size()); }
    // The squared distances from p to pieces [from, to) into out, with the arithmetic of
    // QV_Geometry::squaredDistanceToSegment step for step (a piece with equal ends has ab exactly 0).
    void squaredDistances(vecT<float> p, int from, int to, float* out) const;
    // The same for one piece.
    float squaredDistance(vecT<float> p, int i) const;
    // No pieces; the columns keep their room.
    void clear();

    // The most pieces one call of squaredDistances serves in the polyline below.
    static constexpr int kMaxRun = 64;

    struct Columns {
        const float *ax, *ay, *bx, *by, *abx, *aby, *lengthSq;
    };
    Columns columns() const {
        return {ax_.data(), ay_.data(), bx_.data(), by_.data(), abx_.data(), aby_.data(), lengthSq_.data()};
    }

private:
    std::vector<float> ax_, ay_, bx_, by_, abx_, aby_, lengthSq_;
};

// The sample polyline of one candidate. A point's distance to it is measured coarsely over chords of s samples
// (the nearest chord wins, the lower one on a tie) and then exactly over the single sample segments inside that
// chord, never more than 1.
//
// The search asks for the distance of the points of 127 places along each trial segment, and the trials of one
// search move those points only a little. So each place keeps an anchor: a point where everything was measured.
// Moving by r changes a distance by at most r, and a measure is off its true value by less than a slack; so at a
// point r from the anchor only the chords and segments that were within 2 r (and the slack) of the nearest ones
// can be the nearest. The anchor keeps those chords, each with the squared move from which on it counts, and for
// each the run of its segments that holds all that can be the nearest; a point measures only those, and points
// that chose the same chord are measured together. Either way the result is exactly the one of measuring every
// chord and every segment.
class SamplePolyline {
public:
    static constexpr int kPlaces = 128;

    SamplePolyline() = default;
    explicit SamplePolyline(const std::vector<vecT<float>>& samples);
    // Made anew for other samples, as the constructor makes it, in the room the last samples left.
    void reset(const std::vector<vecT<float>>& samples);

    // The distances of the grid points (x[a], y[b]) of place j (1 to 127) into out[a ny + b]. The first point is
    // the centre of the trials: the place's anchor is made anew there when it does not serve every point, or was
    // made for wider moves than twice reach, how far the points of this place are expected to move while it
    // serves them. At most 81 points.
    void distances(const float* x, int nx, const float* y, int ny, int j, float reach, float* out);

    // The same in two steps, for a caller that measures only some points of the grid, a few at a time: the anchor
    // of place j readied for the whole grid as above, which says whether it serves the grid; then the distances of
    // any count points (px[k], py[k]) of that grid into out[k], with that answer. At most 81 points per call.
    bool readyAnchor(const float* x, int nx, const float* y, int ny, int j, float reach);
    void pointDistances(const float* px, const float* py, int count, int j, bool served, float* out);
    // Both steps together, for any count points of the grid (at most 81).
    void gridPointDistances(const float* x, int nx, const float* y, int ny, int j, float reach, const float* px,
                            const float* py, int count, float* out) {
        pointDistances(px, py, count, j, readyAnchor(x, nx, y, ny, j, reach), out);
    }
    // Lower bounds of those distances, found from the chords alone: never above the distance, and close to it
    // where a point is far from the samples against the length of a chord.
    void pointBounds(const float* px, const float* py, int count, int j, bool served, float* out);
    // Whether bounds cost much less than distances at place j: its anchor keeps long runs of segments.
    bool boundsPay(int j, bool served) const;

    // Open to the side-by-side measure of the points an anchor serves.
    static constexpr int kMaxChords = SamplePieces::kMaxRun;
    static constexpr int kFewChords = 3;  // preferred most chords of an anchor
    static constexpr int kLongRun = 8;    // runs from which on bounds pay
    static constexpr int kShortRun = 4;   // trimmed runs an anchor keeps serving with, however much narrower the moves
    struct Run {
        int from, to;
    };
    // A chord's run is trimmed, and its segments' squared distances from the anchor kept, only when a point
    // first chooses the chord: wide anchors list many chords that no point of the grid ends up nearest to. A
    // point then measures only the part of the run that its own move from the anchor (not the radius) leaves.
    struct AnchorHead {
        vecT<float> at{0.0f, 0.0f};
        float radius = 0.0f, radiusSq = -1.0f;
        float reach = 0.0f;
        float grace = 0.0f;   // what the measures may be off by, four times over
        float within = 0.0f;  // how far beyond a run's nearest segment its trimmed run reaches
        int chords = 0;      // the nearest at the anchor among them, with a negative reach
        int nearest = 0;     // that one's place in the list
        int keptTo = 0;      // how much of runSq the trimmed runs fill
        int filled = 0;      // the entries of the list any anchor at this place filled: all after are zero
    };
    struct Anchor : AnchorHead {
        // What the anchor keeps of each chord it lists, together: an anchor lists a few chords at most places, and
        // its first entries then share a cache line or two.
        struct Listed {
            int chord;
            float chordReach;
            int runFrom, runTo;  // runFrom > runTo until the run is trimmed
            float ownRoot;       // the distance of the run's nearest segment
            int kept;            // where the run's squared distances start in runSq
        };
        Listed listed[kMaxChords];
        std::vector<float> runSq;  // room that only grows
    };
    // An anchor's chords in columns, for measuring one point against sixteen of them side by side, and their
    // widths, for bounds; the columns run on to a whole sixteen with chords that never count. Made when a place
    // first needs them, and made anew with the anchor.
    struct ListedChords {
        float ax[kMaxChords], ay[kMaxChords], bx[kMaxChords], by[kMaxChords];
        float abx[kMaxChords], aby[kMaxChords], lengthSq[kMaxChords], chordReach[kMaxChords];
        float width[kMaxChords];  // how far the chord's samples lie from it at most
        bool ready = false;
    };
    // Trims the run of the anchor's chord c (its place in the list) once.
    void readyRun(Anchor& anchor, int c, const float* squared) const;
    // The sample segments of chord k.
    Run chordRun(int k) const { return chordRuns_[static_cast<std::size_t>(k)]; }

private:
    // One point's distance measured in full, without an anchor.
    float fullDistance(vecT<float> p) const;
    // Measures p in full and makes the anchor there, serving at least the points within cover of p; returns p's
    // distance.
    float measure(vecT<float> p, Anchor& anchor, float reach, float cover);
    // readyRun with the run's squared distances from the anchor, padded to whole lanes of eight in room for a lane
    // more, and their smallest.
    void trimRun(Anchor& anchor, int c, const float* squared, float ownBest) const;
    // The chords of place j's anchor in columns, made if they are not ready.
    const ListedChords& listedChords(int j);

    SamplePieces segments_, chords_;
    std::vector<Run> chordRuns_;
    std::vector<float> chordWidth_;  // how far the samples of each chord's run lie from it at most
    float scale_ = 1.0f;  // the largest coordinate, at least 1
    float longestChord_ = 0.0f;
    bool plain_ = false;  // too many chords or too long ones for the anchors' fixed room
    std::vector<Anchor> anchors_ = std::vector<Anchor>(kPlaces);
    std::vector<ListedChords> listedChords_ = std::vector<ListedChords>(kPlaces);
};

}  // namespace UnoSpline
