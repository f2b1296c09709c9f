#pragma once
// Doubles for the control input and edit-mode tree tests: an engine that records host gestures and lists
// modulators, an editor that keeps the names of the undo records it is given, counts closed steps and snaps
// dragged points to a grid, and a registered knob type ("InputKnob") that clones can be made of.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"

namespace InputFixtures {

using namespace ControlFixtures;

class InputEngine : public FakeControlInterface {
public:
    void gesture(int index, bool begin) override { gestures.push_back({index, begin}); }
    // The modulators are the value texts of a source parameter (id 999) of that many values.
    void setModulators(const std::vector<std::string>& names) {
        modulatorNames = names;
        QV_ParameterInfo sources = parameter(999, "Src", "Source", 0, 0, float(names.size()) - 1);
        createModulatorList(&sources);
    }
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        const size_t entry = size_t(value.asFloat());
        const bool listed = index == 999 && entry < modulatorNames.size();
        return QV_ValueString(listed ? modulatorNames[entry] : "", "", kQV_ValueTemplate);
    }
    std::vector<std::pair<int, bool>> gestures;
    std::vector<std::string> modulatorNames;
};

class InputViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    void addUndoObject(QV_UndoObject* step) override {
        steps.push_back(step->getName());
        delete step;
    }
    void closeUndoStep() override {
        ++closedSteps;
        ControlViewMan::closeUndoStep();
    }
    vecT<float> snapPoint(vecT<float> point) override {
        if (grid <= 0) return {0, 0};
        return {std::round(point.x / grid) * grid - point.x, std::round(point.y / grid) * grid - point.y};
    }
    bool performEditMenuCalled = false;
    std::vector<std::string> steps;
    int closedSteps = 0;
    float grid = 0;
};

// A rectangle as four numbers, for comparisons.
inline std::array<float, 4> box(const QV_Rect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

inline const int32_t kKnobStyles[] = {0, 1, 2, 4, 5};

// A knob with one value port (styles 0, 1, 2, 4, 5), two colour slots, a float and a text property, and the value
// names key entry uses when it is given some.
class InputKnob : public TableControl {
public:
    static Tables tables() {
        Tables t;
        t.ports = {port(0, "value", kKnobStyles, 5)};
        t.colours = {"back", "front"};
        return t;
    }
    InputKnob(QV_ControlHost* host, const QV_Rect& bounds) : TableControl(host, bounds, tables()) {}
    const char* getTypeName() const override { return "InputKnob"; }
    int getAttributeNames(QV_View_Property* out) override {
        out[0] = QV_View_Property::floatValue("fine", &fine, 0, 1, 0, 0.001f);
        out[1] = QV_View_Property::text("caption", caption);
        return 2;
    }
    const std::vector<std::string>* getValueNames(int) override { return names.empty() ? nullptr : &names; }
    bool mouseDown(vecT<float>, uint32_t) override {
        ++downs;
        return takesClick;
    }
    void timer() override {
        ++ticks;
        if (onTimer) onTimer();
    }
    bool performEditMenu(vecT<float>, bool open) override {
        editMenuOpened = open;
        return true;
    }
    void inspect(InspectKind kind, QV_ViewControl* inspected, int index) override {
        inspected_.push_back({int(kind), index});
        (void)inspected;
    }
    void setTakesWheel(bool on) { takesWheel_ = on; }
    void enableTimer(bool on) { setTimerEnabled(on); }

    float fine = 0;
    char caption[16] = {};
    std::vector<std::string> names;
    bool takesClick = true;
    bool editMenuOpened = false;
    int downs = 0;
    int ticks = 0;
    std::function<void()> onTimer;
    std::vector<std::pair<int, int>> inspected_;
};

inline QV_ViewControl* createInputKnob(QV_ControlHost* host, const QV_Rect& bounds) {
    return new InputKnob(host, bounds);
}

// An editor whose registry knows "InputKnob"; its root stays in edit mode unless asked.
struct InputEditor {
    InputEngine engine;
    InputViewMan host{&engine};
    QV_ViewControl* root = nullptr;

    InputEditor() {
        QV_ControlTypeInfo record;
        std::strcpy(record.name, "InputKnob");
        record.defaultWidth = 40;
        record.defaultHeight = 40;
        record.create = &createInputKnob;
        if (QV_View_ControlsRegistrar* registrar = host.getControlsRegistrar())
            if (!registrar->findControlTypeInfo("InputKnob")) registrar->chainControlType(record, 0);
        root = new TableControl(&host, {0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        host.setEditRoot(root);
    }
    InputKnob* knob(const QV_Rect& bounds, QV_ViewControl* parent = nullptr, bool editMode = false) {
        auto* control = new InputKnob(&host, bounds);
        (parent ? parent : root)->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(editMode);
        return control;
    }
    // A parameter of a linear curve in the module, bound to the control's first port.
    QV_ParameterInfo* bind(QV_ViewControl* control, int32_t id, int32_t style, float minimum, float maximum,
                           float value, uint32_t flags = 0, const char* module = "Osc", const char* name = nullptr) {
        std::string shortName = name ? name : "P" + std::to_string(id);
        QV_ParameterInfo info = parameter(id, shortName.c_str(), shortName.c_str(), style, minimum, maximum, 0.5f);
        info.flags = flags;
        QV_ParameterInfo* stored = engine.add(module, info);
        engine.values[id] = value;
        control->connectParameterPort(0, stored);
        return stored;
    }
    float lastSent() const { return engine.sent.empty() ? -12345.0f : engine.sent.back().second; }
};

}  // namespace InputFixtures
