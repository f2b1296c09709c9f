#pragma once
// Shows the steps of a list parameter as the engine's value names.

#include <cstring>
#include <string>
#include <vector>

#include "Platform/aax/AAX_DisplayDelegates.h"

template <typename T>
class QV_AAX_CStateDisplayDelegate : public AAX_IDisplayDelegate<T> {
public:
    struct ShortenedStrings {
        int32_t maxLength = 0;
        std::vector<AAX_CString> strings;
    };

    // `texts`: `count` zero-terminated names of 32 bytes each, the first one for the value `firstState`.
    QV_AAX_CStateDisplayDelegate(int32_t count, const char (*texts)[32], T firstState) : mFirstState(firstState) {
        for (int32_t i = 0; texts && i < count; ++i) mStateStrings.emplace_back(std::string(texts[i], strnlen(texts[i], 32)));
    }

    QV_AAX_CStateDisplayDelegate* Clone() const override { return new QV_AAX_CStateDisplayDelegate(*this); }

    bool ValueToString(T value, AAX_CString* text) const override {
        const int64_t index = int64_t(value) - int64_t(mFirstState);
        if (index < 0 || index >= int64_t(mStateStrings.size())) return false;
        *text = mStateStrings[size_t(index)];
        return true;
    }
    // Without shortened names the maximum is ignored.
    bool ValueToString(T value, int32_t, AAX_CString* text) const override { return ValueToString(value, text); }
    bool StringToValue(const AAX_CString& text, T* value) const override {
        for (size_t i = 0; i < mStateStrings.size(); ++i) {
            if (mStateStrings[i] == text) {
                *value = T(mFirstState + T(i));
                return true;
            }
        }
        *value = mFirstState;
        return false;
    }

private:
    T mFirstState;
    std::vector<AAX_CString> mStateStrings;
    std::vector<ShortenedStrings> mShortenedStrings;
};
