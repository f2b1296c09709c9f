/*
 * Converts parameter values to display text and back through one interface, with one delegate for
 * numbers and one for two-state values. Each delegate holds all it needs, so a clone works
 * independently of its source.
 */
#pragma once
// "AAX-lite" display delegates: how a parameter's real value becomes the text a host shows, and back.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/aax/AAX_Types.h"

template <typename T>
class AAX_IDisplayDelegate {
public:
    virtual ~AAX_IDisplayDelegate() = default;
    // Returns a new object that the caller owns and must delete.
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual bool ValueToString(T value, AAX_CString* text) const = 0;
    virtual bool ValueToString(T value, int32_t maxLength, AAX_CString* text) const = 0;
    virtual bool StringToValue(const AAX_CString& text, T* value) const = 0;
};

// A number with Precision decimals; SpaceAfter blanks follow it.
template <typename T, uint32_t Precision = 2, uint32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }
    bool ValueToString(T value, AAX_CString* text) const override {
        char buffer[64];
        // The empty string padded to SpaceAfter columns yields the blanks: 1.5 with Precision 2
        // and SpaceAfter 1 becomes "1.50 ". Text beyond 63 characters is cut off.
        std::snprintf(buffer, sizeof buffer, "%.*f%*s", int(Precision), double(value), int(SpaceAfter), "");
        text->Set(buffer);
        return true;
    }
    bool ValueToString(T value, int32_t maxLength, AAX_CString* text) const override {
        ValueToString(value, text);
        // Cuts without rounding, so "12.34" limited to 3 becomes "12."; a negative limit means
        // none.
        if (maxLength >= 0 && text->Length() > uint32_t(maxLength)) text->Set(text->StdString().substr(0, size_t(maxLength)).c_str());
        return true;
    }
    bool StringToValue(const AAX_CString& text, T* value) const override {
        char* end = nullptr;
        double parsed = std::strtod(text.Get(), &end);
        // Fails only when no number leads the text, and then leaves the value alone; what follows
        // a number is ignored, so "1.50 dB" reads as 1.5.
        if (end == text.Get()) return false;
        *value = T(parsed);
        return true;
    }
};

template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
    // Both texts must be non-null, as they are copied into strings.
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : false_(falseText), true_(trueText) {}
    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
    bool ValueToString(T value, AAX_CString* text) const override {
        // Any non-zero value shows the true text, so 0.5 comes back from StringToValue as 1.
        text->Set(value ? true_.c_str() : false_.c_str());
        return true;
    }
    bool ValueToString(T value, int32_t, AAX_CString* text) const override { return ValueToString(value, text); }
    bool StringToValue(const AAX_CString& text, T* value) const override {
        if (text == true_.c_str()) return (*value = T(true), true);
        if (text == false_.c_str()) return (*value = T(false), true);
        return false;
    }

private:
    std::string false_, true_;
};
