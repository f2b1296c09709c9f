#pragma once
// The "SplineEQ_View" control: four bands (low shelf, two peaks, high shelf) over a logarithmic frequency axis and
// a linear dB axis. Each band's magnitude response is that of a trapezoidal state-variable section written as a
// biquad, evaluated at 202 positions and resampled to one point per pixel column; the view fills and strokes
// every band, draws the handles, the zero line and the mixed curve (the sum of the bands). Handles are dragged
// for frequency and gain, the wheel over a handle sets its Q, a double click resets its gain.
#include <array>
#include <vector>

#include "QV_View/Controls/Text/QV_FontControl.h"

class QV_View_SplineEQ : public QV_FontControl {
public:
    static constexpr int kNumBands = 8;  // port triples
    static constexpr int kShownBands = 4;
    static constexpr int kNumPorts = kNumBands * 3 + 3;

    struct SplineEQBand {
        int type = 0;  // 0 peak, 2 low shelf, 4 high shelf
        float frequency = 0.0f;
        float pitch = 0.0f;
        float gain = 0.0f;
        float q = 1.0f;
        float qPercent = 0.0f;
        int index = 0;
    };

    QV_View_SplineEQ(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_SplineEQ() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "SplineEQ_View"; }
    void* getParameterValue(int) override { return nullptr; }
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float>, uint32_t) override { return true; }
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;

    // The band's response resampled per pixel column (plot coordinates) and its handle (window coordinates),
    // which is also appended to the handle list.
    virtual void calculateBandCurve(const SplineEQBand& band, std::vector<vecT<float>>& curve, vecT<float>& handle);

    // Axes and the Q mapping.
    float frequencyToX(float hz) const;
    float xToFrequency(float x) const;
    float gainToY(float dB) const;
    float percentToQ(float percent) const;
    float qToPercent(float q) const;
    static float pitchToFrequency(float pitch);

    const SplineEQBand& getBand(int i) const { return bands_[size_t(i)]; }
    float getGlobalGainOffset() const { return globalGainOffset_; }
    float getMorphValue() const { return morphValue_; }
    int getHoveredBand() const { return hoveredBand_; }
    const std::vector<vecT<float>>& getHandles() const { return handleList_; }
    const std::vector<std::vector<vecT<float>>>& getBandCurves() const { return bandCurveList_; }
    // The plot area, recomputed from the bounds.
    void updatePlotArea();
    QV_Rect getPlotArea() const { return {left_, top_, width_, height_}; }
    // The mixed curve in plot coordinates.
    void sumBandCurves(std::vector<vecT<float>>& out) const;

private:
    void applyValue(int port, float value);
    int findHandle(vecT<float> point) const;
    void deliverHeldValues();
    void drawBand(QV_Context* context, int i, bool hovered);
    void drawHandle(QV_Context* context, int i, bool hovered);
    void drawFrequencyReadout(QV_Context* context, const SplineEQBand& band, vecT<float> handle);
    void setSlotColour(QV_Context* context, int slot);

    QV_PortDescriptor* portTable_ = nullptr;  // tracked allocation, kept for the control's life
    std::array<SplineEQBand, kShownBands> bands_{};
    float minHz_ = 20.0f, maxHz_ = 20000.0f;
    float mindB_ = -12.0f, maxdB_ = 12.0f;
    float minQ_ = 0.1f, maxQ_ = 12.0f;
    float sampleRate_ = 48000.0f;
    float inset_ = 8.0f;
    float left_ = 0.0f, top_ = 0.0f, width_ = 0.0f, height_ = 0.0f;
    float handleRadius_ = 8.0f;
    float globalGainOffset_ = 0.0f;
    float morphValue_ = 0.0f;
    std::vector<vecT<float>> handleList_;
    std::vector<std::vector<vecT<float>>> bandCurveList_;
    bool dragging_ = false;
    bool hovering_ = false;
    int draggedBand_ = -1;
    int hoveredBand_ = -1;
    // Engine values that arrived while a drag or hover held the display; shown once both end.
    std::array<bool, kNumPorts> held_{};
    std::array<float, kNumPorts> heldValue_{};
    std::vector<vecT<float>> samples_;
};
