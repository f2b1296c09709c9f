#pragma once
// The viewer of the edit mode's graphics lab: one of the editor's graphics at a chosen zoom and pan over a grey
// background. It steps through the graphics by name, shows and edits the graphic's six image adjustments through
// the controls on its listener ports, samples the colour under the pointer as a hex text, and copies, pastes and
// resets adjustments between graphics.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Sliders/QV_ValueRangeTarget.h"

class QV_Graphic;

class QV_CompositeView : public QV_ViewControl {
public:
    enum Port : int { kPrevGraphic, kNextGraphic, kBackground, kValue, kFirstAdjustmentPort };
    static constexpr int kAdjustmentCount = 6;
    static constexpr float kMaxZoomStep = 10.0f;
    // Far below any useful size; keeps the zoom from reaching zero.
    static constexpr float kMinZoomStep = -40.0f;
    static constexpr int kOwnMenuType = 5;
    static constexpr int kGraphicMenuType = 4;

    struct AdjustmentRow {
        const char* port;
        float minimum, maximum, defaultValue, step;
    };
    static const AdjustmentRow kAdjustments[kAdjustmentCount];

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_CompositeView(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_CompositeView() override;
    const char* getTypeName() const override { return "CompositeView"; }

    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
        return true;
    }
    void mouseMoved(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override { sampleText_.clear(); }
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void boundsChanged() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }

    // The graphic after the current one among the listed graphics sorted by name without regard to case
    // (descending for previous), wrapping round; the first one when the current is not listed; null for none.
    static QV_Graphic* steppedGraphic(std::vector<QV_Graphic*> listed, const QV_Graphic* current, bool next);
    static float zoomForStep(float step);
    // The hex text of the colour averaged over the disc of the diameter around the pixel; empty for none or for
    // transparent black.
    static std::string sampleHex(QV_Context& image, int centreX, int centreY, int diameter);

    void step(bool next);
    void selectGraphic(QV_Graphic* graphic);
    void pushAdjustments();
    void copyAdjustments();
    void pasteAdjustments();
    void resetAdjustments();
    static bool hasCopiedAdjustments();

    QV_Graphic* getShownGraphic() const { return graphic_; }
    float getZoomStep() const { return zoomStep_; }
    float getZoom() const { return zoomForStep(zoomStep_); }
    std::string zoomText() const;
    const std::string& getSampleText() const { return sampleText_; }
    void setSampleSize(int32_t size) { sampleSize_ = size; }
    int32_t getSinglePath() const { return singlePath_; }
    QV_Context* getOffscreen() const { return offscreen_.get(); }

private:
    std::vector<QV_Graphic*> listedGraphics() const;
    void openContextMenu(vecT<float> point);
    void ensureOffscreen();

    std::unique_ptr<QV_Context> offscreen_;
    QV_Graphic* graphic_ = nullptr;
    float value_ = 0.0f;
    float background_ = 0.0f;
    float zoomStep_ = 0.0f;
    vecT<float> pan_{};
    vecT<float> lastPoint_{};
    std::string sampleText_;
    int32_t sampleSize_ = 1;
    int32_t singlePath_ = -1;
    bool pushing_ = false;
};
