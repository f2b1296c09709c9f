// The function tools every spline-editor controller shares (flip vertically and horizontally, copy, copy as SVG,
// paste) and the run of a function tool from its key.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurvePaste.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace {

constexpr uint16_t kBaseChainsSelected = UnoSpline::PointFlag::selected;
constexpr uint16_t kBaseChainsSelectedSegment = UnoSpline::PointFlag::selectedSegment;
constexpr int kBaseChainsKeyC = 'c';
constexpr int kBaseChainsKeyV = 'v';

// Mirrors the selected points of the point range top to bottom. With nothing selected the whole curve takes part
// and is left unselected afterwards. Handles are relative to their segment, so they stay as they are.
void baseChainsFlipVertically(UnoSpline::Array* curve) {
    if (!curve) return;
    UnoSpline::Array& c = *curve;
    const int n = c.validCount();
    bool anySelected = false;
    for (int i = 0; i < n && !anySelected; ++i) anySelected = c.Points[i].has(kBaseChainsSelected);
    const bool selectedHere = n > 0 && !anySelected;
    if (selectedHere) {
        for (int i = 0; i < n; ++i) c.Points[i].setFlag(kBaseChainsSelected, true);
        for (int i = 0; i + 1 < n; ++i) c.Points[i].setFlag(kBaseChainsSelectedSegment, true);
    }
    for (int i = c.rangeBegin(); i < c.rangeEnd(); ++i)
        if (c.Points[i].has(kBaseChainsSelected)) c.Points[i].XY.y = 1.0f - c.Points[i].XY.y;
    if (selectedHere)
        for (int i = 0; i < n; ++i) c.Points[i].setFlag(kBaseChainsSelected | kBaseChainsSelectedSegment, false);
}

// One text item on the clipboard; the session writes the system pasteboard when it commits.
void baseChainsCopyText(QV_ControlHost* host, const std::string& text) {
    if (!host) return;
    const std::shared_ptr<QV::Copy::Session> session = host->createCopySession();
    if (!session) return;
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    session->getClipboard()->addItem(std::move(item));
    session->commit();
}

// A single selected point goes out as its level in percent, anything else as curve text of the selected points
// (of every point when none is selected).
void baseChainsCopy(QV_ControlHost* host, UnoSpline::Array* curve) {
    QV_STD::printMessage("Copy!");
    if (!curve) return;
    const UnoSpline::Array& c = *curve;
    int count = 0;
    for (int i = 0; i < c.validCount(); ++i) count += c.Points[i].has(kBaseChainsSelected) ? 1 : 0;
    if (count == 1) {
        for (int i = c.rangeBegin(); i < c.rangeEnd(); ++i) {
            if (!c.Points[i].has(kBaseChainsSelected)) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%.5f", double(c.Points[i].XY.y) * 100.0);
            baseChainsCopyText(host, text);
            return;
        }
    }
    const std::string text = UnoSpline::curveToText(c, true, 1);
    QV_STD::printMessage("%s", text.c_str());
    baseChainsCopyText(host, text);
}

void baseChainsCopySVG(QV_ControlHost* host, UnoSpline::Array* curve) {
    QV_STD::printMessage("Copy SVG!");
    if (!curve) return;
    const std::string text = UnoSpline::exportSVG(*curve, false, false, 100.0f, 0.0f);
    QV_STD::printMessage("%s", text.c_str());
    baseChainsCopyText(host, text);
}

// A paste by command has no import handler: WAV files and curve sets are for drops.
void baseChainsPaste(QV_ControlHost* host, Abstract_UNO_EditController* controller, UnoSpline::Array* curve) {
    QV_STD::printMessage("Paste!");
    if (!host || !curve) return;
    const std::shared_ptr<QV::Paste::Session> session = host->createPasteSession();
    if (!session) return;
    pasteIntoCurve(controller, *session->getClipboard(), *curve, nullptr);
}

bool baseChainsCanPaste(QV_ControlHost* host, Abstract_UNO_EditController* controller) {
    QV_STD::printMessage("Paste!");
    if (!host) return false;
    const std::shared_ptr<QV::Paste::Session> session = host->createPasteSession();
    return session && countPasteItemsOnClipboard(controller, *session->getClipboard()) > 0;
}

}  // namespace

void UNO_Curve_BaseController::setupToolChains() {
    using Tool = UNO_Function_Tool;
    const Tool::Condition always;
    // The callables read the view manager when they run: setStyle may hand the controller another one later.
    functionTools[ToolCode::FlipY] = std::make_unique<Tool>(Tool::OnPoint, baseChainsFlipVertically, always);
    functionTools[ToolCode::FlipX] = std::make_unique<Tool>(
        Tool::PerSelectedRun, [](UnoSpline::Array* curve) { if (curve) UnoSpline::flipHorizontal(*curve); }, always);
    functionTools[ToolCode::Copy] = std::make_unique<Tool>(
        Tool::WholeCurve, [this](UnoSpline::Array* curve) { baseChainsCopy(host, curve); }, kBaseChainsKeyC,
        int(QV_Keys::kCommand));
    functionTools[ToolCode::CopySVG] = std::make_unique<Tool>(
        Tool::WholeCurve, [this](UnoSpline::Array* curve) { baseChainsCopySVG(host, curve); }, always);
    functionTools[ToolCode::Paste] = std::make_unique<Tool>(
        Tool::WholeCurve, [this](UnoSpline::Array* curve) { baseChainsPaste(host, this, curve); },
        [this](UnoSpline::Array*) { return baseChainsCanPaste(host, this); }, kBaseChainsKeyV,
        int(QV_Keys::kCommand));
}

// Keys bypass the mode: the function sees the curve with its selection as it is, between two sorts.
bool UNO_Curve_BaseController::runFunctionShortcut(int character, uint32_t modifiers) {
    for (auto& entry : functionTools) {
        auto* function = dynamic_cast<UNO_Function_Tool*>(entry.second.get());
        if (!function || !function->matchesKey(character, modifiers)) continue;
        UnoSpline::Array* active = getActiveCurve();
        if (active) UnoSpline::sortPoints(*active, 1);
        function->curve = active;
        function->callFunction();
        if (active) {
            UnoSpline::sortPoints(*active, 1);
            UnoSpline::removeBadPoints(*active);
        }
        return true;
    }
    return false;
}
