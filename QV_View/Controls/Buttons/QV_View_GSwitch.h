#pragma once
// The small button of the editor's frame that opens the appearance menu: the editor themes, making the loaded
// theme the default, the editor size from 50 % to 180 %, text antialiasing and the graphics gamma. It binds
// itself to the instance's theme-file and size parameters.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_GSwitch : public QV_ViewControl {
public:
    static constexpr int kSizeCount = 14;
    // Menu codes: the type in the low 16 bits, the entry in the high ones.
    static constexpr int kSizeType = 5;
    static constexpr int kThemeType = 27;
    static constexpr int kMakeDefaultEntry = 999;
    static constexpr int kAntialiasingCode = 35;
    static constexpr int kGammaType = 36;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_GSwitch(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "GSwitch"; }
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
};
