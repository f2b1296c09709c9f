#pragma once
// A row of faders in one control ("FaderBox16"), each bound to its own parameter: a drag across the box sets
// every fader the pointer passes over to the pointer's height, and a further parameter highlights one fader.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_FaderBox : public QV_ViewControl {
public:
    static constexpr int kMaxFaders = 16;
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2, kHiliteColour = 3 };
    enum Graphic : int { kBackgroundGraphic = 0, kValueGraphic = 1, kHandleGraphic = 2 };
    static constexpr int32_t kEditCode = 5;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_FaderBox(QV_ControlHost* host, const QV_Rect& bounds, int faders = kMaxFaders);

    const char* getTypeName() const override { return "FaderBox16"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // Cell k's rectangle; the 1-pixel gaps between cells belong to none.
    QV_Rect cell(int k) const;
    // The fader whose hit zone holds the point; -1 in a gap or outside.
    int faderAt(vecT<float> point) const;

    int count = kMaxFaders;
    float min[kMaxFaders] = {};
    float max[kMaxFaders] = {};
    float defaultValue[kMaxFaders] = {};
    float value[kMaxFaders] = {};
    float scratch = 0.0f;
    bool vertical = true;
    int highlighted = -1;
};
