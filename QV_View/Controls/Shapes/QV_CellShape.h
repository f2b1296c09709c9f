#pragma once
// A self-organising pattern: a 256 x 256 grid of cells that a centre-surround rule (a positive inner disc of
// radius1 cells, a negative ring radius2 cells wide around it) turns into spots or stripes, drawn as grey
// squares. The pattern evolves only while painted: every sixth paint, counted over all cell shapes, updates it.
#include <vector>

#include "QV_View/Graphics/QV_Shape.h"

class QV_CellShape : public QV_Shape {
public:
    static constexpr int kCells = 256;

    // Fills the grid from the process-wide fast generator.
    explicit QV_CellShape(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    // Colours, value and alpha are not used.
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    // The radii and weights are limited to 1..50 on reading.
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;

    // One step of the rule on the whole grid.
    void update();
    // The weight an offset of (column k, row l) has in the neighbourhood: weight1 inside the inner disc,
    // -weight2 in the ring, 0 outside.
    float weightAt(int k, int l) const;
    float getCell(int row, int column) const { return grid_[size_t(row)][size_t(column)]; }
    void setCell(int row, int column, float value) { grid_[size_t(row)][size_t(column)] = value; }
    // Forgets the shared paint count, so that the next paint of any cell shape updates (tests only).
    static void resetSharedCountdown();

    float radius1 = 10.0f;
    float radius2 = 20.0f;
    float weight1 = 1.0f;
    float weight2 = 1.0f;
    float offset = 0.0f;
    float restart = 1.0f;

private:
    void refill();

    std::vector<std::vector<float>> grid_;
    // Work of an update, kept so that updates do not allocate: the grid as it was, per row the running sums of
    // three copies of it side by side (so column ranges may wrap), and each cell's total.
    std::vector<std::vector<float>> before_;
    std::vector<double> rowSums_;
    std::vector<float> totals_;
    const float restartReference_ = 0.0f;
};
