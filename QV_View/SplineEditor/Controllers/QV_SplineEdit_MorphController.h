#pragma once
// The spline editor's morph mode: the edited curve (the source) above, the curve it morphs into (the target)
// below, and between them the morphed curve at a position the user scrubs with a vertical drag; lines show which
// source point travels to which target point. Points of both curves move with the editor's point tool, source
// points take morph vectors (where the morph moves them) with the morph-vector tool, and the palette sets the
// source's morph type and ease. Split by job: QV_SplineEdit_MorphController.cpp (set-up, layout, codes, palette,
// input), QV_SplineEdit_MorphDraw.cpp (drawing), QV_SplineEdit_MorphVectorTool.cpp.
#include <map>
#include <string>
#include <vector>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Style.h"

// Gives a source point a morph vector: a press on the point starts one, the drag moves its end, releasing on the
// point itself or clicking without a drag removes it. Edits the curve directly, without the press snapshot.
class UNO_MorphVector_Tool : public Abstract_UNO_Edit {
public:
    const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override;
    // The controller hands the point the press hit (or whose morph vector it hit) as the morph-vector side.
    void setHandle(int index, int side) override { setTarget(index, side); }
    void setTarget(int index, int kind);
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float> position) override;
    bool mouseClicked() override;

    // The position clamped into the curve: x 0..width, y 0..1.
    vecT<float> clampToCurve(vecT<float> position) const;

    int targetIndex = -1;
    UnoSpline::Array workCurve;  // the controller computes the morphed curve into it

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::MorphVector; }

private:
    UnoSpline::Point* targetPoint() const;
};

class UNO_Curve_MorphController : public UNO_Curve_BaseController {
public:
    static constexpr uint32_t kPairColour = 0x00FFFF80u;  // half-transparent cyan
    static constexpr int kMinEasedPathPoints = 3;
    static constexpr int kMaxEasedPathPoints = 62;

    UNO_Curve_MorphController();
    ~UNO_Curve_MorphController() override;

    void setStyle(QV_ControlHost* host, QV_Colour* const* colours) override;
    void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array* morphTarget,
                  float viewStart, float viewEnd) override;
    CurveFrame* getFrameAndTools(vecT<float> point, ToolSet& tools) override;
    bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) override;
    bool mouseDown(vecT<float> point, bool shift, bool control, bool option) override;
    void mouseDrag(vecT<float> point, float travelX, float travelY) override;
    void draw(QV_Context* context) override;
    bool performToolCode(int code, int value) override;
    void updatePaletteItems(std::vector<PaletteItem>& items) override;
    UnoSpline::Array* getActiveCurve() override;
    UnoSpline::Array* getEditCurve() override;
    void setupToolChains() override;

    // The pairs between source and target; the hovered source or target index draws its lines wider.
    void drawInterconnections(QV_Context* context, int hoveredSource, int hoveredTarget);
    // The morph vectors of the area's curve; the hovered one (kind morph vector) gets a ring.
    void drawMorphVectors(const CurveDrawStyle& drawStyle, QV_Context* context, const CurveFrame& frame,
                          int hoveredIndex, int hoveredKind);
    // The current logic's eased morph at the position into the morph-vector tool's work curve.
    void computeMorph(float at);
    // Chooses the logic of the source's morph type; an unknown type keeps the logic chosen before.
    void chooseLogic();

    float getPosition() const { return position; }
    void setPosition(float at) { position = at; }
    UnoSpline::UNO_MorphLogic* getCurrentLogic() const { return currentLogic; }
    const UnoSpline::UNO_MorphLogic::morphData& getMorphData() const { return data; }
    const CurveFrame& getSourceArea() const { return sourceArea; }
    const CurveFrame& getTargetArea() const { return targetArea; }
    const CurveFrame& getMorphArea() const { return morphArea; }
    const CurveDrawStyle& getCurveStyle() const { return curveStyle; }
    const CurveDrawStyle& getMorphStyle() const { return morphStyle; }
    bool isInitialised() const { return initialised; }
    // The morphed curve (the morph-vector tool's work curve).
    UnoSpline::Array& getMorphedCurve() { return morphVectorTool.workCurve; }

    UNO_MorphVector_Tool morphVectorTool;

protected:
    void clearSelection(UnoSpline::Array* curve);
    // Both areas' curves into the pair data, handed to all five logics.
    void renewMorphData();

    CurveFrame sourceArea;
    CurveFrame targetArea;
    CurveFrame morphArea;
    CurveDrawStyle curveStyle;
    CurveDrawStyle morphStyle;
    UnoSpline::UNO_MorphLogic::morphData data;
    UnoSpline::Crossfade_Morph crossfade;
    UnoSpline::PointByPoint_Morph pointByPoint;
    UnoSpline::ClosestXY_Morph closestXY;
    UnoSpline::ClosestX_Morph closestX;
    UnoSpline::PeaksAndValleys_Morph peaksAndValleys;
    UnoSpline::UNO_MorphLogic* currentLogic = nullptr;
    float position = 0.0f;
    std::vector<vecT<float>> pathPoints;  // kept between draws, so a warm draw does not allocate
};
