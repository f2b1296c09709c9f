#pragma once
// The shape lab: shows one vector shape of the editor in three previews (morph value 0, the "Value" port's value,
// 1), a strip with a cell per parameter and a strip with a cell per colour slot. Dragging or turning the wheel
// over a parameter cell nudges the parameter, a colour cell opens that slot's colour menu, anywhere else the
// main menu creates shapes, chooses shapes and backgrounds and sets the drawing options. The lab draws through an
// offscreen context of its own, so that the path optimiser's tolerance and the benchmark counters apply.
#include <memory>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_Colour;
class QV_Context;
class QV_Graphic;
class QV_Shape;

class QV_View_ShapeView : public QV_ViewControl {
public:
    static constexpr int kToleranceCount = 5;
    static constexpr float kTolerances[kToleranceCount] = {0.0f, 0.0625f, 0.125f, 0.25f, 0.5f};
    static constexpr int kColourViews = 16;
    // Command types of the main menu.
    static constexpr int kMenuCommand = 5;
    static constexpr int kSelectShapeCommand = 17;
    static constexpr int kAssignColourCommand = 18;

    QV_View_ShapeView(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ShapeView() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "ShapeEditView"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void boundsChanged() override;

    // Puts the colour (null empties) into the slot of the shown shape and remembers it as the last assigned one.
    void assignColour(QV_Colour* colour, int index);
    // Shows the shape's colours in the info panel's colour views "*i*Col_Co1" to "*i*Col_Co16".
    void updateColourViews();
    void selectShape(QV_Shape* shape);
    // Steps through the listed shapes by name, wrapping around.
    void selectNextShape();
    void selectPreviousShape();
    void runShapeMenu(vecT<float> point);
    void runColourMenu(vecT<float> point, int slot);

    QV_Shape* getShape() const { return shape_; }
    QV_Graphic* getBackgroundSquare() const { return backgroundSquare_; }
    float getPreviewSize() const { return previewSize_; }
    const QV_Rect& getCentreSquare() const { return centreSquare_; }
    const QV_Rect& getRightSquare() const { return rightSquare_; }
    const QV_Rect& getParameterStrip() const { return parameterStrip_; }
    const QV_Rect& getColourStrip() const { return colourStrip_; }
    // The centre preview's rectangle for the current size port values.
    QV_Rect getPreviewRect() const;
    int getHoveredColour() const { return hoveredColour_; }
    int getPressedParameter() const { return pressedParameter_; }
    int getToleranceIndex() const { return toleranceIndex_; }
    bool prefersNative() const { return preferNative_; }
    bool isSupersized() const { return supersize_; }
    bool showsBenchmark() const { return benchmark_; }
    float getPreviewValue() const { return value_; }
    QV_Context* getOffscreen() const { return offscreen_.get(); }

private:
    // The cell of a strip with n cells under x; -1 when n is 0.
    static int cellIndex(const QV_Rect& strip, float x, int n);
    static bool inside(const QV_Rect& strip, vecT<float> point);
    void stepShape(bool forward);
    void drawPreviews(QV_Context* drawing, QV_Context* target);
    void drawBenchmark(QV_Context* drawing, const QV_Rect& preview, uint32_t points, uint32_t optimised,
                       uint64_t startNanos);
    void drawStrips(QV_Context* target);
    void createShape(int which);

    QV_Shape* shape_ = nullptr;
    QV_Graphic* backgroundSquare_ = nullptr;
    vecT<float> origin_{};
    float previewSize_ = 0.0f;
    QV_Rect centreSquare_{};
    QV_Rect rightSquare_{};
    QV_Rect parameterStrip_{};
    QV_Rect colourStrip_{};
    float value_ = 0.0f;
    float previewWidth_ = 0.0f;
    float previewHeight_ = 0.0f;
    int hoveredColour_ = -1;
    int parameterCount_ = 0;
    int pressedParameter_ = 0;
    vecT<float> lastPoint_{};
    std::unique_ptr<QV_Context> offscreen_;
    bool preferNative_ = false;
    bool supersize_ = false;
    bool benchmark_ = false;
    int toleranceIndex_ = 2;
    // The slot titles of the main menu, kept while it is shown.
    char slotTitles_[96][33] = {};
};
