#pragma once
// A translator the patch reader uses for patches written by another product; found by that product's name.

class QV_PresetAdapter {
public:
    virtual ~QV_PresetAdapter() = default;
    // Overrides return the product name (NUL-terminated) whose patches they translate.
    virtual const char* getProductName() const = 0;
};
