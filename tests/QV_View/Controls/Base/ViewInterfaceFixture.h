/*
 * Turns calls made on the editor into lists and counters that a test reads afterwards. The
 * interface is built and its modules published first, since the manager takes it in its
 * constructor; a test then sets the root control itself if it needs one. Broadcasts sent to the
 * manager and those sent to a Root control land in the same list, in call order.
 */
#pragma once
// The view interface's doubles (ViewInterfaceDoubles.h) with a view manager that keeps what the view interface asks
// of it. For the view interface's own tests.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_UndoObject.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceDoubles.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace ViewInterfaceFixture {

// Keeps what the interface and the undo records ask of the editor.
class RecordingViewMan : public ControlFixtures::ControlViewMan {
public:
    struct Broadcast {
        uint32_t mask;
        uint32_t type;
        int32_t argument;
        std::string text;
    };
    // Receives the root control's broadcasts.
    class Root : public QV_ViewControl {
    public:
        Root(QV_ViewMan* host, RecordingViewMan& owner) : QV_ViewControl(host, {0, 0, 100, 100}), owner_(owner) {}
        // A null data pointer is kept as an empty string; any other must point to terminated text,
        // since it is read as a C string.
        int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) override {
            owner_.broadcasts.push_back({mask, type, argument, data ? static_cast<const char*>(data) : ""});
            return 0;
        }

    private:
        RecordingViewMan& owner_;
    };

    explicit RecordingViewMan(QV_View_Interface* viewInterface) : ControlViewMan(viewInterface) {}
    // The undo records go first, while the control tree still exists. The manager owns root, so it
    // must come from new or stay null.
    ~RecordingViewMan() override {
        steps.clear();
        delete root;
    }

    // Takes ownership of the record, so the same pointer must not be added twice.
    void addUndoObject(QV_UndoObject* record) override { steps.emplace_back(record); }
    void requestControlRefresh() override { ++controlRefreshes; }
    void scheduleModulationRefresh(bool, int32_t parameterId) override { modulationRefreshes.push_back(parameterId); }
    void setLedValue(float value) override { leds.push_back(value); }
    void selectPage(const char* name, QV_ViewControl*) override { pages.emplace_back(name); }
    void receiveCom(const char* subject, const char* payload) override {
        received.push_back(std::string(subject) + "|" + payload);
    }
    QV_Object* getRootControl() override { return root; }
    int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) override {
        broadcasts.push_back({mask, type, argument, data ? static_cast<const char*>(data) : ""});
        return 0;
    }

    QV_ViewControl* root = nullptr;
    std::vector<std::unique_ptr<QV_UndoObject>> steps;
    int controlRefreshes = 0;
    std::vector<int32_t> modulationRefreshes;
    std::vector<float> leds;
    std::vector<std::string> pages;
    std::vector<std::string> received;
    std::vector<Broadcast> broadcasts;
};

}  // namespace ViewInterfaceFixture
