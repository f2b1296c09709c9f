#pragma once
// A control that takes its value range from the view it feeds rather than from a parameter (the sliders on the
// graphics lab's adjustment ports).
class QV_ValueRangeTarget {
public:
    virtual void setValueRange(float minimum, float maximum, float defaultValue, float step) = 0;

protected:
    ~QV_ValueRangeTarget() = default;
};
