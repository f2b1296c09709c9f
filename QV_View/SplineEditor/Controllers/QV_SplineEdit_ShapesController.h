#pragma once
// The spline editor's shapes mode: a library of twelve built-in curve shapes stamped into the cells of the
// editor's grid, and two more grid tools that move columns up or down and draw flat steps on the row lines. The
// curve is drawn without its points; the cells a gesture spans are highlighted. Gestures, hover and the function
// tools are the base controller's.
#include <map>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_GridTools.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Style.h"

class UNO_Shapes_EditController : public UNO_Curve_BaseController, public iUNO_ShapeList {
public:
    static constexpr int kLibrarySize = 12;
    static constexpr uint32_t kHighlightColour = 0xFFFFFF20u;

    UNO_Shapes_EditController();
    ~UNO_Shapes_EditController() override;

    void setStyle(QV_ControlHost* host, QV_Colour* const* colours) override;
    void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array* morphTarget,
                  float viewStart, float viewEnd) override;
    CurveFrame* getFrameAndTools(vecT<float> point, ToolSet& tools) override;
    bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) override;
    void draw(QV_Context* context) override;
    bool performToolCode(int code, int value) override;
    void updatePaletteItems(std::vector<PaletteItem>& items) override;
    UnoSpline::Array* getActiveCurve() override;
    UnoSpline::Array* getEditCurve() override;
    void setGrid(Abstract_UNO_Grid* newGrid) override;
    void setupToolChains() override;

    int getShapeCount() override;
    UnoSpline::Array* getShape(int index) override;
    bool shapesChanged() override { return libraryChanged; }
    void clearShapesChanged() override { libraryChanged = false; }

    // The library's curve texts in library order, exactly as the library parses them.
    static const char* const kShapeTexts[kLibrarySize];

    bool isInitialised() const { return initialised; }
    bool isMirroredX() const { return mirroredX; }
    bool isMirroredY() const { return mirroredY; }
    const CurveDrawStyle& getStyle() const { return style; }
    const CurveFrame& getArea() const { return area; }
    // The grid tool of the current gesture, or null when the current tool is none of them.
    UNO_Grid_Based_Tool* activeGridTool();

    UNO_Place_A_Shape_Tool placeTool;
    UNO_Grid_Move_Y_Tool moveYTool;
    UNO_Grid_Step_Tool stepTool;

protected:
    // Parses the library texts once; later calls do nothing.
    void loadLibrary();

    CurveFrame area;
    CurveDrawStyle style;
    std::vector<UnoSpline::Array> library;  // filled once; the place tool points into it
    bool libraryLoaded = false;
    bool mirroredX = false;
    bool mirroredY = false;
    bool libraryChanged = false;
};
