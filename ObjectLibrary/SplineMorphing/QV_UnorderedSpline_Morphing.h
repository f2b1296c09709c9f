#pragma once
// Morphing one curve into another. A logic pairs the points of the two curves once, when they change (on the audio
// thread in the oscillator); producing an in-between curve then runs as often as the position moves. Nothing here
// allocates or locks; the pairings log their diagnostics.

#include <cstdint>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

inline constexpr int kMaxInterConnects = 256;
inline constexpr int kMaxHandleLines = 512;
inline constexpr int kMorphSampleRow = 128;

// The editor's names of the morph types 0..4.
inline constexpr const char* kMorphLogicNames[5] = {"Crossfade", "Point By Point", "Closest X", "Closest XY",
                                                     "Peaks And Valleys"};

// One point pair. A kind says where the pair sits among the pairs sharing its point: 0 the only one, 1 the first,
// 3 the last, 2 one in between.
struct InterConnect {
    int32_t sourceIndex = 0;
    int32_t targetIndex = 0;
    int32_t sourceKind = 0;
    int32_t targetKind = 0;
};
static_assert(sizeof(InterConnect) == 16);

class UNO_MorphLogic {
public:
    // The work area of one curve pair: copies of both curves, the logic's work curves and the point pairs.
    // Large (some 66 KB) and kept per pair; it points into itself, so it is never copied.
    class morphData {
    public:
        morphData();
        virtual ~morphData() = default;
        morphData(const morphData&) = delete;
        morphData& operator=(const morphData&) = delete;

        // Copies both curves and derives the widths and the absolute copies.
        virtual void setCurves(const Array& sourceCurve, const Array& targetCurve);

        // Empties the pair list before a logic builds it.
        void clearInterConnects();
        // Appends a pair. A full table keeps its newest pair in the last slot, so that the end pair a logic adds
        // last always lands; the first overflow of a pairing is logged.
        void addInterConnect(int sourceIndex, int targetIndex);

        const Array* source = nullptr;
        const Array* target = nullptr;
        Array sourceCopy;
        Array targetCopy;
        float sourceWidth = 0.0f;
        float targetWidth = 0.0f;
        Array crossfadeSource;
        Array crossfadeTarget;
        float sourceSamples[kMorphSampleRow] = {};
        float targetSamples[kMorphSampleRow] = {};
        Array absoluteSource;
        Array absoluteTarget;
        Array preparedSource;
        int32_t numInterConnects = 0;
        InterConnect interConnects[kMaxInterConnects] = {};
        int32_t numHandleLines = 0;
        vecT<float> handleLines[kMaxHandleLines] = {};

    private:
        bool overflowLogged_ = false;
    };

    explicit UNO_MorphLogic(bool absoluteHandles = false) : absoluteHandles_(absoluteHandles) {}
    virtual ~UNO_MorphLogic() = default;

    // The logic works on this block from now on (not owned).
    virtual void set(morphData* data) { data_ = data; }
    // Builds the pairs (and the kind's work curves) from the block's curves.
    virtual void createInterconnections() = 0;
    // Writes the in-between curve at position 0..1.
    virtual void morph(Array& out, float position);
    virtual void getLoopRegion(float position, float& start, float& end);
    virtual const Array* source() { return data_ ? data_->source : nullptr; }
    virtual const Array* target() { return data_ ? data_->target : nullptr; }
    virtual bool isReady() { return data_ && data_->source && data_->target; }
    // The position through the source's ease curve.
    virtual float getEasedPosition(float position);
    virtual void morphEased(Array& out, float position) { morph(out, getEasedPosition(position)); }
    // The source with its morph vectors applied, into the block's prepared source.
    virtual void prepare();

protected:
    morphData* data_ = nullptr;
    bool absoluteHandles_ = false;
};

// Pairs point i with point i; the shorter curve repeats its last point.
class PointByPoint_Morph : public UNO_MorphLogic {
public:
    using UNO_MorphLogic::UNO_MorphLogic;
    void createInterconnections() override;
};

// Each interior point with the other curve's point nearest in x, the x scaled by the widths.
class ClosestX_Morph : public UNO_MorphLogic {
public:
    using UNO_MorphLogic::UNO_MorphLogic;
    void createInterconnections() override;
};

// The same with a distance in x and y, x weighted 3.14.
class ClosestXY_Morph : public UNO_MorphLogic {
public:
    using UNO_MorphLogic::UNO_MorphLogic;
    void createInterconnections() override;
};

// Peaks with peaks and valleys with valleys, walking both curves' points in step between them.
class PeaksAndValleys_Morph : public UNO_MorphLogic {
public:
    // first and last point index of an extremum, its level, and whether it is a peak.
    struct Extremum {
        int32_t first = 0;
        int32_t last = 0;
        float level = 0.0f;
        bool isPeak = false;
    };
    // A curve of 256 points has at most 256 extrema; padding never passes the longer list.
    struct ExtremumList {
        static constexpr int kCapacity = kMaxPoints;
        Extremum items[kCapacity];
        int size = 0;
        void push(const Extremum& e) {
            if (size < kCapacity) items[size++] = e;
        }
        void erase(int index, int n = 1);
        int peaks() const;
    };

    using UNO_MorphLogic::UNO_MorphLogic;
    void createInterconnections() override;

    static void findExtrema(const Array& curve, ExtremumList& list);
    static void removeWeakestExtremum(ExtremumList& list);
};

// Both curves get each other's x positions; then point k blends with point k, the handles turning by angle.
class Crossfade_Morph : public UNO_MorphLogic {
public:
    using UNO_MorphLogic::UNO_MorphLogic;
    void createInterconnections() override;
    void morph(Array& out, float position) override;
};

// Sets the kinds of every pair from the pairs that share its source or its target point.
void createMatches(InterConnect* list, int count);

// The pair's in-between point at t. A point that fans out into several partners gets the partner's handle in
// place of its own on the sides facing them, so that the coincident points grow handles from nothing.
Point interpolatePoint(const Point& source, const Point& target, int sourceKind, int targetKind, float t,
                       bool absoluteHandles);

// Handles in absolute coordinates (the segment's control points) and back to fractions of the segment's box.
void toAbsoluteHandles(Array& curve);
void toRelativeHandles(Array& curve);

// Absolute form: shortens handles that reach past the neighbouring point's x.
void limitHandlesToSegments(Array& curve);

// y of the ease Bezier (0,0) (e1,0) (1-e2,1) (1,1) at x = position.
float evaluateEaseCurve(float easeIn, float easeOut, float position);

}  // namespace UnoSpline
