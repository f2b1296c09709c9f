// The curve edit controller's context menu: loop, guide, copy and paste, shaping, selection and export codes, with
// the labels that replace the palette names where the menu's situation changes their meaning.
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"

namespace {

struct CurveEditGuideEntry {
    int code;
    const char* onGuide;   // while the guide is edited
    const char* onCurve;   // while the curve is edited in front of the guide
};

// The operations change the curve that is not being edited, so the wording swaps with editGuide:
// ScaleBelow reads "Scale Curve Below Guide" while the guide is edited, because the curve is then
// the one that gets scaled.
constexpr CurveEditGuideEntry kCurveEditGuideEntries[] = {
    {ToolCode::MaxTo, "Move Points Down To Guide", "Move Points Down To Curve"},
    {ToolCode::MinTo, "Move Points Up To Guide", "Move Points Up To Curve"},
    {ToolCode::ScaleBelow, "Scale Curve Below Guide", "Scale Guide Below Curve"},
    {ToolCode::ScaleAbove, "Scale Curve Above Guide", "Scale Guide Above Curve"},
    {ToolCode::CutAbove, "Cut Away Curve Above Guide", "Cut Away Guide Above Curve"},
    {ToolCode::CutBelow, "Cut Away Curve Below Guide", "Cut Away Guide Below Curve"},
    {ToolCode::PrintTo, "Replace Curve With Guide", "Replace Guide With Curve"},
    {ToolCode::AddFitting, "Skew Curve With Guide", "Skew Guide With Curve"},
};

// Values expected from the clipboardKind callback; they decide whether a paste entry appears and
// how it is worded.
enum CurveEditClipboard : int { kCurveEditClipNothing = 0, kCurveEditClipCurve = 1, kCurveEditClipNumber = 2, kCurveEditClipWav = 3, kCurveEditClipSvg = 4 };

}  // namespace

// Appends to what the base controller has put in, in the order the entries are to appear. Labels
// are set only where the wording depends on guide, selection or clipboard; other codes go in
// without one.
bool UNO_Curve_EditController::buildContextMenu(vecT<float> point, std::vector<int>& codes,
                                                std::map<int, std::string>& labels) {
    UNO_Curve_BaseController::buildContextMenu(point, codes, labels);
    UnoSpline::Array* active = getActiveCurve();
    // Comes before the open check and the selection count, so both read the curve as prepared.
    if (active) prepareCurve(*active);
    const bool open = active && active->isOpen();
    // Setting a loop end needs a point under the mouse to take it from, and an open curve.
    if (menuParameters.hitPoint && open)
        codes.insert(codes.end(), {ToolCode::SetLoopStart, ToolCode::SetLoopEnd, ToolCode::Spacer});
    if (guideShown) {
        for (const CurveEditGuideEntry& entry : kCurveEditGuideEntries) {
            codes.push_back(entry.code);
            labels[entry.code] = editGuide ? entry.onGuide : entry.onCurve;
        }
        codes.push_back(ToolCode::Spacer);
    }
    // The callback is optional; without it the clipboard counts as empty and no paste entry is
    // added.
    const int clipboard = clipboardKind ? clipboardKind() : kCurveEditClipNothing;
    int selected = 0;
    if (active)
        for (int i = 0; i < active->validCount(); ++i)
            selected += active->Points[i].has(UnoSpline::PointFlag::selected) ? 1 : 0;
    codes.push_back(ToolCode::Copy);
    // Copy changes its meaning with the number of selected points: none takes the whole curve, one
    // its value, more the selection. A single point has no SVG form on offer.
    if (selected == 0) {
        labels[ToolCode::Copy] = "Copy Curve";
        codes.push_back(ToolCode::CopySVG);
        labels[ToolCode::CopySVG] = "Copy Curve As SVG";
    } else if (selected == 1) {
        labels[ToolCode::Copy] = "Copy Value";
    } else {
        labels[ToolCode::Copy] = "Copy Selection";
        codes.push_back(ToolCode::CopySVG);
        labels[ToolCode::CopySVG] = "Copy Selection As SVG";
    }
    const char* paste = nullptr;
    // A number needs at least one selected point to receive it. Curve, WAV and SVG content goes
    // into the whole curve or into a selection of two or more, so with exactly one point selected
    // and a curve on the clipboard paste stays null and the entry is left out.
    if (clipboard == kCurveEditClipNumber && selected >= 1) paste = "Paste Value";
    else if ((clipboard == kCurveEditClipCurve || clipboard == kCurveEditClipWav || clipboard == kCurveEditClipSvg) && selected != 1)
        paste = selected == 0 ? "Paste Curve" : "Paste Into Selection";
    if (paste) {
        codes.push_back(ToolCode::Paste);
        labels[ToolCode::Paste] = paste;
    }
    codes.insert(codes.end(), {ToolCode::Spacer, ToolCode::FlipX, ToolCode::FlipY, ToolCode::Beautify,
                               ToolCode::Simplify, ToolCode::SinOMatic, ToolCode::LineUp, ToolCode::DistributeX,
                               ToolCode::CleanUp, ToolCode::Spacer, ToolCode::SelectAll});
    // These entries act on selected points, so they are dropped when there are none; the loop
    // entry also needs an open curve.
    if (selected >= 1) {
        codes.insert(codes.end(), {ToolCode::SelectSimilar, ToolCode::InvertSelection, ToolCode::Spacer,
                                   ToolCode::Delete});
        if (open) codes.insert(codes.end(), {ToolCode::Spacer, ToolCode::SetLoopToSelection});
    }
    if (!open) codes.insert(codes.end(), {ToolCode::Spacer, ToolCode::ExportWav});
    return true;
}
