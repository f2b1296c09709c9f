#pragma once
// Four rows of eight on/off cells, each row one parameter holding the row's 8-bit mask, with a meter parameter per
// row whose current step lights its cell and fades back. Laid out as four rows of eight ("rows") or as eight
// columns of 2 x 2 blocks ("2x2"); cells are square or circular handles with adjustable size, offset and pinch.
// Four row listener ports let four buttons restrict mouse edits to one row.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_SegmentSelector : public QV_ViewControl {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 8;

    QV_View_SegmentSelector(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "SegmentSelector"; }
    void setParameterValue(int port, const void* value) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }

    // Lights the row buttons after a change of the row selection.
    void validateRowSelect();
    // The cell's rectangle, with the handle's size, offset and pinch when asked.
    QV_Rect getCellRect(int column, int row, bool withHandle);
    // The cell under the point; with followSelection a single selected row stands for the row hit.
    bool hitCell(vecT<float> point, bool followSelection, int* column, int* row);
    void paintCell(QV_Context* context, int column, int row);
    // One fade tick; whether any level changed.
    bool stepFade();
    // The row's mask as the engine gets it.
    void sendRow(int row);

    int cellOn[kRows][kColumns] = {};
    float cellLevel[kRows][kColumns] = {};
    int meterStep[kRows] = {-1, 0, 0, 0};
    bool allRows = true;
    int selectedRow = 0;
    bool paintValue = false;
    bool reflectBusy = false;
    static const QV_View_Property::NameCell layoutNames[3];
    int32_t layout = 1;
    static const QV_View_Property::NameCell handleShapeNames[3];
    int32_t handleShape = 0;
    float handleWidth = 100.0f;
    float handleHeight = 100.0f;
    float handleXOff = 0.0f;
    float handleYOff = 0.0f;
    float pinchX = 0.0f;
    float pinchY = 0.0f;
    float mouseOverInset = 0.5f;
    float valueHigh = 0.7f;
    float valueLow = 0.1f;
    float softFade = 0.1f;

private:
    // The cell under the pointer, framed when drawn (-1: none); while a row is chosen the hover stays on that row.
    int hoverRow = -1;
    int hoverColumn = -1;
    vecT<float> lastMousePoint{0.0f, 0.0f};

    void hoverMove(vecT<float> point);
    void paintAt(vecT<float> point);
    // Whether the cell counts as a left cell of its layout (the pinch moves left and right cells apart).
    bool isLeftCell(int row) const { return layout != 1 || row % 2 == 0; }
};
