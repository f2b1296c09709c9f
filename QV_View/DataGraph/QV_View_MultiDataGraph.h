#pragma once
// Plots point series the engine publishes in one binary parameter, each in one of eleven colours, as lines,
// closed lines, areas or bars on linear or logarithmic axes, over a colour and an optionally blurred picture.
// The shared "Graph Mode" preference decides whether old frames vanish ("eco", "fast") or leave tinted, smeared
// trails ("glow", "fire", "wind"). Redraws from the view timer; no editing.
#include <cstdint>
#include <memory>
#include <vector>

#include "QV_View/Controls/Base/QV_ControlHandlers.h"
#include "QV_View/Controls/Text/QV_FontControl.h"

class QV_Context;
class QV_Graphic;

// The engine's series record, read by offsets and checked against the parameter's size.
namespace QV_MultiGraphRecord {
inline constexpr size_t kSeriesCount = 8, kSeriesOffset = 16, kSeriesStride = 24, kAxes = 32, kXLog = 48,
                        kYLog = 52, kHasAxes = 56, kHasVersion = 60, kVersion = 64, kSize = 68;
inline constexpr size_t kPointsOffset = 8, kPointCount = 20, kEnabled = 24, kColour = 28, kStyle = 32,
                        kSeriesSize = 36;
}  // namespace QV_MultiGraphRecord

// The axes a frame maps onto.
struct QV_MultiGraphAxes {
    float yMin = 0, yMax = 1, xMin = 0, xMax = 1;
    int32_t xLog = 0, yLog = 0;
};

// The process-wide "Graph Mode" item of this control type: one for the life of the process.
struct QV_MultiGraphModePreference : QV_PreferenceDescriptor {
    static constexpr int kModes = 5;
    char values[kModes + 1][32] = {"eco", "fast", "glow", "fire", "wind", ""};
    int32_t valueCount = 3;
};

class QV_View_MultiDataGraph : public QV_FontControl {
public:
    enum Mode : int32_t { kEco = 0, kFast = 1, kGlow = 2, kFire = 3, kWind = 4 };
    enum Port : int { kRenderData = 0, kRenderConfig = 1, kDoUpdate = 2, kBlur = 3 };
    static constexpr int kModeItem = 50;
    static constexpr int kMenuCommand = 5;

    QV_View_MultiDataGraph(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_MultiDataGraph() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MultiDataGraph"; }
    void boundsChanged() override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    void preferenceChanged(const char* name, void* value) override;

    // The series' points in pixel coordinates of the frame; the point count, 0 for a series skipped.
    virtual int mapPoints(int series, std::vector<vecT<float>>& out);
    virtual void renderFrame();
    virtual void drawBackground(QV_Context* context);
    virtual void drawExtras(QV_Context* context) { (void)context; }
    virtual bool renderLines(QV_Context* target);

    static int32_t& graphMode();
    static QV_MultiGraphModePreference& modePreference();
    QV_MultiGraphAxes axes() const;
    QV_Context* frameContext() const { return frame_.get(); }

    float lineWidthNormal = 1.0f;
    float lineWidthThick = 1.0f;
    int redrawCountdown = 0;
    int redrawPeriod = 1;
    int renderCountdown = 0;
    // How many frames rendered their lines anew (an unchanged version skips the pass).
    int linePasses = 0;

private:
    std::unique_ptr<QV_Context> frame_, lines_, background_, blurred_, mask_;
    const uint8_t* record_ = nullptr;
    size_t recordSize_ = 0;
    uint32_t lastVersion_ = 0;
    bool hasLastVersion_ = false;
    bool linesValid_ = false;
    const QV_Graphic* maskSource_ = nullptr;
    bool equalAxesLogged_ = false;
    std::vector<vecT<float>> points_;
    std::vector<vecT<float>> lineEnds_;  // the bars of a series drawn as lines, two ends each

    bool readRecord();
    bool seriesField(int series, size_t offset, size_t bytes, void* out) const;
    bool anySeriesEnabled() const;
    void tintFrame();
};
