#pragma once
// What the six-band and the four-band EQ views share: a response curve of 101 points over a fixed 200-pixel
// frequency axis built from geometric band shapes, a second curve from the engine's modulated ("meter") values
// polled on every view-timer tick, one draggable handle per band and one for the output gain, and a context menu
// that copies, pastes and clears the band settings. The two views differ in their tables (ports, band layouts per
// EQ mode, initial values, mode entries of the menu); those come from a Layout each view declares.
//
// Port order for n bands: frequencies 0..n-1, gains n..2n-1, Q values 2n..3n-1, output gain 3n; the same 3n + 1
// names followed by " M" as meter ports; the EQ mode last.
#include <array>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/EQ/QV_EQBandShapes.h"

namespace QV_Menu {
class Menu;
}

class QV_EQBandView : public QV_ViewControl {
public:
    static constexpr int kMaxBands = 6;
    static constexpr int kPointsPerCurve = 101;
    enum Shape : int8_t { kNone = -1, kPeak, kLowShelf, kHighShelf, kLowPass, kHighPass, kBandPass };
    using BandLayout = std::array<Shape, kMaxBands>;

    struct Layout {
        int bands = 0;
        bool checkedWrites = false;  // the shapes check each index they write
        // Band shapes for an EQ mode (any int).
        BandLayout (*layoutForMode)(int mode) = nullptr;
        // Initial frequencies of the value and the meter curve, by band.
        std::array<float, kMaxBands> frequencies{};
        std::array<float, kMaxBands> meterFrequencies{};
    };

    QV_EQBandView(QV_ControlHost* host, const QV_Rect& bounds, const Layout& layout);

    void* getParameterValue(int port) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return false; }
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // The band shapes (the views' own operations).
    virtual void addPeak(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addLowShelf(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addHighShelf(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addLowPass(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addHighPass(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addBandPass(vecT<float>* points, int count, float position, float gain, float q);

    // The context menu as it opens now; the view's own entries.
    void buildContextMenu(QV_Menu::Menu& menu);

    // For tests and drawing checks.
    int getEqMode() const { return eqMode_; }
    int getDragged() const { return dragged_; }
    bool isQDrag() const { return qDrag_; }
    float valueAt(int port) const { return values_[size_t(port)]; }
    const vecT<float>* getValueCurve() const { return valueCurve_.data(); }
    // Builds a curve of 101 points over the baseline from the given band values (position, gain in pixels, q).
    void buildCurve(vecT<float>* points, float baseline, const float* positions, const float* gains,
                    const float* qs);
    // The y offset of the output-gain handle above the centre for an output gain.
    static float gainHandleOffset(float outputGain);

protected:
    int bands() const { return layout_.bands; }
    int outputPort() const { return 3 * layout_.bands; }
    int meterBase() const { return 3 * layout_.bands + 1; }
    int modePort() const { return 2 * meterBase(); }
    // The class's process-wide copy store of ports 0..output gain (main thread only).
    virtual std::vector<float>& copyStore() = 0;
    // The mode entries after "Clear"; the six-band view offers "EQ" only.
    virtual void addModeEntries(QV_Menu::Menu& menu) = 0;
    void setMode(int mode);

private:
    void dragTo(vecT<float> point);
    void drawCurve(QV_Context* context, const vecT<float>* points);

    Layout layout_;
    std::vector<float> values_;  // ports 0 .. mode port - 1
    int dragged_ = -1;
    bool qDrag_ = false;
    float xOffset_ = 10.0f;
    float lastY_ = 0.0f;
    int eqMode_ = 0;
    std::array<vecT<float>, kPointsPerCurve> valueCurve_{};
};

namespace QV_EQPorts {
// The port table of a band view: `names` holds the 3n + 1 value-port names; meter ports repeat them with " M";
// the last port is "EQ Mode". Built once per view class and kept for the process.
std::vector<QV_PortDescriptor> buildBandViewPorts(const char* const* names, int bands);
}  // namespace QV_EQPorts
