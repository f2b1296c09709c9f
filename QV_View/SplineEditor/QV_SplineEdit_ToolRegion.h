#pragma once
// The loop-region tool of open curves: moves the whole loop region, or its start or end. Where points carry the
// loop-start and loop-end flags the edges take those points (and the points around them) along; otherwise, or
// with Option held, the edges move freely.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_Region_Tool : public Abstract_UNO_Edit {
public:
    const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override;
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float>) override;

    vecT<float> pressPosition{0.0f, 0.0f};
    bool moveStart = false;  // set by the controller from the part of the band hit
    bool moveEnd = false;
    bool followPoints = true;
    // The points flagged loop start and loop end at the press, as indexes into the curve (-1 none). The
    // controller restores the same record before every drag step, so they stay valid for the gesture.
    int loopStartPoint = -1;
    int loopEndPoint = -1;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Region; }

private:
    void writeDraggingFlags();
    void moveRegion(float dx);
    // Moves the start or end edge by dx, never left of 0, and answers its new x. When the loop closes up, the
    // points inside the old loop are removed first. Clears the selection and the scratch marks.
    float beginEdgeMove(bool startEdge, float& dx);
    void moveStartWithPoints(float dx);
    void moveEndWithPoints(float dx);
    void moveFreeEdge(float x);
};
