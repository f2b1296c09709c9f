#pragma once
// The overlay of MIDI-learn mode ("MidiLearnPane"; the editor script must give it that name, because the editor
// and the engine's preference store find it by name). While shown it dims the editor, lets every learnable control
// draw its learn marker and turns clicks into learn commands: a click arms learning for the control's parameter, a
// double click removes its assignment, a click elsewhere cancels. Layer selectors that work through MIDI learn and
// racks still take their clicks, so every page stays reachable. The learn-control list and the forward target are
// not owned; a control's destruction notice takes it off both.
#include <cstdint>
#include <memory>
#include <vector>

#include "QV_View/Controls/Panes/QV_View_Pane.h"

class QV_Context;

class QV_View_MidiLearnPane : public QV_View_Pane {
public:
    static constexpr int32_t kZLayer = 30;
    static constexpr int kPollTicks = 25;
    static constexpr int kInteractionTicks = 30;
    static constexpr int kAssignMessageTicks = 5;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_MidiLearnPane(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_MidiLearnPane() override;

    // Where the tick counter of the next panes starts (0 to 49, drawn from this seed on).
    static void seedTickStart(uint32_t seed);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void receiveCom(const char* subject, const char* payload) override;
    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return "MidiLearnPane"; }
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;

    virtual void setClickThrough(bool on) { clickThrough = on; }
    virtual bool getClickThrough() const { return clickThrough; }

    // The controls the overlay serves, found again from the tree with click-through on.
    void collectLearnControls();
    const std::vector<QV_ViewControl*>& getLearnControls() const { return learnControls; }

    int32_t lastAssignCount = -1;
    int32_t tickCounter = 0;
    int32_t refreshTicks = 0;
    uint8_t suspendedPanes[3] = {};
    QV_ViewControl* forwardTarget = nullptr;
    float clickThroughAlpha = 0.5f;
    bool imagesStale = true;
    int64_t imageArea = 0;
    float imageAlpha = 0.0f;
    int imageBuilds = 0;  // how often the dimming images were made

private:
    // The control under the point, the overlay itself left out.
    QV_ViewControl* controlBelow(vecT<float> point);
    void rebuildImages();
    void reloadAssignments(int32_t count);

    std::vector<QV_ViewControl*> learnControls;
    std::unique_ptr<QV_Context> maskImage;
    std::unique_ptr<QV_Context> overlayImage;
};
