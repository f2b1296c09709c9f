#pragma once
// The editor's colour slots the curve controllers read, by their index in the editor's slot list, and the drawing
// style of an edited curve made from those colours and the editor's metrics.
class QV_Colour;
class QV_ControlHost;
struct CurveDrawStyle;
struct UNO_CurveMetrics;

namespace UNO_CurveSlot {
enum : int {
    kBackground = 0,
    kGrid = 2,
    kDot = 4,
    kDotSelect = 5,
    kDotShadow = 6,
    kLine = 7,
    kLineSelect = 8,
    kLineHilite = 9,
    kLineShadow = 10,
    kKnots = 11,
    kGuideCurve1 = 16,
    kGridThick = 19,
    kGridLabel = 20,
    kGridBand = 21,
    kRegionBack = 22,
    kRegionSelect = 23,
    kRegionLine = 24,
};
}  // namespace UNO_CurveSlot

// The slot's colour, else the named colour of the view manager (null without either).
QV_Colour* curveSlotColour(QV_ControlHost* host, QV_Colour* const* colours, int slot, const char* fallback);

// Line, points, handles, grid, labels and loop region of an edited curve; the caller adds what its mode changes.
void fillCurveStyle(CurveDrawStyle& style, const UNO_CurveMetrics& metrics, QV_ControlHost* host,
                    QV_Colour* const* colours);
