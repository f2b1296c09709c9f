/*
 * Supplies one configurable control class and installs it under five type names, so that scripts
 * can be read and written back without the real controls. The type name, the number of colour
 * slots and whether a port exists are fixed at construction, and the other methods branch on them.
 * A script's values come in through setProperty, connectParameter and setListener, are held in
 * plain fields, and go out again through outputControl and outputProperties. ControlStandIns swaps
 * the create functions in its constructor and swaps them back in its destructor.
 */
#pragma once
// Stand-in control types for the script tests until the control classes exist: "Pane" (a container with four
// colour slots), "Label" (a text and a font size), and "Knob", "Button On-Off" and "Display" (one parameter port
// "value", one listener port "listen", two float attributes "fine" (step 0.001) and "coarse" (step 0.1)). Each
// writes the line forms a real control writes. Installed for the life of a ControlStandIns object.
#include <cstring>
#include <string>

#include "QV_View/QV_Colour.h"
#include "QV_View/QV_ControlTypeRecords.h"
#include "QV_View/QV_ParameterPort.h"
#include "QV_View/QV_ScriptControlLines.h"
#include "QV_View/QV_ViewControl.h"
#include "QV_View/QV_ViewMan.h"
#include "QV_View/QV_View_Interface.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

class StandInControl : public QV_ViewControl {
public:
    StandInControl(QV_ViewMan* viewMan, const QV_Rect& bounds, const char* type, int colourSlots, bool hasPort)
        : QV_ViewControl(viewMan, bounds), type_(type), colourSlots_(colourSlots), hasPort_(hasPort) {
        // A control that listens to this port finds its name through the owner when it writes its
        // listener line, and outputProperties writes no such line for a port without one.
        port_.owner = this;
    }

    const char* getTypeName() const override { return type_; }
    bool isContainer() const override { return std::strcmp(type_, "Pane") == 0; }

    // Fills in descriptors and returns how many, so the caller's array needs room for two. The
    // float descriptors hold the addresses of the fields, which ties them to the life of this
    // control.
    int getAttributeNames(QV_View_Property* out) override {
        if (std::strcmp(type_, "Label") == 0) {
            out[0] = QV_View_Property::text("text", text_);
            out[1] = QV_View_Property::floatValue("fontSize", &fontSize_, 1, 100, 12, 1);
            return 2;
        }
        if (!hasPort_) return 0;
        out[0] = QV_View_Property::floatValue("fine", &fine_, 0, 1, 0, 0.001f);
        out[1] = QV_View_Property::floatValue("coarse", &coarse_, 0, 1, 0, 0.1f);
        return 2;
    }

    // Colours are handled here because they need the slot index and a lookup by name. Other names,
    // apart from "layer", go through the descriptors of getAttributeNames.
    void setProperty(const char* name, int32_t id, const char* value) override {
        if (!name) return;
        if (std::strcmp(name, "colours") == 0) {
            if (id < 0 || id >= colourSlots_) return;
            // A null value and the word "none" both empty the slot, so findColour is only called
            // with a real string.
            const bool none = !value || std::strcmp(value, "none") == 0;
            setColour(none ? nullptr : getViewMan()->findColour(value), id);
            return;
        }
        // Accepted and dropped, so that it does not reach the attribute lookup, where no
        // descriptor has this name.
        if (std::strcmp(name, "layer") == 0) return;
        // Adapter that presents getAttributeNames as a property interface. It lives on the stack
        // and is needed only during the setPropertyFromText call.
        struct Attributes : iView_PropertyInterface {
            QV_ViewControl* control;
            int getProperties(QV_View_Property* out) override { return control->getAttributeNames(out); }
        } attributes;
        attributes.control = this;
        QV_GuiObject::setPropertyFromText(&attributes, name, value);
    }

    int getNumPorts() override { return hasPort_ ? 1 : 0; }
    void connectParameterPort(int port, QV_ParameterInfo* parameter) override {
        if (port == 0 && hasPort_) port_.parameter = parameter;
    }
    // A call that fails the first check leaves the port as it was. A parameter the engine does not
    // find, or a missing engine, leaves the port unbound, and outputControl then writes no
    // parameter line.
    void connectParameter(const char* port, const char* module, const char* parameter,
                          const char* valueString) override {
        if (!hasPort_ || !port || std::strcmp(port, "value") != 0 || !module || !parameter) return;
        QV_View_Interface* engine = getViewMan()->getViewInterface();
        port_.parameter = engine ? engine->findParameter(module, parameter) : nullptr;
        if (!port_.parameter) return;
        module_ = module;
        port_.converter = valueString ? getViewMan()->findValueToString(valueString) : nullptr;
    }
    // Returns the index that setListener expects. For an unknown name or a control without a port
    // it is -1, which setListener ignores.
    int32_t findListenerPort(const char* name) override {
        return hasPort_ && name && std::strcmp(name, "listen") == 0 ? 0 : -1;
    }
    QV_ParameterPort* findPort(const char* name) override {
        return hasPort_ && name && std::strcmp(name, "value") == 0 ? &port_ : nullptr;
    }
    void setListener(int32_t index, QV_ParameterPort* port) override {
        if (index == 0) listenedTo_ = port;
    }

    void outputControl(FILE* file) override {
        QV_ScriptControlLines::writeControlLine(file, this);
        static const char* const kSlotNames[] = {"defaultBackground", "defaultBorder", "defaultText", "defaultExtra"};
        // An empty slot still gets its line, with a null colour name. kSlotNames has four entries,
        // so colourSlots_ must not go above 4.
        for (int i = 0; i < colourSlots_; ++i) {
            const QV_Colour* colour = getColour(i);
            QV_ScriptControlLines::writeSlotLine(file, this, "colours", i, colour ? colour->getName() : nullptr,
                                                 kSlotNames[i]);
        }
        if (port_.parameter)
            QV_ScriptControlLines::writeParameterLine(file, this, "value", module_.c_str(), port_.parameter->shortName,
                                                      port_.converter ? port_.converter->getName().c_str() : nullptr);
    }
    void outputProperties(FILE* file) override {
        // The port name can be fixed as "value" because that is the one name findPort answers to.
        if (listenedTo_ && listenedTo_->owner)
            QV_ScriptControlLines::writeListenerLine(file, this, "listen", listenedTo_->owner->getName(), "value");
        QV_ScriptControlLines::writeAttributeLines(file, this);
    }

    QV_ParameterPort& port() { return port_; }
    const std::string& module() const { return module_; }
    QV_ParameterPort* listenedTo() const { return listenedTo_; }
    const char* text() const { return text_; }
    float fontSize() const { return fontSize_; }
    float fine_ = 0.0f;
    float coarse_ = 0.0f;

private:
    // Kept as a pointer and not copied, so the string must outlive the control. The create
    // functions below pass string literals.
    const char* type_;
    int colourSlots_;
    bool hasPort_;
    QV_ParameterPort port_;
    std::string module_;
    // Belongs to another control and is not owned here. That control must still exist when
    // outputProperties runs.
    QV_ParameterPort* listenedTo_ = nullptr;
    char text_[128] = {};
    float fontSize_ = 12.0f;
};

// Puts the stand-ins' create functions into the type records, and the previous ones back at the end. Install
// before the view manager registers its control types: the registrar copies the records.
class ControlStandIns {
public:
    ControlStandIns() {
        // previous_ uses the same index as kTypes, which is how the destructor pairs each function
        // with its name. Nested installs must end in reverse order, or an older function is put
        // back over a newer one.
        for (size_t i = 0; i < std::size(kTypes); ++i)
            previous_[i] = QV_ControlTypeRecords::setCreateFunction(kTypes[i].name, kTypes[i].create);
    }
    ~ControlStandIns() {
        for (size_t i = 0; i < std::size(kTypes); ++i)
            QV_ControlTypeRecords::setCreateFunction(kTypes[i].name, previous_[i]);
    }
    // A copy would put the previous functions back a second time.
    ControlStandIns(const ControlStandIns&) = delete;
    ControlStandIns& operator=(const ControlStandIns&) = delete;

private:
    struct Type {
        const char* name;
        QV_CreateControlFunction create;
    };
    // Each lambda repeats its type name because a lambda without captures, the kind that converts
    // to a plain function pointer, cannot see the row it stands in. The two names in a row must
    // agree, since isContainer and getAttributeNames compare the second one.
    static constexpr Type kTypes[] = {
        {"Pane", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Pane", 4, false); }},
        {"Label", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Label", 0, false); }},
        {"Knob", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Knob", 2, true); }},
        {"Button On-Off", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Button On-Off", 2, true); }},
        {"Display", [](QV_ViewMan* v, const QV_Rect& b) -> QV_ViewControl* { return new StandInControl(v, b, "Display", 2, true); }},
    };
    QV_CreateControlFunction previous_[std::size(kTypes)] = {};
};
