#pragma once
// The segment-shape tools: each bends a segment, or every selected segment when both ends of the pressed one are
// selected, along a one-parameter family of shapes by vertical mouse travel. The amount is read from the handles
// at the press; a click straightens.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_Segment_Standard_Tool : public Abstract_UNO_Edit {
public:
    void setSegment(int firstPoint, int secondPoint, float) override {
        first = firstPoint;
        second = secondPoint;
    }
    bool mouseClicked() override;

    // Gives the pressed segment, or with both its ends selected every selected segment, these relative handles.
    void setSegmentHandles(vecT<float> out, vecT<float> in);

    int first = 0;
    int second = 0;
    float amount = 0.0f;  // the shape parameter found at the press

protected:
    bool validSegment() const;
    // +1, or -1 when the first point lies below the second, so that upward travel bends the same way on both.
    float travelSign() const;
};

// Shapes with one parameter: the press reads it from the handles and shows it, the travel moves it in its range.
class UNO_Segment_OneAxis_Tool : public UNO_Segment_Standard_Tool {
public:
    bool mouseDown(vecT<float> position) override;
    bool mouseMovedBy(float travelX, float travelY) override;

protected:
    virtual float amountFromHandles(vecT<float> out, vecT<float> in) const = 0;
    virtual void apply(float a) = 0;
    virtual float lowest() const { return 0.0f; }
};

class UNO_Segment_L_Tool : public UNO_Segment_OneAxis_Tool {
protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentL; }
    float amountFromHandles(vecT<float> out, vecT<float> in) const override;
    void apply(float a) override;
};

class UNO_Segment_Lpointy_Tool : public UNO_Segment_OneAxis_Tool {
protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentLpointy; }
    float amountFromHandles(vecT<float> out, vecT<float> in) const override;
    void apply(float a) override;
    float lowest() const override { return -1.0f; }
};

class UNO_Segment_Lsharp_Tool : public UNO_Segment_Lpointy_Tool {
protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentLsharp; }
    void apply(float a) override;
};

class UNO_Segment_Ssharp_Tool : public UNO_Segment_OneAxis_Tool {
protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentSsharp; }
    float amountFromHandles(vecT<float> out, vecT<float> in) const override;
    void apply(float a) override;
    float lowest() const override { return -1.0f; }
};

class UNO_Segment_S_Tool : public UNO_Segment_OneAxis_Tool {
protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentS; }
    float amountFromHandles(vecT<float> out, vecT<float> in) const override;
    void apply(float a) override;
};

// Bends by a control point shared by both handles: x follows horizontal travel, y vertical travel.
class UNO_Segment_Q_Tool : public UNO_Segment_Standard_Tool {
public:
    bool mouseDown(vecT<float> position) override;
    bool mouseMovedBy(float travelX, float travelY) override;

    float amountY = 0.0f;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentQ; }
};
