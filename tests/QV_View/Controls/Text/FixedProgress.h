/*
 * Keeps progress state in public fields that each setter overwrites and the matching getter
 * returns, so a value assigned directly reads back just like one set through the interface.
 */
#pragma once
// A progress source whose state the caller sets directly, for the info display's tests and benchmarks.
#include <string>

#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"

class FixedProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string& text) override { message = text; }
    // Stored as given, without clamping and unrelated to current and total: setting 3 of 10 leaves
    // the fraction unchanged.
    void setFraction(float value) override { percent = value; }
    void setFinished() override { finished = true; }
    void setCurrent(int32_t item) override { current = item; }
    void setTotal(int32_t count) override { total = count; }
    std::string getMessage() const override { return message; }
    float getFraction() const override { return percent; }
    bool isFinished() const override { return finished; }
    int32_t getCurrent() const override { return current; }
    int32_t getTotal() const override { return total; }

    std::string message;
    float percent = 0.0f;
    bool finished = false;
    int32_t current = 0;
    int32_t total = 0;
};
