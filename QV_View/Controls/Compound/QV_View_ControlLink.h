#pragma once
// A small control that drives two other controls at once ("ControlLink"): every pointer, wheel and key event that
// reaches it goes to both partners, so one gesture moves two parameters. The first partner may move the other way
// (the "switchProportionalCtrl" attribute, or Command at the press). Over one partner's modulation spot only that
// partner hears the event. MIDI learn and locking on the link cover both partners' parameters. It keeps no value.
// The partners are not owned; a partner's destruction notice clears it.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_ControlLink : public QV_ViewControl {
public:
    static constexpr int kChooseCommand = 16;
    static constexpr int kLockCommand = 33;
    static constexpr int kActiveTicks = 3;
    // The spot test's answers: bit 8 the first partner's spot, bit 0 the second's.
    static constexpr int kSpot1Hit = 256;
    static constexpr int kSpot2Hit = 1;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ControlLink(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "ControlLink"; }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void setParameterValue(int port, const void* value) override {
        (void)port;
        (void)value;
    }
    bool isMidiLearnable() const override { return midiLearnable; }
    bool wantsValueHint() override { return true; }
    bool hasClickAction() const override { return true; }
    void getEditableParameters(std::vector<QV_ParameterInfo*>& out) override;
    void drawMidiLearnState(QV_Context* context) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;

    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
        return true;
    }
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void timer() override;
    void draw(QV_Context* context) override;

    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // The control under the link's centre, the link itself left out.
    virtual QV_ViewControl* findControlBelow();
    // 256 when the first partner's live modulation spot is under the point, else 1 for the second's, else 0.
    int hitLinkedMatrixSpot(vecT<float> point);
    // The partners' port-0 parameters that belong to a knob or a slider, first partner first, ordered by long name.
    int collectMenuParameters(QV_ParameterInfo** out);

    QV_ViewControl* linkedControl1 = nullptr;
    QV_ViewControl* linkedControl2 = nullptr;
    int activeCountdown = 0;
    int menuId1 = 0;
    int menuId2 = 0;
    bool probing = false;
    bool midiLearnable = true;
    bool switchProportionalCtrl = false;
    bool forwardRightClick = false;
    bool spot2Hit = false;
    bool spot1Hit = false;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> pressPoint{};
    vecT<float> lastPoint{};
    bool rightButton = false;
    bool pressed = false;
    bool inverseDrag = false;

    void runSpotTest(vecT<float> point);
    bool reachesPartner1() const { return linkedControl1 && !spot2Hit; }
    bool reachesPartner2() const { return linkedControl2 && !spot1Hit; }
    void setPartnerFromScript(QV_ViewControl** partner, int which, const char* value);
};
