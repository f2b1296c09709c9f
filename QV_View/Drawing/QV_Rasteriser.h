#pragma once
// The software rasteriser behind QV_Context fills: exact anti-aliased coverage by signed-area cells per pixel row,
// non-zero winding with summed coverage, source-over writes of a plain colour or a vertical gradient.

#include <cstdint>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;

struct QV_RasterCell {
    int32_t x;
    float value;
};

// A run of one row's pixels at one coverage.
struct QV_RasterSpan {
    int32_t from;
    int32_t to;
    float coverage;
};

// One edge of the polygon: indices into its point list, keyed by the sum of the end points' x. Indices are 32-bit
// so that polygons of any length are safe.
struct QV_RasterEdge {
    float key;
    int32_t first;
    int32_t second;
};

// An upright edge: every row's piece lies in the same column at the same mean x, only its height changes. A row
// crossed from top to bottom has height 1, so its two cell values are the same in every such row.
struct QV_RasterUprightEdge {
    float top, bottom, direction, column, meanX, fullLeft, fullRight;
    int32_t x, rowBegin, rowEnd;
    bool leftOfClip;
};

// A colour as bytes, and its premultiplied source at each coverage, worked out on first use: a fill's edge pixels
// come in many coverages, most of them more than once, and the next fills often have the same colour.
struct QV_RasterColour {
    uint8_t bytes[4];
    uint32_t packed;
    uint64_t ready[4];
    uint32_t sources[256];  // valid where ready has the bit
};

// Per context, created by its first fill; every list keeps its capacity between fills.
struct QV_RasteriserState {
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clip box in pixels, x1 and y1 exclusive
    int32_t fillKind = 0;                    // 0 plain colour, 1 gradient
    QV_Colour* colour = nullptr;
    int32_t gradientAbsolute = 0;  // 0: the gradient line is in units of the polygon's bounding box
    float gradientLine[4] = {};
    int32_t filledPixels = 0;
    std::vector<QV_RasterEdge> edges;
    std::vector<std::vector<QV_RasterCell>> rows;
    QV_Rect box;
    float gradientPoints[4] = {};
    // The colour of the row being written when the fill is a gradient (owned by the context).
    QV_Colour* rowColour = nullptr;
    // The device points of the fill being drawn, reused by every fill.
    std::vector<vecT<float>> devicePoints;
    // A fill of upright edges only builds the rows where an edge begins, ends or covers part of the row; the other
    // rows repeat the spans of the row above.
    std::vector<QV_RasterUprightEdge> uprightEdges;
    std::vector<QV_RasterCell> uprightCells;
    std::vector<QV_RasterSpan> uprightSpans;
    std::vector<int32_t> rowChanges;
    // The plain colour of the last fill, with the sources it has worked out so far.
    QV_RasterColour plainColour{};
    // A thin stroke's coverage over the clip box, one byte per pixel and all zero between strokes, with the first
    // and last column of each row that the stroke touched (first past last between strokes).
    std::vector<uint8_t> strokeMask;
    std::vector<int32_t> strokeRowSpans;
    // The same for the sum of the pieces of a stroke that turns back on itself, kept the same way.
    std::vector<uint8_t> strokeSumMask;
    std::vector<int32_t> strokeSumRowSpans;
    // The upright runs of a thin stroke whose rows repeat one another (the body of an upright bar), kept back to be
    // written row by row: their bytes from column `from`, the last column of their rows' spans, and their rows.
    struct StrokeRun {
        int32_t from, last, top, bottom;
        uint8_t bytes[16];
    };
    std::vector<StrokeRun> strokeRuns;
    std::vector<int32_t> strokeRunOrder;
    // The runs that cover one row gathered over the clip box's columns, with sixteen spare bytes; all zero between
    // strokes.
    std::vector<uint8_t> strokeRunRow;
    // One pixel column of a curve's area over its chord: each row's share of its pixel, and the steps that every
    // row below a line gains.
    std::vector<float> columnShares;
    std::vector<float> columnSteps;
    // The coverage of a block of such columns, row by row, before it is written.
    std::vector<float> columnCoverage;
};

namespace QV_Rasteriser {

// Fills the polygon (device pixels, sub-paths separated by the separator point, each closed implicitly) into the
// state's pixels within its clip box. Fewer than three points draw nothing.
void fillPolygon(QV_RasteriserState& state, const std::vector<vecT<float>>& points);

// Makes the colour's bytes those of `colour`, keeping the sources worked out when they are the same.
void useColour(QV_RasterColour& raster, const QV_Colour& colour);
// The premultiplied source of the colour at m / 255 of its alpha times coverage, worked out on first use.
uint32_t sourceAt(QV_RasterColour& raster, uint32_t m);

}  // namespace QV_Rasteriser
