#pragma once
// The "SplineWave" control: one curve of an ordered-spline container drawn over a plot area, with a disc at every
// point and handle lines and rings on free cubic records. Clicks select points, drags move the first point's
// height, single handles or the whole selection (points may pass their neighbours or vanish into the curve's
// ends), and the context menu deletes the selected points. The curve lives only in the control: its two ports are
// declared for scripts but nothing reads them, and no value, undo step or gesture leaves the control.
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/WaveEditors/QV_SplineContainer.h"

namespace QV_Menu {
class Menu;
}

class QV_SplineWaveEditor : public QV_ViewControl {
public:
    using SplineSegment = OrderedSpline::SplineSegment;
    using SplineContainer = OrderedSpline::SplineContainer;
    enum DragMode : int { kNoDrag = 0, kFirstPoint = 1, kEndPoint = 2, kFirstHandle = 3, kSecondHandle = 4 };

    QV_SplineWaveEditor(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "SplineWave"; }
    void doubleClick(vecT<float>, uint32_t) override {}
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float>, uint32_t) override {}
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return false; }
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    void draw(QV_Context* context) override;
    // The edit-mode menu is the base's: the control's name first, then the base's entries.

    // The hit test: the drag mode a press at the point starts (dragSegment names the record).
    int getNextDraggingMode(vecT<float> point);
    void deleteSelectedPoints();
    bool performContextMenu(vecT<float> point, uint32_t modifiers);
    // The context menu's entries as they are now.
    void buildContextMenu(QV_Menu::Menu& menu);
    // Moves every selected point of the current curve by (dx, dy) in curve units, re-ordering points that pass
    // their neighbours; the curve's length and its end points' x never change.
    void moveSelectedPoints(float dx, float dy);
    void drawCurve(QV_Context* context, int curve);
    void drawPoints(QV_Context* context, int curve);

    // Plot geometry: the plot area and the mapping between curve units and screen points.
    QV_Rect plotArea() const;
    vecT<float> toScreen(float x, float y) const;
    vecT<float> toCurve(vecT<float> point) const;

    SplineSegment templateSegment;
    SplineContainer curves;
    float lineWidth = 3.0f;
    float dotRadius = 4.0f;
    float bottomMargin = 20.0f;
    float viewStart = 0.0f;
    float viewEnd = 1.0f;
    int currentCurve = 0;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    SplineContainer dragStartCopy;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    int dragMode = kNoDrag;
    int dragSegment = -1;

    void selectOnPress(uint32_t modifiers);
    void logSolveSelfTest() const;
    SplineSegment toScreen(const SplineSegment& record) const;
    // Whether the record lies entirely left or right of the plot on screen.
    bool isCulled(const SplineSegment& screen) const;
    // Point-moving passes.
    void moveRight(int first, int count, float length, float dx, float dy);
    void moveLeft(int first, int count, float dx, float dy);
    void moveLastPointVertically(SplineSegment& last, float dy);

    std::vector<vecT<float>> polyline_;  // drawCurve's points, sized from the plot
};
