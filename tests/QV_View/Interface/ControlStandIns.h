#pragma once
// Stand-in control types for the script tests until the control classes exist: "Pane" (a container with four
// colour slots), and "Button On-Off" (two colour slots, one parameter port "value", one listener port "listen",
// two float attributes "fine" (step 0.001) and "coarse" (step 0.1)). They read and write their
// script lines through the control base. Labels and knobs are the real classes. Installed for the life of a
// ControlStandIns object.
#include <cstring>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class StandInControl : public QV_ViewControl {
public:
    StandInControl(QV_ViewMan* viewMan, const QV_Rect& bounds, const char* type, int colourSlots, bool hasPort)
        : QV_ViewControl(viewMan, bounds), type_(type) {
        static constexpr int32_t kStyles[] = {0, 1, 2};
        static const QV_PortDescriptor kPorts[] = {{0, "value", 3, kStyles}};
        static const QV_PortDescriptor kListenerPorts[] = {{0, "listen", 3, kStyles}};
        static const SlotName kColourNames[] = {"Background", "Border", "Text", "Extra"};
        initControl(0, hasPort ? 1 : 0, kPorts, hasPort ? 1 : 0, kListenerPorts, colourSlots, kColourNames, 0,
                    nullptr, false);
    }

    const char* getTypeName() const override { return type_; }
    bool isContainer() const override { return std::strcmp(type_, "Pane") == 0; }

    int getAttributeNames(QV_View_Property* out) override {
        if (getNumPorts() == 0) return 0;
        out[0] = QV_View_Property::floatValue("fine", &fine_, 0, 1, 0, 0.001f);
        out[1] = QV_View_Property::floatValue("coarse", &coarse_, 0, 1, 0, 0.1f);
        return 2;
    }

    void setProperty(const char* name, int32_t id, const char* value) override {
        if (name && std::strcmp(name, "layer") == 0) return;
        QV_ViewControl::setProperty(name, id, value);
    }

    // The real binding; the stand-in remembers the module a binding came from.
    void connectParameter(const char* port, const char* module, const char* parameter,
                          const char* valueString) override {
        QV_ParameterInfo* before = boundParameter();
        QV_ViewControl::connectParameter(port, module, parameter, valueString);
        if (boundParameter() && boundParameter() != before) module_ = module;
    }

    QV_ParameterInfo* boundParameter() { return getNumPorts() > 0 ? getPort(0)->parameter : nullptr; }
    QV_ValueToString::Converter* converter() { return getNumPorts() > 0 ? getPort(0)->converter : nullptr; }
    const std::string& module() const { return module_; }
    QV_ViewControl* listenedTo() const {
        QV_ListenerRecord* record = getNumListenerPorts() > 0 ? getListener(0) : nullptr;
        return record ? record->source : nullptr;
    }
    float fine_ = 0.0f;
    float coarse_ = 0.0f;

private:
    const char* type_;
    std::string module_;
};

// Puts the stand-ins' create functions into the type records, and the previous ones back at the end. Install
// before the view manager registers its control types: the registrar copies the records.
class ControlStandIns {
public:
    ControlStandIns() {
        for (size_t i = 0; i < std::size(kTypes); ++i)
            previous_[i] = QV_ControlTypeRecords::setCreateFunction(kTypes[i].name, kTypes[i].create);
    }
    ~ControlStandIns() {
        for (size_t i = 0; i < std::size(kTypes); ++i)
            QV_ControlTypeRecords::setCreateFunction(kTypes[i].name, previous_[i]);
    }
    ControlStandIns(const ControlStandIns&) = delete;
    ControlStandIns& operator=(const ControlStandIns&) = delete;

private:
    struct Type {
        const char* name;
        QV_CreateControlFunction create;
    };
    static constexpr Type kTypes[] = {
        {"Pane", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Pane", 4, false); }},
        {"Button On-Off", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Button On-Off", 2, true); }},
    };
    QV_CreateControlFunction previous_[std::size(kTypes)] = {};
};
