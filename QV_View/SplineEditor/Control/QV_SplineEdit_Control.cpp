/*
 * Brings the spline editor into a usable state and takes in the values its ports deliver. The
 * constructor fills descriptor, positions and curves with defaults, declares the ports, seats the
 * controllers and only then sets up the palette and sends the first tool codes. Later values enter
 * through setParameterValue, which picks the handling by port. Curves, descriptor and positions
 * are checked before they are copied into the editor's own members, and a refused value leaves
 * those as they were. The controllers are given the addresses of the edit curve and the morph
 * target, so new values replace the contents of these objects, not the objects.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>
#include <string>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_ClipboardClass.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace {

// A curve set's records carry binary styles of their own: a curve 0x204, the positions record 0xA04.
constexpr int32_t kCurveStyles[] = {QV_ParamStyle::k_binary, 0x204, 0xA04};
constexpr int32_t kCurveStyleCount = int32_t(std::size(kCurveStyles));
constexpr int32_t kSwitchStyles[] = {QV_ParamStyle::k_float, QV_ParamStyle::k_integer};
// The ids follow the Port enum, and initControl is told kPortCount rows, so a new port needs both
// its enum value and its row here.
const QV_PortDescriptor kSplinePorts[] = {{0, "Module Descriptor", kCurveStyleCount, kCurveStyles},
                                          {1, "Curve Positions", kCurveStyleCount, kCurveStyles},
                                          {2, "Pre Listen Curve", kCurveStyleCount, kCurveStyles},
                                          {3, "Edit Curve", kCurveStyleCount, kCurveStyles},
                                          {4, "Morph Target Curve", kCurveStyleCount, kCurveStyles},
                                          {5, "Guide Curve 1", kCurveStyleCount, kCurveStyles},
                                          {6, "Guide Curve 2", kCurveStyleCount, kCurveStyles},
                                          {7, "Guide Curve 3", kCurveStyleCount, kCurveStyles},
                                          {8, "Pre Listen Switch", 2, kSwitchStyles}};

// The order matters, because slots are addressed by index: kColourLine is 7, which is "Line" here,
// and kColourGuide1 is 16, which is "GuideCurve1". Inserting a name shifts the ones after it.
const QV_ViewControl::SlotName kSplineColours[] = {
    "Background", "Border",      "Grid",        "Loop",        "Dot",          "DotSelect", "DotShadow",
    "Line",       "LineSelect",  "LineHilite",  "LineShadow",  "Knots",        "MorphVectors", "SelectRect",
    "ToolTipText", "ToolTipBG",  "GuideCurve1", "GuideCurve2", "GuideCurve3",  "GridThick", "GridLabel",
    "GridBand",   "RegionBack",  "RegionSelect", "RegionLine", "X_Meter"};
const QV_ViewControl::SlotName kSplineGraphics[] = {"ShapeEditor BG (tut nix)", "SplineEditor BG (tut nix)",
                                                    "MorphEditor BG (tut nix)", "LoopHandle L", "LoopHandle R"};

const char* const kCursorNames[] = {
    "UnoSplineWave.Arrow",          "UnoSplineWave.ArrowSelect",    "UnoSplineWave.ArrowHSelect",
    "UnoSplineWave.Curve_L",        "UnoSplineWave.Curve_Lpointy",  "UnoSplineWave.Curve_Lsharp",
    "UnoSplineWave.Curve_S",        "UnoSplineWave.Curve_Ssharp",   "UnoSplineWave.Shape",
    "UnoSplineWave.GridStep",       "UnoSplineWave.GridMoveY",      "UnoSplineWave.AddPoints",
    "UnoSplineWave.SplitPoints",    "UnoSplineWave.Paint",          "UnoSplineWave.Scale",
    "UnoSplineWave.Multiply",       "UnoSplineWave.WarpLinear",     "UnoSplineWave.WarpExpo",
    "UnoSplineWave.WarpCubic",      "UnoSplineWave.Rotate",         "UnoSplineWave.HandleRotate",
    "UnoSplineWave.CutSegment",     "UnoSplineWave.ExpoForm",       "UnoSplineWave.MorphVector",
    "UnoSplineWave.MoveRegionLeft", "UnoSplineWave.MoveRegionRight"};

// Shared by the refusals for a wrong magic, a parameter too small for a curve and a point count
// out of range.
constexpr const char* kNotASpline = "QV_UnorderedSplineEditor::setParameterValue Port %d is not an Unordered Spline";

UnoSpline::Point makePoint(float x, float y, vecT<float> in, vecT<float> out) {
    UnoSpline::Point point;
    point.XY = {x, y};
    point.IV = in;
    point.OV = out;
    return point;
}

// The default saw: up from 0 to 1 at the start, straight down to the end.
void makeDefaultSaw(UnoSpline::Array& curve) {
    curve = UnoSpline::Array();
    curve.count = 3;
    curve.Points[0] = makePoint(0.0f, 0.0f, {0.1f, 0.7f}, {0.5f, 0.5f});
    // This point has the same x as the one before it, so the rise takes no width.
    curve.Points[1] = makePoint(0.0f, 1.0f, {0.5f, 0.5f}, {0.5f, 0.5f});
    curve.Points[2] = makePoint(1.0f, 0.0f, {0.5f, 0.5f}, {0.1f, 0.7f});
    // The curve ends here, so the first point goes without an incoming handle and the last without
    // an outgoing one.
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[2].flags = UnoSpline::PointFlag::noOutHandle;
    curve.Points[1].MV = {0.17f, 0.99f};
    curve.Points[2].MV = {1.0f, 0.0f};
    UnoSpline::renumberUnsorted(curve);
}

// The seven-point hump the morph target starts as.
void makeDefaultHump(UnoSpline::Array& curve) {
    struct Row {
        float x, y, in, out;
    };
    constexpr Row kRows[] = {{0.0f, 0.0f, 0.0f, 0.41f},     {0.13f, 0.26f, 0.73f, 0.41f}, {0.33f, 0.67f, 0.64f, 0.26f},
                             {0.5f, 1.0f, 0.56f, 0.41f},    {0.64f, 0.73f, 0.73f, 0.4f},  {0.83f, 0.35f, 0.65f, 0.25f},
                             {1.0f, 0.0f, 0.56f, 0.0f}};
    curve = UnoSpline::Array();
    curve.count = 7;
    for (int i = 0; i < 7; ++i) {
        const Row& r = kRows[i];
        // One number serves as both x and y of a handle: the second row gives the incoming handle
        // 0.73, 0.73 and the outgoing one 0.41, 0.41. The outer handles of the two end points are
        // replaced after the loop.
        curve.Points[i] = makePoint(r.x, r.y, {r.in, r.in}, {r.out, r.out});
    }
    curve.Points[0].IV = {0.1f, 0.7f};
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[6].OV = {0.1f, 0.7f};
    curve.Points[6].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::sortPoints(curve, 1);
}

// Copies the first four bytes, so the value may have any alignment. The caller must have ruled out
// null.
uint32_t readMagic(const void* value) {
    uint32_t magic = 0;
    std::memcpy(&magic, value, sizeof magic);
    return magic;
}

// Whether the bound parameter can hold a value of that size: engine blocks smaller than the record are not read.
bool portCanHold(const QV_ParameterPort* record, size_t size) {
    // A binary parameter's maxValue is its size in bytes. Without a record or a bound parameter
    // there is no size to compare, and the value passes.
    return !record || !record->parameter || record->parameter->maxValue >= float(size);
}

}  // namespace

QV_UnorderedSplineEditor::QV_UnorderedSplineEditor(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    moduleDescriptor.numCurves = 2;
    moduleDescriptor.smallestGrid = 4;
    moduleDescriptor.largestGrid = 32;
    moduleDescriptor.defaultGrid = 16;
    positions[0] = {0.0f, QV_CurvePosition::kActive};
    positions[1] = {1.0f, QV_CurvePosition::kActive};
    setDefaultCurves();
    for (UnoSpline::Array& shadow : guideShadows) shadow.count = 0;
    setName("SplineWave");
    initControl(0, kPortCount, kSplinePorts, 0, nullptr, int(std::size(kSplineColours)), kSplineColours,
                int(std::size(kSplineGraphics)), kSplineGraphics, true);
    // The edit controller's context menu offers a paste entry by what the clipboard holds now.
    ownEditController_.clipboardKind = [this] {
        // The session is held in a local while its clipboard is being classified. With no session
        // or no clipboard the answer is 0, the number of ClipboardClass::nothing.
        const std::shared_ptr<QV::Paste::Session> session = controlHost().createPasteSession();
        QV_Clipboard::Clipboard* clipboard = session ? session->getClipboard() : nullptr;
        return clipboard ? int(classifyClipboard(*clipboard)) : 0;
    };
    // Four nulls seat the editor's own controllers, which leaves activeController set before the
    // palette items and tool codes below are handled.
    setControllers(nullptr, nullptr, nullptr, nullptr);
    setupPaletteItems();
    // The same 16 as defaultGrid above. Later, takeDescriptor sends this code again only when the
    // owner name changes.
    handleToolCode(ToolCode::GX, 16);
    handleToolCode(ToolCode::GY, 4);
}

QV_UnorderedSplineEditor::~QV_UnorderedSplineEditor() {
    // The palette drops its pointers into the items (and their icons) before the icons go.
    if (palette) palette->disconnectClient(this, false);
    connectSlider(nullptr, false);
}

QV_ViewControl* QV_UnorderedSplineEditor::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_UnorderedSplineEditor(host, bounds);
}

void QV_UnorderedSplineEditor::setDefaultCurves() {
    makeDefaultSaw(editCurve);
    makeDefaultHump(morphTarget);
    guide1 = guide2 = guide3 = editCurve;
}

// Each null falls back to the editor's own object. The pointers are kept but not owned, so a
// controller passed in must outlive its seat.
void QV_UnorderedSplineEditor::setControllers(Abstract_UNO_EditController* edit, Abstract_UNO_EditController* shapes,
                                              Abstract_UNO_EditController* morph, iUNO_ShapeList* shapes_list) {
    editController = edit ? edit : &ownEditController_;
    shapesController = shapes ? shapes : &ownShapesController_;
    morphController = morph ? morph : &ownMorphController_;
    // Chosen apart from the shapes controller: passing one of the two does not bring in the other.
    shapeList = shapes_list ? shapes_list : &ownShapesController_;
    // Every call makes the edit controller the active one, whichever was active before.
    activeController = editController;
    for (Abstract_UNO_EditController* controller : {editController, shapesController, morphController}) {
        controller->setFrame(curveArea(), &editCurve, &morphTarget, viewStart, viewEnd);
        controller->setCurrentTool(&sharedTools.pointTool);
        // The cast gives both branches of the conditional one pointer type, the common base of the
        // two grids.
        controller->setGrid(harmonicGridOn ? static_cast<Abstract_UNO_Grid*>(&harmonicGrid) : &normalGrid);
        // Only controllers derived from UNO_Curve_BaseController take the shared tool state; the
        // others get just the frame, the tool and the grid.
        if (auto* base = dynamic_cast<UNO_Curve_BaseController*>(controller)) base->setSharedTools(&sharedTools);
    }
}

QV_Rect QV_UnorderedSplineEditor::curveArea() const {
    const QV_Rect b = getBounds();
    // With the default insets of 10, bounds of 200 by 100 at 0, 0 give an area of 180 by 80 at 10,
    // 10.
    return {b.x + insets[0], b.y + insets[1], b.w - insets[0] - insets[2], b.h - insets[1] - insets[3]};
}

void QV_UnorderedSplineEditor::setVisibleRange(float start, float end) {
    viewStart = start;
    viewEnd = end;
    redraw();
}

std::vector<std::string> QV_UnorderedSplineEditor::getUsedCursorNames() const {
    return {std::begin(kCursorNames), std::end(kCursorNames)};
}

// --- Ports.

bool QV_UnorderedSplineEditor::connectParameterPort(int port, QV_ParameterInfo* param) {
    // The editor binds the edit curve and its target itself, per edit curve; a script cannot pin them.
    if (port == kEditCurvePort || port == kMorphTargetPort) return true;
    if (port == kPositionsPort && param) {
        // The parameter's byte size gives the number of records, and a partial record at the end
        // is dropped. With a null parameter this block is skipped and the former count stays.
        int count = int(param->maxValue / float(sizeof(QV_CurvePosition)));
        if (count > kMaxPositions) {
            if (!positionsCapLogged_)
                QV_STD::printMessage("QV_UnorderedSplineEditor: %d curve positions, only %d are used", count,
                                     kMaxPositions);
            positionsCapLogged_ = true;
            // The positions array has kMaxPositions places, so a larger set is cut to fit. The
            // message appears once per editor, however often the port is connected.
            count = kMaxPositions;
        }
        numPositions = std::max(count, 0);
    }
    // The count is already set at this point, so takePositions copies by the new count from the
    // first value on.
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_UnorderedSplineEditor::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    // The null test comes last, so takeValueOnThisThread is asked about a null value too, but
    // nothing below reads through one.
    if (!record || !takeValueOnThisThread(*record, value) || !value) return;
    // Cases that break end in the redraw below; those that return leave the picture alone.
    switch (port) {
        case kDescriptorPort:
            takeDescriptor(value);
            return;
        case kPositionsPort:
            takePositions(value);
            return;
        case kPreListenCurvePort:
            // Only the magic is checked here. No copy of this curve is kept, so there is nothing
            // to redraw.
            if (readMagic(value) != UnoSpline::kMagic) QV_STD::printMessage(kNotASpline, port);
            return;
        case kEditCurvePort:
            if (!takeCurve(port, value, editCurve)) return;
            // Has to follow takeCurve, since isOpen must answer for the new curve: a closed one
            // makes the grid cyclic.
            normalGrid.setCyclic(!editCurve.isOpen());
            break;
        case kMorphTargetPort:
            if (!takeCurve(port, value, morphTarget)) return;
            break;
        case kGuide1Port:
        case kGuide2Port:
        case kGuide3Port:
            // Guide ports are consecutive, so the port gives the list index: kGuide2Port is 6,
            // less kGuide1Port at 5 leaves 1, which is guide2.
            if (!takeCurve(port, value, *guideList[port - kGuide1Port])) return;
            break;
        case kPreListenSwitchPort: {
            float switchValue = 0.0f;
            std::memcpy(&switchValue, value, sizeof switchValue);
            // Rounds to the nearest whole number: 0.5 turns listening on, while 0.49 and negative
            // values turn it off.
            listen = std::floor(switchValue + 0.5f) > 0.0f;
            break;
        }
        default:
            return;
    }
    redraw();
}

bool QV_UnorderedSplineEditor::takeCurve(int port, const void* value, UnoSpline::Array& into) {
    // The editor's own curve has come back, so it is accepted without checks or a copy onto
    // itself.
    if (value == &into) return true;
    const uint32_t magic = readMagic(value);
    if (magic != UnoSpline::kMagic) {
        if (port == kEditCurvePort)
            QV_STD::printMessage("QV_UnorderedSplineEditor::setParameterValue Port %d is not an Unordered Spline %X vs %X",
                                 port, magic, UnoSpline::kMagic);
        else
            QV_STD::printMessage(kNotASpline, port);
        return false;
    }
    UnoSpline::Array incoming;
    // Until here only the four bytes of the magic were read. The size must be known to suffice
    // before the whole record is copied.
    if (!portCanHold(portAt(port), sizeof incoming)) {
        QV_STD::printMessage(kNotASpline, port);
        return false;
    }
    std::memcpy(&incoming, value, sizeof incoming);
    // The copy is still local, so a refusal leaves the target curve untouched. The count bounds
    // the use of Points and must fit the array; 0, an empty curve, is accepted.
    if (incoming.count < 0 || incoming.count > UnoSpline::kMaxPoints) {
        QV_STD::printMessage(kNotASpline, port);
        return false;
    }
    into = incoming;
    return true;
}

void QV_UnorderedSplineEditor::takeDescriptor(const void* value) {
    if (readMagic(value) != QV_ModuleDescriptor::kMagic || !portCanHold(portAt(kDescriptorPort), sizeof(QV_ModuleDescriptor))) {
        QV_STD::printMessage("QV_UnorderedSplineEditor::setParameterValue Port %d is not an ModuleDescriptor", 0);
        return;
    }
    QV_ModuleDescriptor incoming;
    std::memcpy(&incoming, value, sizeof incoming);
    // Divisions divide: a range below 1 or turned round would break the grid and the palette's number item.
    if (incoming.smallestGrid > incoming.largestGrid) {
        QV_STD::printMessage("QV_UnorderedSplineEditor: grid range %d..%d turned round", incoming.smallestGrid,
                             incoming.largestGrid);
        std::swap(incoming.smallestGrid, incoming.largestGrid);
    }
    // Raising the limits after the swap keeps them in order: 0 and -3 are first swapped to -3 and
    // 0, then both become 1.
    incoming.smallestGrid = std::max(incoming.smallestGrid, 1);
    incoming.largestGrid = std::max(incoming.largestGrid, 1);
    incoming.defaultGrid = std::max(incoming.defaultGrid, 1);
    // Compared before moduleDescriptor is overwritten below. A descriptor with the same owner name
    // does not send the default grid, so the current grid setting survives it.
    const bool otherModule =
        std::memcmp(incoming.ownerName, moduleDescriptor.ownerName, sizeof incoming.ownerName) != 0;
    if (otherModule) handleToolCode(ToolCode::GX, incoming.defaultGrid);
    moduleDescriptor = incoming;
}

void QV_UnorderedSplineEditor::takePositions(const void* value) {
    // When the editor's own array is passed in, the copy is skipped, but the flag check and the
    // change mark still follow.
    if (value != positions) {
        // numPositions is a public member, so it is clamped again here to keep the copy inside the
        // array. Records past the count keep their old contents.
        const int count = std::clamp(numPositions, 0, kMaxPositions);
        if (!portCanHold(portAt(kPositionsPort), size_t(count) * sizeof(QV_CurvePosition))) return;
        std::memcpy(positions, value, size_t(count) * sizeof(QV_CurvePosition));
    }
    bool flagged = false;
    for (int i = 0; i < numPositions; ++i) {
        if (!(positions[i].flags & kEditCurveFlag)) continue;
        // At most one record should carry the edit flag. Further ones are reported but not
        // cleared: three flagged records give two messages.
        if (flagged) QV_STD::printMessage("case SplinePort_Positions: EditSelected != -1");
        flagged = true;
    }
    // Set even when the new records equal the old ones. A set refused for its size returns earlier
    // and leaves the mark as it was.
    positionsChanged = true;
}
