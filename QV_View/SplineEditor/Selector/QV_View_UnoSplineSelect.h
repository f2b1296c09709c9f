#pragma once
// The curve selector strip: the curve set of one curve module (the oscillator's waves or an envelope's curves)
// as dots on a morph axis from 0 to 100, each hanging a small preview of its curve. The user picks, moves, adds,
// duplicates, pastes, deletes, spreads and reverses curves and jumps the curve-morph parameter to one of them.
// The strip never calls the engine itself: it is bound to the module's descriptor, its curve-position list and
// its curve-morph parameter, and it reads the curves one at a time by rebinding its curve port. Main thread only.
//
// Split by job: QV_View_UnoSplineSelect.cpp (construction, attributes, ports, values, fetching previews, the edit
// menu), QV_UnoSplineSelect_Layout.cpp (preview polylines, layout and animation), QV_UnoSplineSelect_Drawing.cpp,
// QV_UnoSplineSelect_Editing.cpp (mouse, keys and the context menu) and QV_UnoSplineSelect_Curves.cpp (the list
// operations: inserting, deleting, spreading, reversing and the push cascades).
#include <cstdint>
#include <vector>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_UnoSplineSelect : public QV_ViewControl {
public:
    enum Port : int { kDescriptorPort, kPositionsPort, kRenderCurvePort, kCurveMorphPort, kPortCount };
    enum ColourSlot : int {
        kColourBackground,
        kColourBorder,
        kColourLegend,
        kColourSelectLine,
        kColourSelectDot,
        kColourSelectHighlight,
        kColourConnector,
        kColourPreviewBack,
        kColourPreviewLine,
        kColourPreviewHighlight,
        kColourCount
    };
    enum GraphicSlot : int {
        kGraphicBackground,
        kGraphicIndicator,
        kGraphicIndicatorHighlight,
        kGraphicCurveBack,
        kGraphicCurveHighlight,
        kGraphicCurveBackSml,
        kGraphicCurveHighlightSml,
        kGraphicCount
    };
    // Insert kinds of insertCurve.
    enum InsertKind : int { kInsertMorphed = 0, kInsertDuplicate = 1, kInsertEmpty = 2, kInsertPasted = 3 };

    static constexpr int kMaxCurves = 32;
    // Flag bits of a curve-position entry: bit 0 is the list's own active bit, bit 1 marks the selected curve.
    static constexpr int32_t kActive = QV_CurvePosition::kActive;
    static constexpr int32_t kSelected = 0x2;
    // The edit-menu entry that only redraws.
    static constexpr int kRedrawCommand = 16;

    QV_View_UnoSplineSelect(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    // --- Control base.
    const char* getTypeName() const override { return "UnoSplineSelect"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return false; }
    bool mouseEnter(vecT<float>, uint32_t) override { return true; }
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    bool wantsValueHint() override { return true; }
    bool performEditMenu(vecT<float> point, bool open) override;

    // --- Curves and positions.
    // Slots of the active entries, stable-sorted by position (equal positions keep slot order).
    std::vector<int> getSortedActiveCurves() const;
    int countActive() const;
    bool isCurveActive(int slot) const { return slot >= 0 && slot < numCurves && (entries[slot].flags & kActive) != 0; }
    // Selects the slot locally: the flag travels with the next list sent.
    void selectCurve(int slot);
    void clearSelection();
    // The whole list (numCurves entries) to the engine.
    void sendPositions();
    // Info record 0 shows the slot's position.
    void showPosition(int slot);

    // The curve as a polyline in unit coordinates: x from 0 at the first point to 1 at the last, y as the curve's.
    static void buildPreview(const UnoSpline::Array& curve, std::vector<vecT<float>>& out);
    // Selection line, dots and the preview row from the bounds (what every draw starts with).
    void layout();
    void layoutLine();
    void layoutPreviews(const QV_Rect& row);
    // One animation step of the preview rectangles; whether anything moved.
    bool animatePreviews();

    // --- Editing.
    // The slot whose preview (or, for the connector test, whose dot or connector) the point hits; -1 for none.
    int hitPreview(vecT<float> point) const;
    int hitConnector(vecT<float> point) const;
    bool performContextMenu(vecT<float> point, uint32_t modifiers, int hit);
    void insertCurve(int kind, int position);
    // The curve of the slot as the engine holds it (an empty curve when it cannot be read).
    UnoSpline::Array loadCurve(int slot) const;
    // The new curve of the module's kind (0 wave, 1 envelope).
    static UnoSpline::Array defaultCurve(int32_t curveSetKind);
    void deleteCurve(int slot);
    void distributeEvenly();
    void reverseOrder();
    // Moves the curve by delta and every curve it meets by the same amount; sends the list once at the end.
    void moveCurveBy(int slot, float delta);
    // Puts the curve at q (clamped) and every curve it meets one step further on.
    void pushOnDrag(int slot, float q, float step);

    // --- State.
    QV_ModuleDescriptor descriptor;
    int numCurves = kMaxCurves;
    QV_CurvePosition entries[kMaxCurves] = {};
    vecT<float> dots[kMaxCurves] = {};
    std::vector<std::vector<vecT<float>>> previews;
    // A fetched curve's polyline, before it replaces its slot's preview (a buffer kept between fetches).
    std::vector<vecT<float>> fetchedPreview;
    // The curve the preview of slot `takenSlot` was last built from (a preview depends on its curve alone): the
    // same bytes fetched again need no new polyline.
    UnoSpline::Array takenCurve{};
    int takenSlot = -1;
    int needsRefresh[kMaxCurves] = {};
    int refreshCountdown = 0;
    uint64_t lastTimerRun = 0;
    int requestedCurve = -1;
    QV_Rect previewRects[kMaxCurves] = {};
    float targetX[kMaxCurves] = {};
    float targetWidth[kMaxCurves] = {};
    QV_Rect lineBand;
    vecT<float> lineStart{0.0f, 0.0f};
    vecT<float> lineEnd{0.0f, 0.0f};
    std::vector<float> legendX;
    int selectedCurve = -1;
    int frontCurve = 0;
    float savedPositions[kMaxCurves] = {};
    vecT<float> downPoint{0.0f, 0.0f};
    bool pressedOnPreview = false;
    bool enlargeFront = false;

    // --- Attributes.
    float legendHeight = 10.0f;
    float legendFontSize = 8.0f;
    int32_t legendDivisions = 10;
    float selectLineY = 20.0f;
    float selectLineMarginX = 50.0f;
    float selectLineRadius = 2.0f;
    float selectLineWidth = 2.0f;
    int32_t selectLineStyle = 0;
    float curvePointRadius = 4.0f;
    float connectorsHeight = 20.0f;
    float connectorsLineWidth = 2.0f;
    float previewsHeight = 50.0f;
    float maxPreviewsWidth = 100.0f;
    float minPreviewsWidth = 100.0f;
    float frontPreviewScale = 110.0f;
    float previewMarginX = 8.0f;
    float previewMarginY = 8.0f;

private:
    // Binds the curve port to the slot's curve parameter, which delivers its value at once; bound already, the
    // value is read again.
    void fetchPreview(int slot);
    // The fetch of the countdown's end: the first missing preview, else the stale ones, else the selected curve.
    void fetchDuePreviews();
    // The slot's curve parameter; null when the descriptor names none or the engine has none.
    QV_ParameterInfo* findCurveParameter(int slot);
    void markAllStale();
    void takePositions(const void* value);
    void takeCurve(const void* value);
    // "Change Parameter" of port 0 once per open undo step.
    void recordKeyUndo();
    bool forwardKey(int character, uint32_t modifiers);
    // A point on the selection line, as a position 0..100 truncated to a whole number.
    int positionAtX(float x) const;
    void drawLineStyle(QV_Context* context);
    void drawPreviews(QV_Context* context);
    void drawPreview(QV_Context* context, int slot);
    void drawEditAids(QV_Context* context);
    // Sets the colour of the slot, or the fallback when the theme gives none; false for a missing optional colour.
    bool useColour(QV_Context* context, int slot, uint32_t fallback);

    bool formatRefusedLogged_ = false;
    // Each slot's curve parameter once found by name; the descriptor names them, so a new one forgets them all.
    QV_ParameterInfo* curveParameters_[kMaxCurves] = {};
    std::vector<vecT<float>> drawPoints_;
};
