#pragma once
// A small strip beside a knob ("KnobModCompanion") that shows and edits the modulation the knob's parameter X
// carries by itself through the module's parameters "X Source" and "X Depth": a depth knob bound to both and a
// display of the source. While a source is selected it draws a ring around the target knob whose size follows the
// depth. The target knob is not owned: its destruction notice clears it, and the companion takes its ring with it
// when it goes. Main thread only.
#include <cstdint>
#include <cstdio>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"

class QV_View_Display;

namespace QV_View_KnobModCompanion {

class Control : public QV_ViewControl {
public:
    static constexpr int kAttachKnobCommand = 16;
    static constexpr int32_t kConnectParameterItem = 0x10005;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    Control(QV_ControlHost* host, const QV_Rect& bounds);
    ~Control() override;

    const char* getTypeName() const override { return "KnobModCompanion"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    void connectPorts(QV_View_Knob* depthKnob, QV_View_Display* display);
    void createSubViews();
    void installDrawProc();
    // The first child knob and display; null when there is none.
    QV_View_Knob* depthKnob() const;
    QV_View_Display* sourceDisplay() const;
    // The ring the target knob draws: depth from the depth knob, colours from the slots.
    void drawRing(QV_View_Knob* knob, QV_Context* context);

    QV_View_Knob* targetKnob = nullptr;
    QV_View_Knob::ModRing ring;

private:
    void setTarget(QV_View_Knob* knob);
};

}  // namespace QV_View_KnobModCompanion
