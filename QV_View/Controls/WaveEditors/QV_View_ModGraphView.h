#pragma once
// The "ModGraphView" control: a routing graph drawn from one binary parameter, a column of named cells centred in
// the control with arrowed connectors from each cell to the cells it feeds: downwards on the left of the column,
// upwards on the right, each span in a lane of its own. Hovering a cell draws its connectors highlighted on top.
// Display only: it takes no clicks, drags, wheel or double-clicks.
#include <cstdint>

#include "QV_View/Controls/Text/QV_FontControl.h"

// The record the view copies from its parameter (3080 bytes, little-endian).
struct ModGraphCell {
    char name[32];  // up to 31 characters are read, terminated or not
    int32_t id;     // 0..63, names this cell as a target
    int32_t unused;
    uint64_t mask;  // bit n: a connector to the cell whose id is n
};

struct ModGraphRecord {
    static constexpr int kMaxCells = 64;
    int32_t count;  // cells in use
    int32_t unused;
    ModGraphCell cells[kMaxCells];
};
static_assert(sizeof(ModGraphCell) == 48 && sizeof(ModGraphRecord) == 3080, "the engine's record layout");

class QV_View_ModGraphView : public QV_FontControl {
public:
    static constexpr int kRecordSize = int(sizeof(ModGraphRecord));
    static constexpr int kLanes = 15;        // lanes a span may claim
    static constexpr int kSharedLane = 16;   // where spans go when all fifteen are taken

    QV_View_ModGraphView(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return "ModGraphView"; }
    bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float>, uint32_t) override { return false; }
    void mouseUp(vecT<float>, uint32_t) override {}
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return false; }
    bool mouseEnter(vecT<float>, uint32_t) override { return true; }
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    void timer() override;
    void draw(QV_Context* context) override;

    // Geometry of the column: cells in use (0..64), its left edge, the top of cell i; the cell under the point
    // (-1: none).
    int cellCount() const;
    float columnLeft() const;
    float cellTop(int index) const;
    int cellAt(vecT<float> point) const;

    ModGraphRecord record{};
    float cellHeight = 20.0f;
    float cellWidth = 120.0f;
    float cellBorder = 2.0f;
    float cellDistance = 10.0f;
    float lineWidth = 2.0f;
    float lineDistance = 15.0f;

private:
    // The cell under the pointer (-1: none); its connectors are drawn last, in the highlight colour.
    int hoveredCell = -1;

    struct Connections;
    void drawCells(QV_Context* context);
    void drawDown(QV_Context* context, const Connections& c, int k, bool hovered);
    void drawUp(QV_Context* context, const Connections& c, int k, bool hovered);
    void setArrowColour(QV_Context* context, int slot, bool hovered);

    int wrongTypeCount_ = 0;
};
