#pragma once
// A small read-only display of one parameter's current value: as a number with fixed decimals, the parameter's
// own value text, the text of an alternative converter the parameter offers, a time in seconds or milliseconds,
// or as the frame of a graphic chosen by the value. It polls its parameter on the view timer and redraws only
// when the value changed. Main thread only.
#include <cstdint>
#include <string>

#include "QV_View/Controls/Text/QV_FontControl.h"

class QV_View_ValueDisplay : public QV_FontControl {
public:
    enum TextFormat : int32_t { kNone = 0, kGeneric = 1, kAlternative = 2, kSeconds = 3 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ValueDisplay(QV_ControlHost* host, const QV_Rect& bounds);

    // The text the display shows for the parameter's current value; empty without a parameter.
    std::string getValueText();
    // The number in fixed notation with that many decimals, as the formats "None" and "Seconds" write it.
    static std::string formatValue(int32_t format, int decimals, float value);

    const char* getTypeName() const override { return "ValueDisplay"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void outputProperties(FILE* file) override;
    int getAttributeNames(QV_View_Property* out) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* name) override {
        (void)name;
        return true;
    }
    bool isMidiLearnable() const override { return true; }

    float minValue = 0.0f;
    float maxValue = 0.0f;
    float shownValue = 0.0f;
    int32_t decimalPlaces = 0;
    int32_t textFormat = 0;
    int32_t altFormat = 0;
    bool hasAltFormat = false;

private:
    QV_ParameterInfo* boundParameter();
    // The connection's format rules for the parameter (steps 3 to 5 of a connection).
    void applyFormatRules(QV_ParameterInfo* param);
    std::string shownText_;  // a text parameter's text when it was last polled
};
