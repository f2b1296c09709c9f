#pragma once
// A display fed by the engine ("Meter"): a value as a frame of a graphic, a bar and a handle, or as one lamp of a
// running light; up to eight one-pixel level markers from a multi-meter record; and eight pairs of 16-step levels
// as VU cells. Read-only values are not pushed to controls, so the meter polls on the view timer and redraws only
// when what it shows changes.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

// The record a meter reads by address: eight 8-bit levels (255: no marker; on the "SurroundVU" port two 4-bit
// levels each) and the number of divisions a level counts in.
struct QV_MultiMeterRecord {
    uint8_t levels[8];
    int32_t divisions;
};

class QV_View_Meter : public QV_ViewControl {
public:
    enum Port : int { kValuePort = 0, kMultiMeterPort = 1, kSurroundPort = 2 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2 };
    enum Graphic : int { kBackgroundGraphic = 0, kValueGraphic = 1, kHandleGraphic = 2 };
    static constexpr int32_t kEditCode = 5;
    static constexpr int kSkippedPolls = 4;
    static constexpr uint8_t kNoMarker = 255;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Meter(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Meter"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float>, uint32_t) override { return false; }
    void mouseUp(vecT<float>, uint32_t) override {}
    void timer() override;
    void draw(QV_Context* context) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    uint8_t levels[8] = {};
    int32_t divisions = 0;
    bool vertical = false;
    bool moduleUpdate = false;
    bool dimming = false;
    bool runningLight = false;
    float runningStep = 0.0f;
    float runningRange = 1.0f;

private:
    // Ticks left before an unchanged record is read again.
    int pollCountdown = 0;

    // Reads a record port when its countdown allows; false when the tick must end (a missing record).
    bool pollRecord(int port);
    void pollValue();
    void refreshModule(const QV_ParameterInfo& parameter);
    bool inLamp(float v) const { return v - runningStep >= 0.0f && v - runningStep < runningRange; }
    bool* flagOfItem(int index);
};
