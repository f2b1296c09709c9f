#pragma once
// The control base's doubles (ControlDoubles.h) with a headless view manager that records what controls ask of it
// (invalidations, menu items) and the editor over it.
#include <set>
#include <vector>

#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "tests/QV_View/Input/ControlDoubles.h"

namespace ControlFixtures {

// A full headless editor that keeps what controls ask of it.
class ControlViewMan : public HeadlessViewMan {
public:
    explicit ControlViewMan(QV_View_Interface* viewInterface) : HeadlessViewMan(viewInterface) {}

    void invalidateRect(const QV_Rect& rect) override { invalidated.push_back(rect); }
    bool isRecordingUndo() override { return recording; }
    bool overlaysNeedRedraw(const QV_Rect&) override { return overlayBusy; }
    void updateTimerChain() override { ++timerChainUpdates; }
    QV_IMenuBuilder* getMenuBuilder() override { return &menus; }
    bool hasMidiAssignment(int32_t parameterId) override { return assigned.count(parameterId) != 0; }

    std::vector<QV_Rect> invalidated;
    bool recording = false;
    bool overlayBusy = false;
    int timerChainUpdates = 0;
    MenuRecorder menus;
    std::set<int32_t> assigned;
};

using Editor = BasicEditor<ControlViewMan>;

}  // namespace ControlFixtures
