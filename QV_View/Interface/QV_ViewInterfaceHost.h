#pragma once
// What the editor's door to the engine (the view interface) asks of the editor it serves: whether the editor is
// going away, handing the engine's values and messages to the controls (the view interface cannot see a control's
// class, so a value for a control goes through here), the control that has the keys, MIDI learn and the product's
// named lists; undo steps of engine values go through undoSteps(). The view manager answers it; the control host
// extends it with what controls ask. Main thread only.
#include <cstdint>

#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

class QV_View_Interface;
class QV_ViewControl;

class QV_ViewInterfaceHost : public QV_GuiObjectHost {
public:
    // --- The engine.
    virtual QV_View_Interface* getViewInterface() = 0;
    virtual void resetMidiLearn() = 0;
    // The product's named value list, such as "ModulationMenu"; null when there is none.
    virtual QV_NamedEntryRegistry::Entry* findNamedValueList(const char* listName) = 0;

    // --- The control the keys go to.
    // Whether the user switched keyboard control of the editor on.
    virtual bool isKeyControlOn() = 0;
    // The control the keys go to; null when none has the key focus.
    virtual QV_ViewControl* getMouseControl() const = 0;
    // Gives the control the keys; fromPointer when the pointer chose it (a press or the hover), not the keys.
    virtual void setMouseControl(QV_ViewControl* control, bool fromPointer) = 0;
    virtual bool isMouseControlFromPointer() const = 0;

    // --- Values and messages from the engine.
    // True while the editor is being torn down (the engine's reports then go nowhere).
    virtual bool isBeingDeleted() const = 0;
    // Sends the message to every control of the editor whose flags meet the mask; what the last one answered.
    virtual int sendToControls(uint32_t mask, uint32_t type, int32_t argument, void* data) = 0;
    // A message from the engine's InterCom for the editor's objects by name.
    virtual void receiveCom(const char* subject, const char* payload) = 0;
    virtual void scheduleModulationRefresh(bool force, int32_t parameterId) = 0;
    virtual void setLedValue(float value) = 0;
    virtual void selectPage(const char* name, QV_ViewControl* from) = 0;
    virtual void clearMidiLearnTargets() = 0;
    // The engine's records changed: the editor binds its controls again on the next tick.
    virtual void requestInterfaceResync() = 0;

    // A value of the engine reaches a control bound to it, and a control shows the value hint of its port.
    virtual void deliverParameterValue(QV_ViewControl* control, int port, const void* value) = 0;
    virtual void showPortValueHint(QV_ViewControl* control, int port, void* value) = 0;

protected:
    ~QV_ViewInterfaceHost() = default;
};
