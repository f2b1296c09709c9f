#pragma once
// A four-point scaling curve over note numbers (key mode) or velocities (velocity mode), held flat from the left
// edge to the first point and from the last point to the right edge. One 16-byte value holds both curves; the
// control edits the key curve unless "scaleVal" or the "secondary" entry of its edit menu switch it to the
// velocity curve. A grabbed point shows its input and output in the info display and stays ordered by input.
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Envelopes/QV_ScaleCurves.h"

class QV_View_Scale4 : public QV_ViewControl {
public:
    static constexpr int kMenuType = 5;
    static constexpr int kSecondaryCommand = 1;

    QV_View_Scale4(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Scale4"; }
    void setParameterValue(int port, const void* value) override;
    void sendParameterValue(int port, void* value) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseMoved(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    // Wheel events over the control are neither used nor passed on.
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return true; }
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }

    // Screen positions of point `point` of a curve given by its input and output words.
    virtual void velocityPointPosition(uint32_t inputs, uint32_t outputs, int point, float* x, float* y);
    virtual void keyPointPosition(uint32_t inputs, uint32_t outputs, int point, float* x, float* y);

    // The point hint in the info display: "Key Scale" or "Velocity Scale" with the input and output.
    void showPointHint(int input, int output);
    // The edited curve's words.
    uint32_t& inputWord() { return velocityMode != 0 ? scaleCurves.velocityInputs : scaleCurves.keyInputs; }
    uint32_t& outputWord() { return velocityMode != 0 ? scaleCurves.velocityOutputs : scaleCurves.keyOutputs; }
    vecT<float> pointPosition(int point);
    // The point within 7 pixels of the location (-1: none).
    int pointNear(vecT<float> location);
    void sendCurves();

    QV_Rect plotRect{};
    QV_ScaleCurves scaleCurves{};
    int32_t velocityMode = 0;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;

private:
    // Drag state: a press grabs the point under it; the drags move the anchor by the pointer's travel, and the grab
    // follows the point when it passes a neighbour. The hint shows the grabbed point's input and output.
    vecT<float> lastPoint{0.0f, 0.0f};
    int grabbedPoint = -1;
    float shownOutput = 0.0f;
    float shownInput = 0.0f;
    vecT<float> anchor{0.0f, 0.0f};
    // The point under the pointer, drawn larger (-1: none).
    int hoverPoint = -1;

    void updatePlotRect();
    bool oversizeLogged_ = false;
};
