#pragma once
// The function tool the controllers register: one callable over a curve, an optional applicability condition and
// a key binding, run on the whole curve, on the point under the mouse or once per run of selected points.
#include <cstdint>
#include <functional>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_FunctionTool.h"

class UNO_Function_Tool : public iUNO_FunctionTool {
public:
    using Function = std::function<void(UnoSpline::Array*)>;
    using Condition = std::function<bool(UnoSpline::Array*)>;

    // Which points the function sees when the tool runs from the palette or a menu.
    enum Mode : int {
        WholeCurve = 0,    // the curve as it is, once
        OnPoint = 1,       // the point under the mouse alone when it is not selected, else the selection
        PerSelectedRun = 2 // each run of selected points in turn, the point range narrowed to it
    };

    UNO_Function_Tool(int mode, Function function, Condition condition);
    UNO_Function_Tool(int mode, Function function, int shortcutCharacter, int shortcutModifiers);
    UNO_Function_Tool(int mode, Function function, Condition condition, int shortcutCharacter, int shortcutModifiers);

    // Runs the function by the mode, then sorts the curve and forgets the point indexes; the position is not used.
    bool mouseDown(vecT<float> position) override;
    bool isApplicable(vecT<float> position) override;
    void setPointIndex(int index) override;
    void setSegment(int first, int second, float t) override;

    void callFunction() override;
    bool callCondition() override;

    // Whether a key press with these modifier bits (QV_Keys) is this tool's shortcut; modifiers must match exactly.
    bool matchesKey(int character, uint32_t modifiers) const {
        return shortcutCharacter != 0 && character == shortcutCharacter && modifiers == uint32_t(shortcutModifiers);
    }
    int getMode() const { return mode; }
    int getShortcutCharacter() const { return shortcutCharacter; }
    int getShortcutModifiers() const { return shortcutModifiers; }
    int getPointIndex() const { return pointIndex; }
    int getSecondIndex() const { return secondIndex; }

private:
    void runOnPoint();
    void runPerSelectedRun();

    int pointIndex = -1;
    int secondIndex = -1;
    int mode = WholeCurve;
    int shortcutCharacter = 0;  // 0: no shortcut
    int shortcutModifiers = 0;
    Function function;
    Condition condition;
};
