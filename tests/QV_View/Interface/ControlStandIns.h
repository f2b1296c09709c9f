#pragma once
// The script tests' own control type "StandIn": two colour slots, one parameter port "value", one listener port
// "listen", two float attributes "fine" (step 0.001) and "coarse" (step 0.1). It reads and writes its script lines
// through the control base. Installed for the life of a ControlStandIns object.
#include <cstdio>
#include <cstring>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class StandInControl : public QV_ViewControl {
public:
    StandInControl(QV_ControlHost* host, const QV_Rect& bounds, const char* type, int colourSlots, bool hasPort)
        : QV_ViewControl(host, bounds), type_(type) {
        static constexpr int32_t kStyles[] = {0, 1, 2};
        static const QV_PortDescriptor kPorts[] = {{0, "value", 3, kStyles}};
        static const QV_PortDescriptor kListenerPorts[] = {{0, "listen", 3, kStyles}};
        static const SlotName kColourNames[] = {"Background", "Border", "Text", "Extra"};
        initControl(0, hasPort ? 1 : 0, kPorts, hasPort ? 1 : 0, kListenerPorts, colourSlots, kColourNames, 0,
                    nullptr, false);
    }

    const char* getTypeName() const override { return type_; }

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

// Chains the test type "StandIn" into the editor's registrar for the life of the object: a control with one
// parameter port "value" and one listener port "listen", which the script tests bind and link. Every control type of
// the product is the real class. Install before the view manager registers its control types.
class ControlStandIns {
public:
    ControlStandIns() : registrar_(QV_View_ControlsRegistrar::getInstance()) {
        QV_ControlTypeInfo record;
        std::snprintf(record.name, sizeof record.name, "%s", kTypeName);
        record.defaultWidth = 64.0f;
        record.defaultHeight = 12.0f;
        record.create = [](QV_ControlHost* v, const QV_Rect& b) -> QV_ViewControl* {
            return new StandInControl(v, b, kTypeName, 2, true);
        };
        for (const QV_ControlTypeInfo* type = registrar_->firstControlType(); type; type = type->next)
            if (std::strcmp(type->name, kTypeName) == 0) return;
        registrar_->chainControlType(record, 0);
    }
    ~ControlStandIns() { QV_View_ControlsRegistrar::releaseInstance(); }
    ControlStandIns(const ControlStandIns&) = delete;
    ControlStandIns& operator=(const ControlStandIns&) = delete;

    static constexpr const char* kTypeName = "StandIn";

private:
    QV_View_ControlsRegistrar* registrar_;
};
