#pragma once
// The spline editor's grids: the lines drawn behind the curve, snapping of dragged positions, and the numbers of
// the info display. Positions are curve positions (x in curve units, y 0 at the bottom, 1 at the top). Grids are
// members of the editor and never deleted through the interface.

#include <cstddef>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

class Abstract_UNO_Grid {
public:
    // Rebuilds the vertical lines for a curve width; minSpacing is the curve-x distance 8 screen pixels span.
    virtual void updateXLines(float minSpacing, float curveWidth) = 0;
    virtual int getNumXLines(float curveWidth) const = 0;
    virtual float getXLine(int index) const = 0;
    virtual void getXLabel(int index, char* text, size_t size) const = 0;
    virtual bool isMajorXLine(int index) const = 0;
    virtual int getNumYLines() const = 0;
    virtual float getYLine(int index) const = 0;
    virtual void getYLabel(int index, char* text, size_t size) const = 0;
    // The position with the requested axes moved onto the nearest line.
    virtual vecT<float> snap(bool snapX, bool snapY, vecT<float> position) const = 0;
    // Display values (gx, gy) of a position; bar (may be null) receives a bar number where the grid has one.
    virtual vecT<float> getReadout(int* bar, vecT<float> position) const = 0;

protected:
    ~Abstract_UNO_Grid() = default;
};

// A regular grid: xDivisions lines per unit of curve width, yDivisions rows between y = 0 and y = 1. Divisions are
// kept at 1 or more, so no line or readout divides by zero.
class UNO_Grid_NormalizedAdjustable : public Abstract_UNO_Grid {
public:
    void updateXLines(float, float) override {}
    int getNumXLines(float curveWidth) const override;
    float getXLine(int index) const override;
    void getXLabel(int index, char* text, size_t size) const override;
    bool isMajorXLine(int index) const override;
    int getNumYLines() const override;
    float getYLine(int index) const override;
    void getYLabel(int index, char* text, size_t size) const override;
    vecT<float> snap(bool snapX, bool snapY, vecT<float> position) const override;
    vecT<float> getReadout(int* bar, vecT<float> position) const override;

    void setXDivisions(int divisions) { xDivisions = divisions < 1 ? 1 : divisions; }
    void setYDivisions(int divisions) { yDivisions = divisions < 1 ? 1 : divisions; }
    int getXDivisions() const { return xDivisions; }
    int getYDivisions() const { return yDivisions; }
    // A cyclic curve (a wave) numbers its lines plainly and reports no bar number.
    void setCyclic(bool isCyclic) { cyclic = isCyclic; }
    bool isCyclic() const { return cyclic; }

protected:
    vecT<float> snapY(vecT<float> position) const;

    int xDivisions = 4;
    int yDivisions = 4;
    bool cyclic = false;
};

// The harmonic grid: vertical lines at log2 of the harmonic numbers 1 to 1024 over a curve width of 1, thinned
// octave by octave where they would crowd. The rows are the regular grid's.
class UNO_Grid_LogarithmicX : public UNO_Grid_NormalizedAdjustable {
public:
    UNO_Grid_LogarithmicX();
    void updateXLines(float minSpacing, float curveWidth) override;
    int getNumXLines(float curveWidth) const override;
    // -1 below the first line, 1000 at or past the end.
    float getXLine(int index) const override;
    void getXLabel(int index, char* text, size_t size) const override;
    bool isMajorXLine(int index) const override;
    vecT<float> snap(bool snapX, bool snapY, vecT<float> position) const override;
    vecT<float> getReadout(int* bar, vecT<float> position) const override;

private:
    bool inLines(int index) const { return index >= 0 && size_t(index) < lines.size(); }

    std::vector<float> lines;  // ascending; storage kept between builds
};
