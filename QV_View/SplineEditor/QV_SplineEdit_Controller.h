#pragma once
// What the spline editor asks of the object that interprets its input: the controller interface, the frame a
// controller shows a curve in, the tools a mode binds, and the list of shape curves the shapes controller keeps.
// The editor owns its controllers and points at the active one; the interface has no virtual destructor.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class Abstract_UNO_Edit;
class Abstract_UNO_Grid;
class QV_Colour;
class QV_Context;
class QV_ControlHost;
struct PaletteItem;

// The tools a mode binds, one per element the mouse can hit; each may be null.
struct ToolSet {
    Abstract_UNO_Edit* pointTool = nullptr;
    Abstract_UNO_Edit* segmentTool = nullptr;
    Abstract_UNO_Edit* backgroundTool = nullptr;
    Abstract_UNO_Edit* handleTool = nullptr;
    Abstract_UNO_Edit* morphVectorTool = nullptr;
    Abstract_UNO_Edit* regionTool = nullptr;
};

// One cursor choice for the point under the mouse.
struct UNO_CursorEntry {
    std::string helpText;
    int32_t cursorId = 0;
    std::string cursorName;
};

class Abstract_UNO_EditController {
public:
    Abstract_UNO_EditController() = default;
    Abstract_UNO_EditController(const Abstract_UNO_EditController&) = delete;
    Abstract_UNO_EditController& operator=(const Abstract_UNO_EditController&) = delete;

    // The editor's colour slots in its order.
    virtual void setStyle(QV_ControlHost* host, QV_Colour* const* colours) = 0;
    virtual void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array* morphTarget,
                          float viewStart, float viewEnd) = 0;
    // The frame to edit at the point; the current mode's tools go into `tools`.
    virtual CurveFrame* getFrameAndTools(vecT<float> point, ToolSet& tools) = 0;
    // Fills the codes of a context menu and the labels that replace the items' own; true when a menu is wanted.
    virtual bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) = 0;
    virtual bool mouseDown(vecT<float> point, bool shift, bool control, bool option) = 0;
    virtual void mouseDrag(vecT<float> point, float travelX, float travelY) = 0;
    virtual void mouseUp(vecT<float> point, bool dragged) = 0;
    virtual bool wantsDoubleClick(vecT<float> point) = 0;
    virtual void doubleClick(vecT<float> point) = 0;
    virtual bool mouseMoved(vecT<float> point, vecT<float>& marker) = 0;
    virtual bool handleKey(int character, uint32_t modifiers) = 0;
    virtual void draw(QV_Context* context) = 0;
    // False when the code is not bound here: nothing is sent then.
    virtual bool performToolCode(int code, int value) = 0;
    virtual void updatePaletteItems(std::vector<PaletteItem>& items) = 0;
    virtual bool checkToolCode(int code, int value) = 0;
    // Buffers of 64 characters; false when there is no title.
    virtual bool getInfoText(char* title, char* text) = 0;
    virtual std::vector<UNO_CursorEntry> getCursors(vecT<float> point) = 0;
    virtual UnoSpline::Array* getActiveCurve() = 0;
    virtual UnoSpline::Array* getEditCurve() = 0;
    virtual UnoSpline::Array* getCurveAt(vecT<float> point) = 0;
    // The guide the controller shows (0..2); anything else: none.
    virtual int getGuideIndex() = 0;
    // The current mode's tool code.
    virtual int getToolCode() = 0;
    virtual void setCurrentTool(Abstract_UNO_Edit* tool) = 0;
    virtual Abstract_UNO_Edit* getCurrentTool() = 0;
    virtual void setGrid(Abstract_UNO_Grid* grid) = 0;
    virtual void prepareCurve(UnoSpline::Array& curve) = 0;

protected:
    ~Abstract_UNO_EditController() = default;
};

// The shape curves of the shapes controller, one per tool code from Shape01, and its report of changed shapes.
class iUNO_ShapeList {
public:
    virtual int getShapeCount() = 0;
    virtual UnoSpline::Array* getShape(int index) = 0;
    virtual bool shapesChanged() = 0;
    virtual void clearShapesChanged() = 0;

protected:
    ~iUNO_ShapeList() = default;
};

// A controller that binds no code and no tool: it shows the frame it is given and hands input on to nothing. The
// editor holds one in each controller seat until the real controllers take them.
class UNO_PassThrough_Controller : public Abstract_UNO_EditController, public iUNO_ShapeList {
public:
    UNO_PassThrough_Controller() = default;
    virtual ~UNO_PassThrough_Controller() = default;

    void setStyle(QV_ControlHost* host, QV_Colour* const* colours) override;
    void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array* morphTarget,
                  float viewStart, float viewEnd) override;
    CurveFrame* getFrameAndTools(vecT<float> point, ToolSet& tools) override;
    bool buildContextMenu(vecT<float> point, std::vector<int>& codes, std::map<int, std::string>& labels) override;
    bool mouseDown(vecT<float> point, bool shift, bool control, bool option) override;
    void mouseDrag(vecT<float> point, float travelX, float travelY) override;
    void mouseUp(vecT<float> point, bool dragged) override;
    bool wantsDoubleClick(vecT<float> point) override;
    void doubleClick(vecT<float> point) override;
    bool mouseMoved(vecT<float> point, vecT<float>& marker) override;
    bool handleKey(int character, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    bool performToolCode(int code, int value) override;
    void updatePaletteItems(std::vector<PaletteItem>& items) override;
    bool checkToolCode(int code, int value) override;
    bool getInfoText(char* title, char* text) override;
    std::vector<UNO_CursorEntry> getCursors(vecT<float> point) override;
    UnoSpline::Array* getActiveCurve() override;
    UnoSpline::Array* getEditCurve() override;
    UnoSpline::Array* getCurveAt(vecT<float> point) override;
    int getGuideIndex() override;
    int getToolCode() override;
    void setCurrentTool(Abstract_UNO_Edit* tool) override;
    Abstract_UNO_Edit* getCurrentTool() override;
    void setGrid(Abstract_UNO_Grid* grid) override;
    void prepareCurve(UnoSpline::Array& curve) override;

    int getShapeCount() override;
    UnoSpline::Array* getShape(int index) override;
    bool shapesChanged() override;
    void clearShapesChanged() override;

    CurveFrame frame;
    UnoSpline::Array* morphTarget = nullptr;
    Abstract_UNO_Edit* currentTool = nullptr;
    Abstract_UNO_Grid* grid = nullptr;
    int modeCode = 0;
};
