#pragma once
// The "GenericEQ_View" control: an equaliser of up to eight bands that is tied to no engine module. What it shows
// comes either from the parameters the editor script binds to its ports one by one, or from an EqDescription an
// engine module publishes, which names them all at once. The band layout (how many bands, which filter type each
// has) comes from a FilterConfiguration chosen by the "EQ Mode" value text, or from per-band "Filter Type"
// parameters. Each band is drawn as a curve morphed from SVG artwork frames by its Q (analytic shapes without
// artwork), the curves sum to the response, the modulated values give the meter response; handles, an
// output-gain marker, a readout while dragging, double-click reset with undo and a context menu with copy and
// paste, vowel formant presets, EQ modes and EQ actions.
//
// Split by job: QV_GenericEQ_Model.cpp (ports, description, configurations, formants), QV_GenericEQ_Curves.cpp
// (band curves and shapes), QV_GenericEQ_Interaction.cpp (drawing, handles, mouse, menus).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Parameters/QV_EqDescription.h"

namespace QV_Menu {
class Menu;
}
namespace UnoSpline {
class PointByPoint_Morph;
}

// One EQ mode's band layout: filter types by band (view codes), band count and whether the bands run in parallel.
class FilterConfiguration {
public:
    FilterConfiguration(int modeId, const int* types, int bandCount, bool parallel);
    virtual ~FilterConfiguration();
    FilterConfiguration(const FilterConfiguration&) = delete;
    FilterConfiguration& operator=(const FilterConfiguration&) = delete;

    int modeId = 0;
    int* filterTypes = nullptr;  // tracked allocation
    int bandCount = 0;
    bool parallel = false;
};

class QV_View_GenericEQ_View : public QV_FontControl {
public:
    static constexpr int kMaxBands = 8;
    static constexpr int kNumPorts = 79;
    // View filter-type codes.
    enum FilterType { kPeak = 0, kBandPass = 1, kLowShelf = 2, kLowPass = 3, kHighShelf = 4, kHighPass = 5, kOff = 6 };
    // Ports.
    static constexpr int kFreqPort = 0, kGainPort = 8, kQPort = 16, kOutputGainPort = 24;
    static constexpr int kFreqMPort = 25, kGainMPort = 33, kQMPort = 41, kOutputGainMPort = 49;
    static constexpr int kModePort = 50, kActionsPort = 51, kDescriptionPort = 52, kDescriptionChangedPort = 53;
    static constexpr int kFilterTypePort = 54, kSelectedBandPort = 62, kPanPort = 63, kStereoShiftPort = 71;
    static constexpr int kModeNameCells = 10;
    // Frame lists by artwork slot 1..4.
    enum FrameList { kPeaking = 0, kShelving = 1, kBandpassFrames = 2, kHighpassFrames = 3 };

    QV_View_GenericEQ_View(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_GenericEQ_View() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return "GenericEQ_View"; }
    void* getParameterValue(int port) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return false; }
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    void resizeBy(bool selection, float left, float top, float right, float bottom) override;
    void scaleBy(bool withSiblings, bool selection, float sx, float sy) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // The view's own operations.
    virtual void showBandReadout(int band, bool showQ);
    virtual void addPeakShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addLowShelfShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addHighShelfShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addLowPassShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addHighPassShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addBandPassShape(vecT<float>* points, int count, float position, float gain, float q);
    virtual void addFilterShape(vecT<float>* points, int count, int filterType, float position, float gain, float q);
    virtual void drawResponseCurve(QV_Context* context);
    virtual void setEqMode(int mode);
    virtual void buildFormantTable();

    // Band values <-> Hz (value 36 is 440 Hz), with the fast approximations.
    static float valueToHz(float value);
    static float freqToValue(float hz);
    // "Freq band1", "Gain band8 M", ...
    static std::string makeBandPortName(const char* prefix, int band, bool meter);
    // The description's filter-type index -> view code.
    static int mapFilterType(unsigned index);

    void connectDescription(const EqDescription* description);
    void setupConfigurations();
    void addFilterConfigurationForName(int id, const char* name);
    void applyFormantPreset(const std::string& name);
    void loadCurveFrames();
    bool makeSpline(int band, bool meter, int stereoSide);
    bool drawBandCurve(QV_Context* context, int band, int pointCount, bool meter, int stereoSide);
    void drawBandShapeFallback(QV_Context* context, int band, vecT<float>* buffer, int count, int xStart, int baseY);
    void buildContextMenu(QV_Menu::Menu& menu);
    // The process-wide mode-name table (main thread only): 10 cells of at most 31 characters.
    static const char* getModeName(int cell);

    // State, for drawing checks and tests.
    int getBandCount() const { return bandCount_; }
    int getFilterType(int band) const { return filterType_[size_t(band)]; }
    bool isParallel() const { return parallel_; }
    bool isGainEnabled(int band) const { return gainEnabled_[size_t(band)] != 0; }
    int getCurrentMode() const { return currentMode_; }
    int getSetupState() const { return setupState_; }
    int getActiveBand() const { return activeBand_; }
    int getSelectedBand() const { return selectedBand_; }
    bool hasFormantPresets() const { return hasFormantPresets_; }
    float getFrequency(int band) const { return frequency_[size_t(band)]; }
    float getGain(int band) const { return gain_[size_t(band)]; }
    float getQ(int band) const { return q_[size_t(band)]; }
    float getOutputGain() const { return outputGain_; }
    const EqDescription* getDescription() const { return description_; }
    int getDescriptionChanged() const { return descriptionChanged_; }
    const UnoSpline::Array& getWorkCurve() const { return workCurve_; }
    const std::vector<vecT<float>>& getResponse() const { return response_; }
    int getFrameCount(int list) const { return int(frameLists_[size_t(list)].size()); }
    // Frames and the morph position the last makeSpline used.
    int getLastLowFrame() const { return lastLow_; }
    int getLastHighFrame() const { return lastHigh_; }
    float getLastFraction() const { return lastFraction_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // x of the plot's left edge and the 0 dB line.
    float plotLeft() const;
    float plotCentre() const;

private:
    void refreshGainEnabled();
    void updateScale();
    void ensureBuffers(int count);
    int hitBand(vecT<float> point, bool typeOffPass, bool allGainOffset) const;
    bool hitOutputGain(vecT<float> point) const;
    float handleOffset(int band, bool forceGain) const;
    void drawBandHandle(QV_Context* context, int band, float half);
    void drawOutputGainHandle(QV_Context* context, float half);
    void sendValue(int port, float value);
    bool portHasParameter(int port) const;
    void buildPathAndDraw(QV_Context* context, int band, bool meter, int stereoSide);
    void setOutlineColour(QV_Context* context, int band);

    // Band values.
    std::array<float, kMaxBands> frequency_{}, gain_{}, q_{}, pan_{}, stereoShift_{};
    std::array<float, kMaxBands> freqAtDown_{}, gainAtDown_{}, qAtDown_{};
    std::array<int, kMaxBands> filterType_{};
    float outputGain_ = 0.0f;
    std::array<float, kMaxBands> freqM_{}, gainM_{}, qM_{};
    float outputGainM_ = 0.0f;
    int bandCount_ = 6;
    const EqDescription* description_ = nullptr;
    int descriptionChanged_ = -1;
    int activeBand_ = 0;
    int selectedBand_ = 0;
    int currentMode_ = -1;
    int pendingMode_ = -1;
    int setupState_ = 0;
    // Drag state.
    bool rightDrag_ = false;
    bool passDrag_ = false;
    bool fine_ = false;
    bool allBands_ = false;
    vecT<float> downPoint_{};
    float lastY_ = 0.0f;
    std::array<uint8_t, kMaxBands> gainEnabled_{};
    bool parallel_ = false;
    bool lastGainApplies_ = true;
    float xMargin_ = 10.0f;
    std::array<vecT<float>, kMaxBands> handleSize_{};
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    int curveResolution_ = 301;
    // Point buffers, reused until the size changes.
    std::vector<vecT<float>> response_;
    std::vector<vecT<float>> fallback_;
    std::vector<std::unique_ptr<FilterConfiguration>> configurations_;
    bool hasFormantPresets_ = false;
    std::map<std::string, std::array<float, 16>> formantTables_;
    bool formantTableBuilt_ = false;
    unsigned (*filterTypeMapper_)(int) = nullptr;
    UnoSpline::Array workCurve_;
    std::array<std::vector<UnoSpline::Array>, 4> frameLists_;
    std::array<std::vector<float>, 4> frameBaseY_;
    std::array<std::vector<float>, 4> frameExtremeY_;
    std::unique_ptr<UnoSpline::PointByPoint_Morph> morph_;
    struct MorphBlock;
    std::unique_ptr<MorphBlock> morphBlock_;
    int lastLow_ = -1, lastHigh_ = -1;
    float lastFraction_ = 0.0f;
    std::vector<SplineSegment> path_;  // cubic segments of the band path
    std::vector<vecT<float>> simplified_;
    // Attributes.
    float meterLineWidth_ = 1.0f;
    float neutralLineWidth_ = 0.1f;
    float handleSizeAttribute_ = 13.0f;
    float bandOutlineWidth_ = 0.1f;
    float handleInactiveAlpha_ = 0.5f;
    float bandOutlineAlpha_ = 0.5f;
    float handleHighlightAlpha_ = 0.1f;
    bool bandOutlineCompleteEQ_ = true;
    float handleOffAlpha_ = 0.2f;
    bool bandDrawStereo_ = false;
};
