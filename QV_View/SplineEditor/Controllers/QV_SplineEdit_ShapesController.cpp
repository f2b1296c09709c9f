/*
 * Offers twelve ready-made curve shapes as palette modes and draws the edited curve with its grid
 * and the highlight of the current grid tool. The shapes are parsed from text once, on first need,
 * into library; a shape code then points placeTool at an entry, and getShape hands out pointers
 * into the same vector. Flip codes change the entries in place, so those pointers see the flipped
 * shapes. setStyle does the one-time set-up, and getFrameAndTools gives out the tool set of the
 * current mode.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <string>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveStyle.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kShapesGridSpacing = 8.0f;  // screen pixels the closest grid lines may come together

}  // namespace

// Shapes 1-8 fall from the top left to the bottom right, 9-12 start and end at the bottom. The texts are kept
// byte for byte, trailing blanks included.
const char* const UNO_Shapes_EditController::kShapeTexts[kLibrarySize] = {
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '3EAAAAAB/3EAAAAAB'\nPX XY = '3F800000/0' IV = '3F2AAAAB/3F2AAAAB'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '3EBA0CFA/-80000000'\nPX XY = '3F800000/0' IV = '3F2F5B66/3F01B208'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '3EBA0CFA/0'\nPX XY = '3F800000/0' IV = '3F22F983/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '3F000000/3F000000'\nPX XY = '3F000000/3F800000' IV = "
    "'3F000000/3F000000' OV = '3F000000/3F000000'\nPX XY = '3F000000/0' IV = '3F000000/3F000000' OV = "
    "'3F000000/3F000000'\nPX XY = '3F800000/0' IV = '3F000000/3F000000'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '0/0'\nPX XY = '3F800000/0' IV = '0/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '0/3F800000'\nPX XY = '3F800000/0' IV = '3F800000/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '0/3EFE72D0' \nPX XY = '3F800000/0' IV = '3F000000/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/3F800000' OV = '0/3F800000' \nPX XY = '3F800000/0' IV = '0/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/0' OV = '3EBA0CFA/0'\nPX XY = '3F000000/3F800000' IV = '3F22F983/3F800000' OV = "
    "'3EBA0CFA/0'\nPX XY = '3F800000/0' IV = '3F22F983/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/0' OV = '3F3F86A3/0'\nPX XY = '3F000000/3F800000' IV = '3F800000/3E8253C8' OV = "
    "'0/3F3ED61C'\nPX XY = '3F800000/0' IV = '3E80F2B8/3F800000'\n",
    "Curve ID = 1\nPX XY = '0/0' OV = '3E0B0AE4/3EFE66FE'\nPX XY = '3F000000/3F800000' IV = '3F00CC81/3F5D3D47' OV "
    "= '3E0F034C/3EFB05AE'\nPX XY = '3F800000/0' IV = '3F027D29/3F5C3F2D'\n",
    "Curve ID = 1\nPX XY = '0/0' OV = '3E80F2BA/3EFE72D0'\nPX XY = '3E800000/3F800000' IV = '3F00CC81/3F5D3D47' OV "
    "= '0/0'\nPX XY = '3F000000/3F000000' IV = '0/3F800000' OV = '3EAAAAAB/3EAAAAAB'\nPX XY = "
    "'3F400000/3F000000' IV = '3F2AAAAB/3F2AAAAB' OV = '0/0'\nPX XY = '3F800000/0' IV = '0/3F800000'\n",
};

// The mode the first set-up makes current, already the answer to the editor's query when it activates the
// controller before its first draw.
UNO_Shapes_EditController::UNO_Shapes_EditController() { modeCode = ToolCode::Shape01; }
UNO_Shapes_EditController::~UNO_Shapes_EditController() = default;

// --- Set-up and styles.

void UNO_Shapes_EditController::setupToolChains() {
    UNO_Curve_BaseController::setupToolChains();
    const auto bind = [this](int code, Abstract_UNO_Edit* onArea) {
        ToolSet set;
        set.backgroundTool = onArea;
        modeTools[code] = set;
    };
    // The loop and the index in performToolCode both need the twelve shape codes to be
    // consecutive. The codes share one placeTool; performToolCode decides which shape it holds.
    for (int code = ToolCode::Shape01; code <= ToolCode::Shape12; ++code) bind(code, &placeTool);
    bind(ToolCode::GridMoveY, &moveYTool);
    bind(ToolCode::GridStep, &stepTool);
}

void UNO_Shapes_EditController::loadLibrary() {
    if (libraryLoaded) return;
    // Set before parsing, so the texts are read only once even if one of them fails.
    libraryLoaded = true;
    library.clear();
    // placeTool.selectedShape and the results of getShape point into this vector, so it must not
    // be resized once it is filled.
    library.reserve(kLibrarySize);
    for (const char* text : kShapeTexts) {
        UnoSpline::Array shape;
        const std::string status = UnoSpline::curveFromText(text, shape);
        // A text that fails is reported, yet its shape is still added, so that positions and shape
        // codes stay in step: entry 4 belongs to Shape05.
        if (status != "SUCCESS") QV_STD::printMessage("Shape library: %s", status.c_str());
        library.push_back(shape);
    }
}

void UNO_Shapes_EditController::setStyle(QV_ControlHost* editor, QV_Colour* const* colours) {
    host = editor;
    fillCurveStyle(style, metrics, editor, colours);

    // Later calls only refresh the style, so the mode the user has chosen since is kept.
    if (initialised) return;
    setupToolChains();
    modeCode = ToolCode::Shape01;
    initialised = true;
    // Returns at once if a shape code or a shape query has already loaded the library.
    loadLibrary();
}

// --- Frames and curves.

void UNO_Shapes_EditController::setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array*,
                                         float viewStart, float viewEnd) {
    // One area takes the whole bounds. The unnamed parameter, the morph target, plays no part in
    // this mode.
    area.bounds = bounds;
    area.curve = editCurve;
    area.viewStart = viewStart;
    area.viewEnd = viewEnd;
    area.bandOffset = metrics.regionOffset;
    area.bandHeight = metrics.regionSize;
    area.handleSpread = metrics.regionHandleSpread;
    area.handleWidth = metrics.regionHandleWidth;
    // The grid tools are handed the grid directly, here and in setGrid; a further grid tool has to
    // be added in both places and in activeGridTool.
    placeTool.setGrid(grid);
    moveYTool.setGrid(grid);
    stepTool.setGrid(grid);
}

void UNO_Shapes_EditController::setGrid(Abstract_UNO_Grid* newGrid) {
    UNO_Curve_BaseController::setGrid(newGrid);
    placeTool.setGrid(newGrid);
    moveYTool.setGrid(newGrid);
    stepTool.setGrid(newGrid);
}

CurveFrame* UNO_Shapes_EditController::getFrameAndTools(vecT<float>, ToolSet& tools) {
    const auto mode = modeTools.find(modeCode);
    if (mode != modeTools.end()) tools = mode->second;
    // Assigned after the mode's set is copied, since the copy would overwrite it. The region tool
    // is offered only for an open curve and when shared tools exist; otherwise the field is null.
    tools.regionTool = sharedTools && area.curve && area.curve->isOpen() ? &sharedTools->regionTool : nullptr;
    return &area;
}

UnoSpline::Array* UNO_Shapes_EditController::getActiveCurve() { return area.curve; }
UnoSpline::Array* UNO_Shapes_EditController::getEditCurve() { return area.curve; }

int UNO_Shapes_EditController::getShapeCount() {
    loadLibrary();
    return int(library.size());
}

UnoSpline::Array* UNO_Shapes_EditController::getShape(int index) {
    loadLibrary();
    // The library keeps ownership of the shape, and an index out of range gives null.
    return index >= 0 && index < int(library.size()) ? &library[size_t(index)] : nullptr;
}

UNO_Grid_Based_Tool* UNO_Shapes_EditController::activeGridTool() {
    UNO_Grid_Based_Tool* const tools[] = {&placeTool, &moveYTool, &stepTool};
    // Comes out null when the current tool is none of the three, or there is none; draw then shows
    // no highlight.
    for (UNO_Grid_Based_Tool* tool : tools)
        if (currentTool == tool) return tool;
    return nullptr;
}

// --- Context menu, tool codes and palette.

bool UNO_Shapes_EditController::buildContextMenu(vecT<float> point, std::vector<int>& codes,
                                                 std::map<int, std::string>& labels) {
    // Selection marks are removed before the base class builds its part of the menu; the codes of
    // this mode are appended behind that part in the order listed.
    if (UnoSpline::Array* curve = area.curve) {
        for (int i = 0; i < curve->validCount(); ++i)
            curve->Points[i].setFlag(UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment, false);
    }
    UNO_Curve_BaseController::buildContextMenu(point, codes, labels);
    for (int code : {ToolCode::Copy, ToolCode::CopySVG, ToolCode::Paste, ToolCode::Spacer, ToolCode::FlipX,
                     ToolCode::FlipY})
        codes.push_back(code);
    return true;
}

bool UNO_Shapes_EditController::performToolCode(int code, int value) {
    // The base class sees every code first. The shape codes are then tested ahead of the limit of
    // 128, so they are handled here whatever their numbers are.
    UNO_Curve_BaseController::performToolCode(code, value);
    if (code >= ToolCode::Shape01 && code <= ToolCode::Shape12) {
        // The editor may issue the shape code of its activation, and ask for the icons, before the first style.
        loadLibrary();
        const int index = code - ToolCode::Shape01;
        // Shape05 gives index 4. A pointer is stored rather than a copy, so a later flip also
        // reaches the shape already chosen.
        if (index < int(library.size()))
            placeTool.selectedShape = &library[size_t(index)];
        else
            QV_STD::printMessage("No Shape No %d", index);
        return true;
    }
    if (code >= 128) return true;
    const auto mirror = [this](bool& state, bool on, void (*flip)(UnoSpline::Array&)) {
        // Only a change of state flips: value 1 sent twice flips once, and a 0 after it flips
        // again. Without this test a repeated code would turn the shapes back while state still
        // said they were mirrored.
        if (on == state) return;
        for (UnoSpline::Array& shape : library) flip(shape);
        libraryChanged = true;
        state = on;
    };
    switch (code) {
        case ToolCode::ShapeAutoFlip: placeTool.autoFlip = value > 0; break;
        case ToolCode::ShapeFlipY: mirror(mirroredY, value > 0, &UnoSpline::flipVertical); break;
        case ToolCode::ShapeFlipX: mirror(mirroredX, value > 0, &UnoSpline::flipHorizontal); break;
        default: break;
    }
    return true;
}

void UNO_Shapes_EditController::updatePaletteItems(std::vector<PaletteItem>& items) {
    UNO_Curve_BaseController::updatePaletteItems(items);
    // Applied after the base class has set the items, so the check marks of the three flip items
    // come from this controller's own state.
    const auto offer = [](PaletteItem& item, bool checked) {
        item.visible = true;
        item.enabled = true;
        item.selected = checked;
    };
    for (PaletteItem& item : items) {
        switch (int(item.id)) {
            // These two are only made available; whether they are selected stays as the base class
            // left it.
            case ToolCode::GX:
            case ToolCode::GY:
                item.visible = true;
                item.enabled = true;
                break;
            case ToolCode::ShapeAutoFlip: offer(item, placeTool.autoFlip); break;
            case ToolCode::ShapeFlipX: offer(item, mirroredX); break;
            case ToolCode::ShapeFlipY: offer(item, mirroredY); break;
            default: break;
        }
    }
}

// --- Drawing.

void UNO_Shapes_EditController::draw(QV_Context* context) {
    // Paints from back to front: background, loop region, grid, curve and finally the highlighted
    // cells, which therefore lie over the curve.
    if (!context) return;
    if (style.backgroundColour) {
        context->setColour(style.backgroundColour);
        context->fillRect(area.bounds);
    }
    UNO_CurveLayer::drawLoopRegion(style, context, area);
    if (grid) {
        const float width = area.curve ? UnoSpline::xExtent(*area.curve) : 0.0f;
        // The share of the curve that one pixel covers; an area without width gives 0 instead of a
        // division by zero.
        const float span = area.bounds.w > 0.0f ? (area.viewEnd - area.viewStart) / area.bounds.w : 0.0f;
        // Has to come before drawGrid, so that the lines fit the current zoom. The first argument
        // is the pixel spacing turned into curve units: a view from 0 to 1 on 400 pixels and a
        // curve 2 wide give 8 * 0.0025 * 2 = 0.04.
        grid->updateXLines(kShapesGridSpacing * span * width, width);
        UNO_CurveLayer::drawGrid(style, context, area, *grid);
    }
    UNO_CurveLayer::drawCurvePath(style, context, area, -1, -1);
    QV_Rect cellsShown;
    const UNO_Grid_Based_Tool* tool = activeGridTool();
    // The rectangle is read only when getHighlightRect returns true. It is in curve coordinates,
    // so two opposite corners are mapped to the screen below.
    if (tool && area.curve && tool->getHighlightRect(cellsShown)) {
        const vecT<float> a = toScreen(area, {cellsShown.x, cellsShown.y});
        const vecT<float> b = toScreen(area, {cellsShown.x + cellsShown.w, cellsShown.y + cellsShown.h});
        context->setColour(kHighlightColour);
        // Curve y grows upwards and screen y downwards, so the mapped corners can change places;
        // the smaller edge and the absolute size give a proper rectangle either way.
        context->fillRect({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }
}
