#pragma once
// Tools that reshape a stretch of the curve by dragging one of its points: scale, three warps, clone side by side,
// cyclic rotation and pinch. The grabbed point decides the stretch (the span, or the selected run it ends); every
// drag step recomputes the transform from the curve as it was at the press.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_SelectionProcessorTool : public Abstract_UNO_Edit {
public:
    // Finds the span around the grabbed point; the curve's end points leave the tool inactive.
    void setPointIndex(int index) override;
    // A press on a segment names no point to transform, so the gesture does nothing.
    void setSegment(int, int, float) override { active = 0; }
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float>) override { return true; }

    virtual void transform(vecT<float> position) = 0;

    vecT<float> startPosition{0.0f, 0.0f};
    int pointIndex = 0;
    int spanFirst = 0;
    int spanLast = 0;
    int active = 0;
    bool runToRight = false;  // the grabbed point is the left end of a selected run
    bool runToLeft = false;   // the grabbed point is the right end of a selected run
    bool wholeSpan = false;

protected:
    // The run range: the span, cut at the grabbed point on the side a selected run leaves it.
    int runFirst() const { return runToRight ? pointIndex : spanFirst; }
    int runLast() const { return runToLeft ? pointIndex : spanLast; }
    bool isSelectedPoint(int index) const;
    // Empties the work curve and adds points first..last of the curve to it by x.
    void copyRun(int first, int last, UnoSpline::Array& work) const;
};

class UNO_ScaleTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Scale; }

private:
    void scaleVertically(int first, int last, float mouseY);
    void scaleHorizontally(int first, int last, float mouseX);
};

class UNO_LinWarpTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::LinWarp; }

private:
    bool warpsY(int index, bool everyPoint) const;
};

class UNO_WarpTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Warp; }
};

class UNO_ExpLogWarpTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::ExpLogWarp; }
};

class UNO_MultiplyTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Multiply; }

private:
    void placeOneCopy(int first, int last, float offset);
};

class UNO_RotateTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float> position) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Rotate; }
};

// Built but bound to no mode: pulls the run's points towards the grabbed point's height by the vertical travel.
class UNO_PinchTool : public UNO_SelectionProcessorTool {
public:
    void transform(vecT<float>) override {}
    bool mouseMovedBy(float travelX, float travelY) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Pinch; }
};

namespace UNO_Warp {

// The bias curve through (0, 0), (0.5, g) and (1, 1).
double bias(double g, double t);

// The g whose bias curve takes start to target, both clamped to lower..upper; 0.5 (no change) when they coincide.
double solveBias(double start, double target, double lower, double upper);

}  // namespace UNO_Warp
