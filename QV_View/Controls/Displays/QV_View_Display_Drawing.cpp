// Drawing of the display: the value's text or graphic frame, the target's name, and the modulation beam.
#include <cmath>
#include <cstring>
#include <functional>

#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Paints a display in layers: background graphic, fill and border, then either a graphic frame
// picked by the value or a piece of text. getDrawnText finds the text by trying a converter, the
// value names, the named list and the modulation target in that order; drawIndex turns the value
// into a list position and may reload the value from the engine while doing so. The beam is
// painted separately by drawAsOverlay, from the end points and drop target that the pointer input
// keeps.
enum DisplayColourSlot { kDisplayBackgroundColour, kDisplayBorderColour, kDisplayTextColour, kDisplayInactiveColour };
constexpr uint32_t kBeamOutFallback = 0x00CCFFDDu;
constexpr uint32_t kBeamCore = 0xFFFFFFBBu;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundForDrawing(float x) { return int(std::floor(x + 0.5f)); }

// The beam's target outlined: a circle for round controls, else its rectangle; line width 2.
void drawDropHighlight(QV_Context* context, QV_ViewControl* target) {
    const QV_Rect& b = target->getBounds();
    if (target->isRound())
        context->strokeCircle({b.x + b.w * 0.5f, b.y + b.h * 0.5f}, std::min(b.w, b.h) * 0.5f, 2.0f);
    else
        context->strokeRect({b.x + 1.0f, b.y + 1.0f, b.w - 2.0f, b.h - 2.0f}, 2.0f);
}

// The text with leading characters replaced by "..." until it fits the width (in points: the context measures
// device pixels).
std::string shortenLeft(QV_Context* context, const std::string& text, float width) {
    if (!context) return text;
    const float scale = context->getScale() > 0.0f ? context->getScale() : 1.0f;
    // A measure of 120 device pixels at scale 2 counts as 60 points against the width.
    auto fits = [&](const std::string& candidate) { return context->measureText(candidate.c_str()) / scale <= width; };
    if (fits(text)) return text;
    // The first try swaps one character for three dots, so "OSC1: Pitch" becomes "...SC1: Pitch";
    // each later try drops one more. At least one character of the text is kept.
    for (size_t cut = 1; cut < text.size(); ++cut) {
        std::string shorter = "..." + text.substr(cut);
        if (fits(shorter)) return shorter;
    }
    // Returned even when the dots alone are wider than the space.
    return "...";
}
}  // namespace

// Gives the value's offset from the minimum and never a negative number, so getDrawnText can cast
// it to an unsigned index. It has no upper limit; the caller checks that.
int QV_View_Display::drawIndex() {
    int index = roundForDrawing(value - minimum);
    QV_ParameterInfo* param = integerParameter();
    if (index >= 0) return index;
    if (!param) return 0;
    QV_STD::printMessage("WARNING: Display %s wants to display a valueStrings for param %s, but the index is below zero: %d",
                         getName(), param->longName, index);
    // The engine's bytes are copied straight over value, without ParameterValueSet, so this repair
    // during drawing sends no change.
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        if (const void* current = engine->getParameterValue(param->ParamID)) std::memcpy(&value, current, sizeof value);
    index = roundForDrawing(value - minimum);
    if (index >= 0) return index;
    QV_STD::printMessage("retrieving value has not helped... trying default value");
    // The default only supplies the index for this drawing; value itself stays as it was.
    index = roundForDrawing(defaultValue - minimum);
    if (index >= 0) return index;
    QV_STD::printMessage("ERROR: Can't set default value either... using 0");
    return 0;
}

// Here the value is a parameter id, with -1 for no target. An id that the engine can't resolve to
// both a parameter and its module gives an empty text, so nothing is drawn.
std::string QV_View_Display::targetText(QV_Context* context, float width) {
    const int target = roundForDrawing(value);
    if (target == -1) return "none";
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* record = engine ? engine->getParameterInfo(target) : nullptr;
    QV_ModuleInfo* module = record ? engine->getModuleInfo(record->moduleID) : nullptr;
    if (!record || !module) return {};
    // Either name mode shows words: the engine's names ("OSC1", "PitchMod Dpt") are keys, not what a musician
    // reads. A module's short name is a key whatever it looks like ("VCC"): the locale says it in (short) words.
    const std::string moduleName =
        moduleNameMode == 1 ? QV_moduleNameInWords(*this, *module)
                            : localize(std::string(module->shortName, strnlen(module->shortName, sizeof module->shortName)));
    const std::string parameterName = QV_engineNameInWords(*this, parameterNameMode == 1 ? record->longName : record->shortName);
    // Mode 1 shows the module alone, mode 2 the parameter alone, and other modes join both as
    // "module: parameter".
    std::string text = filterMode == 1 ? moduleName : filterMode == 2 ? parameterName : moduleName + ": " + parameterName;
    // Shortening takes from the left, so the module's name goes first and the end of the
    // parameter's name stays readable.
    if (textTruncMode == 1) text = shortenLeft(context, text, width - textTruncMargin);
    return text;
}

// The first source that applies decides, even if its answer is empty: a display with value names
// never falls through to the named list or the target.
std::string QV_View_Display::getDrawnText(QV_Context* context, float width) {
    if (std::optional<std::string> converted = skinConverterText()) return *converted;
    QV_ParameterInfo* param = integerParameter();
    if (!valueNames.empty()) {
        const size_t index = size_t(drawIndex());
        // A value past the list draws nothing.
        return index < valueNames.size() ? valueNames[index] : std::string();
    }
    if (namedList) {
        if (param) return getValueText();
        // Without a parameter the rounded value is itself the key to look up, not an offset from
        // the minimum.
        QV_NamedEntryRegistry::Item* item = namedList->findByKey(roundForDrawing(value));
        return item ? QV_engineNameInWords(*this, item->name) : std::string();
    }
    if (param && param->style == QV_ParamStyle::k_target) return targetText(context, width);
    return {};
}

void QV_View_Display::draw(QV_Context* context) {
    if (!context) return;
    // Leaves out everything, background and border included. The rounded value is compared with
    // the default as it stands, so a default with a fraction never matches.
    if (invisibleDefault && float(roundForDrawing(value)) == defaultValue) return;
    const QV_Rect r = bounds_;
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kDisplayBackgroundColour)) {
        context->setColour(fill);
        context->fillRect(r);
    }
    if (QV_Colour* border = getColour(kDisplayBorderColour)) {
        context->setColour(border);
        // The half-point inset keeps the one-point line wholly inside the bounds, where it would
        // otherwise straddle the edge.
        context->strokeRect({r.x + 0.5f, r.y + 0.5f, r.w - 1.0f, r.h - 1.0f}, 1.0f);
    }
    // A frame graphic takes the place of the text: this branch returns before any text is drawn.
    if (QV_Graphic* frames = getGraphic(1)) {
        float position;
        if (onOffFeedback) {
            // On/off feedback knows two positions: 0 while the rounded value equals the default, 1
            // for any other value.
            position = float(roundForDrawing(value)) != defaultValue ? 1.0f : 0.0f;
        } else if (meterParameter()) {
            const float range = meterMaximum - meterMinimum;
            position = range != 0.0f ? (meterValue - meterMinimum) / range : 0.0f;
        } else {
            const float range = maximum - minimum;
            // Position runs from 0 to 1 over the range: value 1 in 0 to 4 gives 0.25. An empty
            // range gives 0 instead of dividing by zero.
            position = range != 0.0f ? (value - minimum) / range : 0.0f;
        }
        // A value that is not a number or is infinite would pass through the division, so it is
        // shown as position 0.
        frames->paint(context, &r, 0, 0, std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f);
        return;
    }
    if (onOffFeedback) return;
    if (QV_Colour* text = getColour(kDisplayTextColour)) context->setColour(text);
    else context->setColour(0x000000FFu);
    // An exact comparison without rounding, made after the normal colour is set so that the
    // inactive one replaces it.
    if (value == float(inactiveValue))
        if (QV_Colour* inactive = getColour(kDisplayInactiveColour)) context->setColour(inactive);
    QV_Rect textRect = r;
    textRect.y += getFontVOffset();
    const std::string text = getDrawnText(context, textRect.w);
    if (!text.empty()) context->drawText(text.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
}

namespace {
// The wide outer stroke in the beam colour (or its fallback), then the thin core over it.
void strokeBeamTwice(QV_Context* context, QV_Colour* out, const std::function<void(float width)>& stroke) {
    if (out) context->setColour(out);
    else context->setColour(kBeamOutFallback);
    // The callback runs twice with the same shape; the core of width 1 leaves one point of the
    // outer colour showing on either side.
    stroke(3.0f);
    context->setColour(kBeamCore);
    stroke(1.0f);
}
}  // namespace

// A circle of radius 10 crossed by four arms that run from 5 to 15 points off the centre.
// updateBeamRect reserves 16 points each way for it, so a larger head needs a larger margin there.
void QV_View_Display::drawBeamHead(QV_Context* context, vecT<float> point) {
    if (!context) return;
    static constexpr float kArms[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    strokeBeamTwice(context, controlHost().drawingResources().findColour("ModMatrixBeamOut"), [&](float width) {
        for (const auto& arm : kArms)
            context->drawLine({point.x + arm[0] * 5.0f, point.y + arm[1] * 5.0f},
                              {point.x + arm[0] * 15.0f, point.y + arm[1] * 15.0f}, width);
        context->strokeCircle(point, 10.0f, width);
    });
}

void QV_View_Display::drawAsOverlay(QV_Context* context) {
    if (!context || !beamActive) return;
    QV_Colour* over = controlHost().drawingResources().findColour("ModMatrixBeamOver");
    QV_Colour* out = controlHost().drawingResources().findColour("ModMatrixBeamOut");
    if (out) context->setColour(out);
    else if (QV_Colour* text = getColour(kDisplayTextColour)) context->setColour(text);
    // Asking through getDropTarget drops a target that has left the tree before its bounds are
    // read.
    if (QV_ViewControl* target = getDropTarget()) {
        if (over) context->setColour(over);
        drawDropHighlight(context, target);
    }
    // The line is stroked before the head so that the head lies on top at the pointer's end.
    strokeBeamTwice(context, out, [&](float width) { context->drawLine(lastPoint, beamAnchor, width); });
    drawBeamHead(context, lastPoint);
}
