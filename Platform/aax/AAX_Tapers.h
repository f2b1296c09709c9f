/*
 * Converts values both ways between the normalized and the real range. The linear taper scales
 * between its bounds, the state taper adds rounding to whole numbers, and the binary taper splits
 * at one half. Linear and state tapers clamp, so input beyond the range lands on the nearest
 * bound. Clone returns a new object that the caller owns.
 */
#pragma once
// "AAX-lite" taper delegates: how a parameter's normalized value (0 to 1) maps onto its real value.

#include <algorithm>
#include <cmath>
#include <cstdint>

template <typename T>
class AAX_ITaperDelegate {
public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
    virtual T ConstrainRealValue(T value) const = 0;
};

// Linear between min and max; RealPrecision 1 rounds real values to whole numbers, 0 keeps them.
template <typename T, int32_t RealPrecision = 0>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T> {
public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : min_(minimum), max_(maximum) {}
    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    T NormalizedToReal(double normalized) const override {
        // The bounds may run downwards: from 10 to 0, a normalized 0.25 gives 10 - 10 * 0.25 =
        // 7.5.
        double real = double(min_) + (double(max_) - double(min_)) * std::clamp(normalized, 0.0, 1.0);
        // RealPrecision is the number of steps per unit, so 10 would turn 2.34 into 2.3.
        if (RealPrecision > 0) real = std::round(real * RealPrecision) / RealPrecision;
        return ConstrainRealValue(T(real));
    }
    double RealToNormalized(T real) const override {
        // Equal bounds would make the divisor below zero.
        if (max_ == min_) return 0.0;
        return std::clamp((double(ConstrainRealValue(real)) - double(min_)) / (double(max_) - double(min_)), 0.0, 1.0);
    }
    T ConstrainRealValue(T value) const override {
        // std::clamp requires low to be no greater than high, so reversed bounds are sorted first.
        T low = std::min(min_, max_), high = std::max(min_, max_);
        return std::clamp(value, low, high);
    }

private:
    T min_, max_;
};

// Discrete states from min to max, spread evenly over the normalized range.
template <typename T>
class AAX_CStateTaperDelegate : public AAX_CLinearTaperDelegate<T, 1> {
public:
    using AAX_CLinearTaperDelegate<T, 1>::AAX_CLinearTaperDelegate;
    // Without this override, a clone would be a plain linear taper object.
    AAX_CStateTaperDelegate* Clone() const override { return new AAX_CStateTaperDelegate(*this); }
};

template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T> {
public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    // Exactly 0.5 already counts as on.
    T NormalizedToReal(double normalized) const override { return T(normalized >= 0.5); }
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
    T ConstrainRealValue(T value) const override { return value; }
};
