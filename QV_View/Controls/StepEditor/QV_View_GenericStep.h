#pragma once
// The step editor: a row of up to 128 values from -1 to 1 that a module keeps in one binary-data parameter, drawn
// as a staircase, a line or bars with dots, edited by freehand and gesture drawing, dot dragging, Command-drag
// transformations, the wheel, keys, a context menu of shapes and value operations, and copy and paste as text.
// With the wave mode 0 it shows a moving position and value with a fading trail instead.
//
// QV_View_GenericStep.cpp holds ports, binding, timer, attributes and geometry; ...Drawing.cpp the drawing;
// ...Editing.cpp mouse, wheel and keys; ...Operations.cpp the menu, value operations and workbench;
// ...Clipboard.cpp copy and paste.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_Menu {
class Menu;
}

class QV_View_GenericStep : public QV_ViewControl {
public:
    static constexpr int kMaxSteps = 128;
    static constexpr int kMaxBytes = kMaxSteps * 4;
    static constexpr int kStepCounts = 18;
    static constexpr int kMenuType = 5;
    // Clipboard text is untrusted: what is read of it at most.
    static constexpr size_t kMaxPasteText = 1 << 20;
    static constexpr size_t kMaxPasteNumbers = 4096;
    static const int stepCountTable[kStepCounts];
    static constexpr double kPi = 3.14159265358979323846;
    // Colour slots.
    enum ColourSlot : int {
        kBackgroundColour,
        kBorderColour,
        kDotColour,
        kLineColour,
        kTextColour,
        kSelectDotColour,
        kMeterColour,
        kFillColour,
        kSelectStepColour,
        kMeterStepColour,
        kGridLinesColour,
        kBaseLineColour
    };

    enum Port : int {
        kStepsPort,
        kMeterPort,
        kNumStepsPort,
        kStepModePort,
        kWaveModePort,
        kWaveValPort,
        kGridLinesPort,
        kGridSnapPort,
        kUnipolarPort
    };
    enum DrawMode : int { kFreehand, kLine, kLevel, kHalfsine };
    enum ModifierDrawMode : int { kErase, kScale, kShift, kWarp, kFine, kMirror };
    enum DragMode : int { kDragFreehand, kDragGesture, kDragModifier, kDragSelectOn, kDragSelectOff, kDragNone, kDragDot };
    enum PasteKind : int { kPasteNothing, kPasteCurve, kPasteNumbers };

    // Shared by every step editor of the process, GUI thread only.
    static int drawMode;
    static int modifierDrawMode;

    struct Hit {
        int step = 0;
        float value = 0.0f;
        bool nearDot = false;
    };

    QV_View_GenericStep(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_GenericStep() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "GenericStep"; }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void sendParameterValue(int port, void* value) override;
    bool wantsValueHint() override { return true; }
    void timer() override;
    void draw(QV_Context* context) override;

    // Input (QV_View_GenericStep_Editing.cpp).
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;

    // Menu and operations (QV_View_GenericStep_Operations.cpp).
    bool performContextMenu(vecT<float> point, uint32_t flags);
    void buildContextMenu(QV_Menu::Menu& menu);
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    // One command code of the table (values, shapes, modes, selection, step count); false for an unknown code.
    bool runCommand(int code);
    void valueOperation(int code);
    void setGridLines(int lines);
    void toggleSnap(int snap);
    void chooseStepCount(int index);
    void prepareWorkbench();
    void commitWorkbench();

    // Clipboard (QV_View_GenericStep_Clipboard.cpp).
    void copySteps();
    int readClipboard();
    void pasteValues();

    // Shared helpers.
    using QV_ViewControl::hitTest;
    Hit hitTest(float x, float y, bool useBackup);
    float snapValue(float v) const;
    void computeStepWidth();
    float barWidth() const;
    float valueY(float v) const { return area.y + area.h / 2.0f - v * area.h / 2.0f; }
    float zeroY() const { return area.y + std::trunc(area.h) / 2.0f; }
    void showStepValue(int step);
    void sendSteps();
    bool stepsBound() { return getParamInfo(kStepsPort) != nullptr; }
    bool numStepsIndexed() { return numStepsIsIndex && getParamInfo(kNumStepsPort) != nullptr; }
    // The table index of the smallest count not below n; -1 above 128.
    static int stepCountIndex(int n);

    // State, in the order the control is described.
    QV_Rect area{};
    float stepValues[kMaxSteps]{};
    float backupValues[kMaxSteps]{};
    int selected[kMaxSteps]{};
    float workbench[kMaxSteps]{};
    float workbenchSource[kMaxSteps]{};
    int workbenchCount = 0;
    int gridLines = 4;
    int gridSnap = 1;
    bool unipolarEdit = false;
    bool selectionActive = false;
    bool pendingDeselect = true;
    int editFirst = 0, editLast = 0;
    int numSteps = 16;
    bool numStepsIsIndex = false;
    float meterPosition = 0.0f;
    int meterStep = 0;
    int stepMode = 2;
    bool drawn = false;
    float stepWidth = 1.0f;
    int waveMode = 1;
    float wavePhase = 0.0f;
    float waveValue = 0.0f;
    float trailY[8]{};
    float trailX[8]{};
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;
    float faderWidth = 95.0f;
    int32_t pixelAlignment = 0;
    float dotSenseRadius = 5.0f;
    float gridLineWidth = 1.0f;
    float baseLineWidth = 1.0f;
    int idleRedrawTicks = 60;
    int idleTicks = 0;
    std::vector<float> pastedValues;
    int pasteKind = kPasteNothing;

    static const QV_View_Property::NameCell dotShapeNames[3];
    static const QV_View_Property::NameCell alignmentNames[3];

private:
    // Gesture state: a press sets it, the drags until the release work from it.
    int grabbedStep = -1;
    bool pressNearDot = false;
    vecT<float> mousePoint{0.0f, 0.0f};
    int mouseFlags = 0;
    int pressStep = 0;
    int lastStep = 0;
    float lastValue = 0.0f;
    float pressValue = 0.0f;
    int dragMode = kDragFreehand;
    // The step under the pointer (-1: none) and whether it is near that step's dot, which then wears a ring; a paste
    // without a selection lands on that step.
    int hoverStep = -1;
    bool hoverNearDot = false;

    void restoreUnselected();
    void clampAll();
    void freehand(vecT<float> point);
    void gesture(vecT<float> point);
    void modifierDrag(vecT<float> point);
    void dragDot(vecT<float> point, uint32_t modifiers);
    void paintSelection(vecT<float> point);
    void shiftWorkbench(int c, float delta, bool horizontal);
    void warpWorkbench(int c, float e, float f);
    void selectEvery(int k);
    void rotateSelection(bool left);
    void clearSelection();
    void invertSelection();
    void applyShape(int shape);
    void spectralize();
    bool importCurve(const std::string& text);
    void parseNumbers(const std::string& text);
    void addStepsUndo();
    void drawSteps(QV_Context* context);
    void drawStaircaseOrLine(QV_Context* context, bool linear);
    void drawDots(QV_Context* context);
    void drawBars(QV_Context* context);
    void drawHoverRing(QV_Context* context);
    void drawGrid(QV_Context* context);
    void drawWave(QV_Context* context);
    void addStadium(float x0, float x1, float y, float r);
    void applyColours(QV_Context* context, std::initializer_list<int> slots);

    // A "Steps" parameter bigger than the array is sent from this buffer, so the engine never reads past it.
    std::vector<float> sendBuffer_;
    bool oversizeLogged_ = false;
    std::vector<vecT<float>> path_;
};
