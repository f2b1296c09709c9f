#pragma once
// The shapes controller's three grid tools: a drag spans whole grid cells, the spanned cells are highlighted, and
// every drag step redoes the tool's edit from the curve as it was at the press (the controller restores it). The
// place tool stamps a library shape into the cells, the column move tool shifts whole columns up or down, the step
// tool draws a flat line on the nearer row line.
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class Abstract_UNO_Grid;

class UNO_Grid_Based_Tool : public Abstract_UNO_Edit {
public:
    // Side of the cell a press spans when no grid is set, in curve units.
    static constexpr float kNoGridCell = 30.0f;

    const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override;
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float> position) override;
    // The spanned cells while they have an area; the controller fills them as the highlight.
    virtual bool getHighlightRect(QV_Rect& rect) const;
    virtual void applyToCells(vecT<float> position) = 0;
    virtual void setGrid(Abstract_UNO_Grid* newGrid) { grid = newGrid; }

    // The grid cells spanned by the two positions (a position on a vertical line counts into the cell on its
    // left), cut to the clip rectangle and to y 0..1.
    QV_Rect computeCellRect(vecT<float> a, vecT<float> b) const;

    const QV_Rect& cellRect() const { return cells; }
    bool draggedDown() const { return dragDown; }
    bool draggedLeft() const { return dragLeft; }

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::GridBased; }
    virtual const char* cursorName() const = 0;
    virtual const char* helpText() const = 0;

    Abstract_UNO_Grid* grid = nullptr;  // borrowed, may be null
    vecT<float> pressPoint{0.0f, 0.0f};
    QV_Rect cells{0.0f, 0.0f, 0.0f, 0.0f};
    QV_Rect clip{0.0f, 0.0f, 0.0f, 1.0f};
    bool dragDown = false;
    bool dragLeft = false;
};

class UNO_Place_A_Shape_Tool : public UNO_Grid_Based_Tool {
public:
    void applyToCells(vecT<float> position) override;
    // Stamps a copy of the selected shape into the cell rectangle, oriented by the drag when auto-flip is on.
    void placeShape();

    const UnoSpline::Array* selectedShape = nullptr;  // into the controller's library
    bool autoFlip = true;

protected:
    const char* cursorName() const override { return "System.PointingHand"; }
    const char* helpText() const override { return "Click & drag: Place selected Shape into Grid Cells."; }
};

class UNO_Grid_Move_Y_Tool : public UNO_Grid_Based_Tool {
public:
    void applyToCells(vecT<float> position) override;

protected:
    const char* cursorName() const override { return "UnoSplineWave.GridMoveY"; }
    const char* helpText() const override { return "Click & drag: Move everything inside Grid Column up or down"; }
};

class UNO_Grid_Step_Tool : public UNO_Grid_Based_Tool {
public:
    void applyToCells(vecT<float> position) override;

protected:
    const char* cursorName() const override { return "UnoSplineWave.GridStep"; }
    const char* helpText() const override { return "Click & drag: Draw horizontal Lines on Grid"; }
};
