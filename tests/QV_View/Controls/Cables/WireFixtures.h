#pragma once
// A headless editor with patch cables: an engine double with source selectors of a modulation matrix and the two
// cable text parameters, outputs for three sources, the six cable colours, and a software context for offscreen
// painting. Everything runs through the real view manager, its object registry and its undo history.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WirePaintWorker.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace WireFixtures {

inline const std::vector<std::string> kSources = {"none", "LFO1", "LFO2", "Env1", "Env2", "Velo"};

enum Parameter : int { kSlot1, kSlot2, kSlot3, kSlot4, kSlotFromTwo, kWide, kSequence, kColourMap, kSame1, kSame2 };

struct WireEngine : ViewInterfaceFixture::TableInterface {
    WireEngine() {
        const int matrix = addModule({"MM"}, "Matrix");
        for (const char* name : {"Slot1", "Slot2", "Slot3", "Slot4"}) add(matrix, {name}, 0, 0, 5);
        add(matrix, {"SlotTwo"}, 0, 2, 7);
        add(matrix, {"Wide"}, 0, 0, 30);
        add(matrix, {"WireSeq"}, 1540, 0, 10002, "WireSequence");
        add(matrix, {"WireMap"}, 1540, 0, 2048, "WireColorMap");
        const int b = addModule({"B"}, "B");
        add(b, {"A1"}, 0, 0, 5, "A");
        add(b, {"A2"}, 0, 0, 5, "A");
        publishModules();
        reflect = true;
    }
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        const QV_ParameterInfo& record = records[size_t(index)];
        const int k = int(value.asFloat() - record.minValue + 0.5f);
        const std::string name = k >= 0 && size_t(k) < kSources.size() ? kSources[size_t(k)] : "src" + std::to_string(k);
        return QV_ValueString(name, "", "{value}");
    }
};

class WireViewMan : public HeadlessViewMan {
public:
    explicit WireViewMan(QV_View_Interface* engine) : HeadlessViewMan(engine) {}
    QV_Context* createDrawContext(QV_Rect* size) override {
        if (refuseContexts) return nullptr;
        auto* context = new SoftwareContext;
        if (size) context->setSize(int(size->w), int(size->h));
        return context;
    }
    // A shown menu: the item it opens on, by its text; nothing is chosen.
    int32_t showMenu(int32_t initial) override {
        const QV_MenuItemRecord* record = initial > 0 ? getMenuTable().getRecord(initial) : nullptr;
        openedOn = record && record->text ? record->text : "";
        endMenu();
        return 0;
    }
    std::string openedOn;
    std::vector<QV_Rect> invalidated;
    void invalidateRect(const QV_Rect& rect) override {
        invalidated.push_back(rect);
        HeadlessViewMan::invalidateRect(rect);
    }
    bool refuseContexts = false;
};

// Restores the process-wide cable state every test changes.
struct SharedScope {
    SharedScope() : shared(QV_WireShared::get()), style(QV_WireStyle::current()) {
        QV_WireShared::get() = QV_WireShared{};
        QV_WireShared::get().seeded = true;  // a fixed seed: colours do not depend on the allocator
        QV_WireShared::get().colourSeed = 0;
    }
    ~SharedScope() {
        QV_WireShared::get() = shared;
        QV_WireStyle::current() = style;
    }
    QV_WireShared shared;
    QV_WireStyle::Style style;
};

struct WireEditor {
    WireEditor() : host(&engine) {
        root = new ViewInterfaceFixture::PortControl(&host, "root", {0, 0, 800, 600});
        host.setRootControl(root);
        root->setRegistry(host.getObjectRegistry());
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        const uint32_t colours[6] = {0xE53935FF, 0x43A047FF, 0x1E88E5FF, 0xFDD835FF, 0x8E24AAFF, 0x00ACC1FF};
        for (int i = 0; i < 6; ++i) {
            const std::string name = "WireC" + std::to_string(i + 1);
            host.addColour(new QV_Colour(&host, name.c_str(), colours[i]));
        }
    }
    ~WireEditor() {
        host.setRootControl(nullptr);
        delete root;
    }

    QV_View_WireOut* output(const char* source, float x, float y) {
        auto* out = new QV_View_WireOut(&host, {x, y, 24, 24});
        out->setName(std::string("Wire@") + source);
        add(out);
        return out;
    }
    QV_View_WireIn* input(int parameter, float x, float y, bool boss = false) {
        auto* in = new QV_View_WireIn(&host, {x, y, 24, 24});
        add(in);
        if (parameter >= 0) in->connectParameterPort(0, engine.getParameterInfo(parameter, false));
        if (boss) {
            in->connectParameterPort(1, engine.getParameterInfo(kSequence, false));
            in->connectParameterPort(2, engine.getParameterInfo(kColourMap, false));
        }
        return in;
    }
    void add(QV_ViewControl* control) {
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        // As the editor registers what its script builds, so that the controls hear each other's messages.
        control->setRegistry(host.getObjectRegistry());
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    // The editor was built: every control hears it once.
    void initialize() {
        root->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    // The engine changes a parameter (a preset load, a host): the controls hear the new value.
    void engineSets(int parameter, float value) { engine.view_setParameter(parameter, &value); }
    void engineSetsText(int parameter, const std::string& text) {
        std::vector<char> buffer(engine.texts[size_t(parameter)].size(), 0);
        std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
        engine.view_setParameter(parameter, buffer.data());
    }
    float value(int parameter) const { return engine.values[size_t(parameter)]; }
    std::string text(int parameter) const { return engine.texts[size_t(parameter)].data(); }
    int undoSteps() const { return host.getUndoHistory().countSteps(); }

    WireEngine engine;
    WireViewMan host;
    ViewInterfaceFixture::PortControl* root = nullptr;
};

}  // namespace WireFixtures
