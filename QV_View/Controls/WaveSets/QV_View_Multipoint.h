#pragma once
// The wave-set editor: 16 waves sharing one list of at most 32 points (each wave its own positions, values and
// segment shapes), or, in value mode, 16 waves of 128 values. It draws the selected wave together with the curve
// morphed between two neighbouring waves at the engine's wave position; a wave-order strip can be linked to it.
#include <algorithm>
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_MultiOrder;

// Moves row `from` of rows of `stride` entries to row `to`, the rows between shifting by one towards its place.
template <typename T>
void QV_moveRow(T* base, int stride, int from, int to) {
    if (from < to)
        std::rotate(base + from * stride, base + (from + 1) * stride, base + (to + 1) * stride);
    else if (to < from)
        std::rotate(base + to * stride, base + from * stride, base + (from + 1) * stride);
}

// The engine's wave-set block: arrays wave-major, y from -1 (top) to +1 (bottom), the signal being -y.
struct QV_WaveSetBlock {
    static constexpr int kWaves = 16;
    static constexpr int kPoints = 32;
    float x[kWaves][kPoints];
    float y[kWaves][kPoints];
    float inShape[kWaves][kPoints];
    float outShape[kWaves][kPoints];
    int32_t pointCount;
};
static_assert(sizeof(QV_WaveSetBlock) == 8196, "the engine's wave-set layout");

// The engine's wave values: signal values from -1 (bottom) to +1 (top).
struct QV_WaveValueBlock {
    static constexpr int kValues = 128;
    float values[QV_WaveSetBlock::kWaves][kValues];
};
static_assert(sizeof(QV_WaveValueBlock) == 8192, "the engine's wave-value layout");

class QV_View_Multipoint : public QV_ViewControl {
public:
    static constexpr int kWaves = QV_WaveSetBlock::kWaves;
    static constexpr int kPoints = QV_WaveSetBlock::kPoints;
    static constexpr int kRenderSamples = 256;
    enum Mode : int { kClosed = 0, kOpen = 1, kValues = 2 };
    enum DragKind : int { kDragDraw = 0, kDragLine = 1, kDragZero = 2 };
    // Menu items; each entry carries (item << 16) | kMenuCommand.
    enum MenuItem : int {
        kCopyItem = 32,
        kPasteItem = 33,
        kInsertItem = 35,
        kRemoveItem = 36,
        kSmoothItem = 40,
        kLinearItem = 41,
        kPeaksItem = 42,
        kDistributeItem = 45,
        kLineUpItem = 46,
        kBlurItem = 50,
        kSharpenItem = 51,
        kMaximizeItem = 52
    };
    static constexpr int kMenuCommand = 5;

    QV_View_Multipoint(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Multipoint() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MultiPoint"; }
    void setParameterValue(int port, const void* value) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }

    // What the strip calls.
    virtual int getSelectedWave() const { return selectedWave; }
    virtual void setSelectedWave(int wave);
    virtual void moveWave(int from, int to);
    virtual void copyWave(int from, int to);
    virtual void interpolateWaves(int a, int b);
    virtual void setMultiOrder(QV_View_MultiOrder* strip);
    // n (at most 256) peak values of the wave, sign kept; valid until the next call of any instance.
    virtual float* getWaveSummary(int wave, int n);
    // 256 signal values of the wave in the process-wide buffer.
    virtual float* renderWave(int wave);
    virtual void dragTo(vecT<float> point, bool send);

    // The curve of one segment: point i0 to i1 (i1 = point count: the end point) at position x.
    float curveValueAt(int i0, int i1, int wave, float x) const;
    // Segment i of the wave blended towards the next by t, at s from 0 to 1.
    float segmentValue(int i, int wave, float t, float s) const;
    // The screen polyline of segment i of the wave blended with the next by t; the count written.
    int buildSegmentPath(vecT<float>* out, int i, int wave, int maxPoints, float t) const;
    void insertPoint(float x, float y);
    // The point under the mouse (the point count standing for the end point), -1 for none.
    int hitPoint(vecT<float> point) const;
    // The point count in use, limited to what the block holds.
    int points() const;
    QV_Rect plotRect() const;
    QV_View_MultiOrder* getMultiOrder() const { return strip; }
    // The clipboard shared by every instance holds a wave set.
    static bool clipboardFull();

    QV_WaveSetBlock waveSet{};
    QV_WaveValueBlock waveValues{};
    int selectedWave = 0;
    float wavePosition = 0.0f;
    // One more flag than points: a click on the end point flags the entry after the last point.
    int selected[kPoints + 1] = {};
    int selectedCount = 0;
    int mode = kClosed;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;

    // The mode a port value selects.
    static int modeFor(float value);
    // The point sequence of the mode: the value of point k, where k = count is the end point and the neighbours
    // of the ends wrap (closed) or stand still (open); every field blended towards the next wave by t.
    struct PointRef {
        float x, y, in, out;
    };
    PointRef pointAt(int wave, int k, float t) const;
    // Sends the blocks to the engine.
    void sendWaveSet();
    void sendWaveValues();
    void markAllWavesChanged();
    void markWaveChanged(int wave);

private:
    static const QV_View_Property::NameCell dotShapeNames[3];
    QV_View_MultiOrder* strip = nullptr;

    // Drag state: a press sets it, the drags and the release work from it; the band is the rubber band while one
    // is drawn, else the box the grabbed points may move in.
    vecT<float> reference{0.0f, 0.0f};
    vecT<float> lastDrag{0.0f, 0.0f};
    vecT<float> downPoint{0.0f, 0.0f};
    vecT<float> downMouse{0.0f, 0.0f};
    int lastValueIndex = -1;
    int dragKind = 0;
    bool dragging = false;
    bool rubberBand = false;
    QV_Rect dragRect{0, 0, 0, 0};
    // Where the open point menu would insert, and the point it would remove.
    int removeIndex = -1;
    vecT<float> insertPosition{0.0f, 0.0f};

    void copyBlock(int port, const void* value, void* block, int size);
    bool valueModeDown(vecT<float> point, uint32_t modifiers);
    bool pointModeDown(vecT<float> point, uint32_t modifiers);
    bool openValueMenu(vecT<float> point);
    bool openPointMenu(vecT<float> point, int hit);
    void valueDragTo(vecT<float> point, bool send);
    void pointDragTo(vecT<float> point, bool send);
    void movePoints(vecT<float> point, bool send);
    float valueAt(vecT<float> point) const;
    void runCommand(int item);
    void removePoint(int index);
    void setShapes(float shape);
    void lineUp();
    void filterValues(float side, float centre);
    void maximize();
    void swapPoints(int a, int b);
    void drawValues(QV_Context* context, const QV_Rect& plot);
    void drawPoints(QV_Context* context, const QV_Rect& plot);
    void drawMorphSegment(QV_Context* context, int i, int wave, float t, const QV_Rect& plot);
};
