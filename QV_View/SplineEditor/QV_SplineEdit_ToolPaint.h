#pragma once
// The paint tool: draws a stretch of curve freehand. While the mouse is dragged the raw stroke replaces the curve
// between the stroke's ends; the release replaces it by a smooth fit. A stroke that stays on one x sets the
// curve's value there.

#include <vector>

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_Paint_Tool : public Abstract_UNO_Edit {
public:
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float> position) override;

    vecT<float> pressPosition{0.0f, 0.0f};  // as received
    int simplifiedCount = 0;                // leading samples already thinned
    std::vector<vecT<float>> samples;       // the stroke in drawing order; kept until the next press

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Paint; }

private:
    vecT<float> clampToCurve(vecT<float> position) const;
    void writeRawStroke();
    // Splits the curve at the sample's x and gives the point there nearest to the sample's y that y.
    void setValueAt(vecT<float> sample);
};
