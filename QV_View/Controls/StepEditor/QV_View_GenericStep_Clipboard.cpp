// The step editor's copy and paste: values as text lines of percent, number lists, curve texts and module scripts.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

// A press near a dot copies that step alone; otherwise the selected steps are copied, or all in
// use without a selection. A value of 0.5 becomes the line "50.00000,", which parseNumbers can
// read back.
void QV_View_GenericStep::copySteps() {
    std::string text;
    char line[64];
    auto add = [&](int i) {
        QV_STD::snprintf(line, sizeof line, "%.5f,\n", double(stepValues[i] * 100.0f));
        text += line;
    };
    if (pressNearDot && pressStep >= 0 && pressStep < kMaxSteps) {
        add(pressStep);
    } else {
        for (int i = 0; i < std::min(numSteps, kMaxSteps); ++i)
            if (!selectionActive || selected[i]) add(i);
    }
    QV_STD::printMessage("%s", text.c_str());
    controlHost().copyText(text);
}

// Turns a curve text into one value per step, appended to pastedValues; on failure nothing is
// appended. The number of samples is fixed here by numSteps, so pasteValues can assign them one to
// one.
bool QV_View_GenericStep::importCurve(const std::string& text) {
    auto curve = std::make_unique<UnoSpline::Array>();
    const std::string message = UnoSpline::curveFromText(text.c_str(), *curve);
    if (message != "SUCCESS") {
        QV_STD::printMessage("pasteKRM not successful... %s", message.c_str());
        return false;
    }
    const int points = curve->validCount();
    // A single point spans no width to sample across.
    if (points <= 1) {
        QV_STD::printMessage("too few points");
        return false;
    }
    QV_STD::printMessage("pasteKRM SUCCESSFUL");
    const float x0 = curve->Points[0].XY.x;
    float xmax = x0;
    for (int i = 0; i < points; ++i) xmax = std::max(xmax, curve->Points[i].XY.x);
    const int n = std::clamp(numSteps, 1, kMaxSteps);
    // One step has no spacing: it takes the curve at 0.
    for (int k = 1; k <= n; ++k) {
        // Samples are spaced evenly with both ends included: 5 steps over a curve from 0 to 1 read
        // it at 0, 0.25, 0.5, 0.75 and 1. The next line maps a height of 0 to 1 onto -1 to 1.
        const float x = n > 1 ? float(k - 1) * (xmax - x0) / float(n - 1) : 0.0f;
        pastedValues.push_back(2.0f * UnoSpline::getValueAt(*curve, false, x) - 1.0f);
    }
    return true;
}

void QV_View_GenericStep::parseNumbers(const std::string& text) {
    bool capped = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        QV_STD::printMessage("Line: %s", line.c_str());
        if (line.size() < 2) continue;
        size_t at = 0;
        // Running up to and including the line's length lets a trailing comma yield one last empty
        // piece, which is skipped. For "50," the pieces are "50" and "", then at is 4 and the loop
        // ends.
        while (at <= line.size()) {
            size_t comma = line.find(',', at);
            if (comma == std::string::npos) comma = line.size();
            std::string piece = line.substr(at, comma - at);
            at = comma + 1;
            // A piece of nothing but blanks is erased whole, because the search then returns npos.
            piece.erase(0, piece.find_first_not_of(" \t\r\f\v"));
            QV_STD::printMessage("trimmed left: '%s'", piece.c_str());
            float value = 0.0f;
            if (!piece.empty() && QV_STD::stringToDouble(piece.c_str(), &value, false) > 0) {
                if (pastedValues.size() >= kMaxPasteNumbers) {
                    if (!capped) QV_FormattedLog::print("more than {} numbers: the rest is ignored", kMaxPasteNumbers);
                    capped = true;
                    // Leaves the whole parse, not just this line; the numbers found so far are
                    // kept and get pasted.
                    return;
                }
                QV_STD::printMessage("found %f", double(value));
                pastedValues.push_back(value);
            } else {
                QV_STD::printMessage("nothing though...");
            }
        }
    }
}

// Tries the richest format first: a script from the clipboard, then plain text holding a curve,
// then plain numbers. A curve that fails to import falls through to the next attempt. The result
// is also left in pasteKind, which pasteValues reads together with pastedValues, so this must run
// first.
int QV_View_GenericStep::readClipboard() {
    pastedValues.clear();
    pasteKind = kPasteNothing;
    if (std::optional<std::string> script = controlHost().pasteText(QV_Clipboard::kKRM_Script, kMaxPasteText)) {
        if (importCurve(*script)) return pasteKind = kPasteCurve;
        pastedValues.clear();
    }
    std::optional<std::string> text = controlHost().pasteText(QV_Clipboard::kText, kMaxPasteText);
    if (!text) return pasteKind;
    // Both markers of a format have to be present before the text is tried as a curve.
    const bool curveHeader = text->find("// vost Bezier Curve") != std::string::npos &&
                             text->find("// Version 1.0") != std::string::npos;
    const bool fitScript =
        text->find("FitCurve ") != std::string::npos && text->find("MaxPoints") != std::string::npos;
    if (curveHeader || fitScript) {
        if (importCurve(*text)) return pasteKind = kPasteCurve;
        pastedValues.clear();
    }
    // A number list starts with a number; the framework's scanners would look for one further on.
    const size_t start = text->find_first_not_of(" \t\r\n");
    float first = 0.0f;
    if (start == std::string::npos || QV_STD::stringToDouble(text->c_str() + start, &first, false) <= 0)
        return pasteKind;
    QV_STD::printMessage("Float Values!");
    parseNumbers(*text);
    return pasteKind = kPasteNumbers;
}

// Spreads pastedValues over the steps. A curve fills the row and a selection takes values of
// either kind; without a selection a single number goes to the hovered step, and a longer list
// replaces the row and sets the step count.
void QV_View_GenericStep::pasteValues() {
    const int before = numSteps;
    const int c = int(std::min(pastedValues.size(), size_t(kMaxPasteNumbers)));
    // Numbers are percent, so 50 becomes 0.5; curve samples are already in step units.
    const float divisor = pasteKind == kPasteNumbers ? 100.0f : 1.0f;
    const int limit = std::min(numSteps, kMaxSteps);
    if (pasteKind == kPasteCurve && !selectionActive) {
        QV_STD::printMessage("pasting Curve of %d values to %d steps", c, numSteps);
        for (int i = 0; i < c && i < kMaxSteps; ++i) stepValues[i] = std::clamp(pastedValues[size_t(i)], -1.0f, 1.0f);
    } else if (pasteKind != kPasteNothing && selectionActive) {
        // Without values found there is nothing to spread.
        if (c > 0) {
            const int s = int(std::count_if(selected, selected + limit, [](int f) { return f != 0; }));
            // Stretches or thins the values to fit the selection. Four values on four selected
            // steps give a stride of 1.33 and positions 0, 1.33, 2.67 and 4; rounded down and
            // clamped, numbers use values 0, 1, 2 and 3. A lone selected step takes the first
            // value.
            const double stride = s >= 2 ? double(c) / double(s - 1) : 1.0;
            double position = 0.0;
            for (int i = 0; i < limit; ++i) {
                if (!selected[i]) continue;
                const double rounded = pasteKind == kPasteCurve ? std::floor(position + 0.5) : std::floor(position);
                const int index = std::clamp(int(rounded), 0, c - 1);
                stepValues[i] = std::clamp(pastedValues[size_t(index)] / divisor, -1.0f, 1.0f);
                position += stride;
            }
        }
    } else if (pasteKind == kPasteNumbers && c == 1) {
        QV_STD::printMessage("single value %f", double(pastedValues[0]));
        if (hoverStep >= 0 && hoverStep < kMaxSteps)
            stepValues[hoverStep] = std::clamp(pastedValues[0] / divisor, -1.0f, 1.0f);
    } else if (pasteKind == kPasteNumbers) {
        // Starts at the smallest table entry and climbs as values need room. Thirteen values end
        // at 16 steps, and the last three repeat the thirteenth value.
        numSteps = 2;
        int tableIndex = 0;
        const int taken = std::min(c, kMaxSteps);
        for (int i = 0; i < taken; ++i) {
            while (i >= numSteps && tableIndex + 1 < kStepCounts) numSteps = stepCountTable[++tableIndex];
            stepValues[i] = std::clamp(pastedValues[size_t(i)] / divisor, -1.0f, 1.0f);
        }
        const float last = taken > 0 ? stepValues[taken - 1] : 0.0f;
        for (int i = taken; i < numSteps; ++i) stepValues[i] = last;
    }
    // Undo entries are made before any parameter is set below, while the parameters have not yet
    // received the paste.
    addStepsUndo();
    if (getParamInfo(kNumStepsPort)) pushParameterUndo(kNumStepsPort);
    sendSteps();
    if (numSteps != before && getParamInfo(kNumStepsPort)) {
        float value = float(numSteps);
        // An indexed parameter gets the table position instead of the count, so 16 steps are sent
        // as 11.
        if (numStepsIsIndex) value = float(stepCountIndex(numSteps));
        if (numStepsIsIndex ? value >= 0.0f : numSteps <= 127) ParameterValueSet(kNumStepsPort, &value);
    }
    redraw();
}
