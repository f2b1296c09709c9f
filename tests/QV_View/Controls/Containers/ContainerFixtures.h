#pragma once
// What the container tests share: an editor that keeps menus and preferences, an animation clock the test moves
// by hand, plain child controls, and a control that records the broadcasts it hears.
#include <chrono>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace ContainerFixtures {

using ControlFixtures::TableControl;

struct ContainerEditor : MenuPicking::PickingEditor {
    ContainerEditor() : PickingEditor({0, 0, 800, 600}) {
        animations()->setNow([this] { return QV::Animation::Clock::time_point(std::chrono::milliseconds(nowMs)); });
    }
    QV::Animation::Manager* animations() { return host.getAnimationManager(); }
    // Moves the clock on and runs one animation tick.
    void advance(int64_t ms) {
        nowMs += ms;
        animations()->update();
    }
    // A plain visible child of the parent.
    TableControl* box(QV_ViewControl* parent, const QV_Rect& bounds, const char* name = nullptr,
                      uint32_t mask = QV_ViewControl::kAllLayers) {
        auto* child = new TableControl(&host, bounds);
        if (name) child->setName(name);
        parent->addControl(child, mask, false);
        child->setBounds(bounds);
        child->setVisible(true, QV_ViewControl::kAllLayers, false);
        return child;
    }
    int64_t nowMs = 1000;
};

struct HeardMessage {
    uint32_t type;
    int32_t argument;
    std::string text;
};

class MessageRecorder : public TableControl {
public:
    MessageRecorder(QV_ViewMan* host, uint32_t type) : TableControl(host, {0, 0, 1, 1}), type_(type) {}
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == type_) heard.push_back({type, argument, data ? static_cast<const char*>(data) : ""});
        TableControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<HeardMessage> heard;

private:
    uint32_t type_;
};

}  // namespace ContainerFixtures
