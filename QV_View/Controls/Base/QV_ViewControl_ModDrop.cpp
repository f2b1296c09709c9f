// Modulation sources dropped on controls: which ports take a source, and selecting it on a source selector.
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Decides whether a modulation source may land on a control and writes the selection when it lands
// on a source selector. The drop kind splits the work: selector drops look for ports flagged
// k_modSource, target drops for k_assignable ports. Both first turn the source into an index, then
// take the first port in order whose flags and allowed-source mask fit. The queries change
// nothing; assignModSource records an undo step and then sets the parameter through the engine.
constexpr int kDropOnSelector = 0;
constexpr int kDropOnTarget = 1;

// A parameter without the restriction takes every source; the mask holds 128 sources.
bool allowsModSource(const QV_ParameterInfo& parameter, int source) {
    if (!parameter.hasAllowedValues) return true;
    // Each mask word covers 32 sources: source 37 is bit 5 of word 1. The index must not be
    // negative, which the callers check before they ask.
    return source < 128 && ((parameter.allowedValues[source / 32] >> (source % 32)) & 1u) != 0;
}

}  // namespace

int QV_ViewControl::findModSourceIndex(const char* sourceName, const QV_ModSourceRecord* source) {
    // An index already resolved in the record wins over the name; the engine is searched by name
    // only without one, and -1 stands for an unknown source.
    if (source && source->index >= 0) return source->index;
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    return engine ? engine->findModulatorIndex(sourceName, nullptr) : -1;
}

bool QV_ViewControl::findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    return kind == kDropOnSelector && findModDropParameter(QV_ParamFlag::k_modSource, sourceName, source);
}

bool QV_ViewControl::acceptsModSourceDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    return kind == kDropOnTarget && findModDropParameter(QV_ParamFlag::k_assignable, sourceName, source);
}

QV_ParameterInfo* QV_ViewControl::findModDropParameter(uint32_t flag, const char* sourceName,
                                                       const QV_ModSourceRecord* source) {
    // An unknown source finds nothing.
    const int index = findModSourceIndex(sourceName, source);
    if (index < 0) return nullptr;
    for (int i = 0; i < numPorts_; ++i) {
        QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (parameter && (parameter->flags & flag) != 0 && allowsModSource(*parameter, index)) return parameter;
    }
    return nullptr;
}

void QV_ViewControl::assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    if (kind != kDropOnSelector) return;
    // The index is resolved here again, so the call doesn't depend on an earlier
    // findModTargetForSource.
    const int index = findModSourceIndex(sourceName, source);
    if (index < 0) return;
    for (int i = 0; i < numPorts_; ++i) {
        QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!parameter || !allowsModSource(*parameter, index)) continue;
        if ((parameter->flags & QV_ParamFlag::k_modSource) != 0) {
            // The undo step is made before the engine gets the new index, while the old selection
            // is still in place.
            addParameterUndo("Change Modulation Source", parameter);
            // The engine keeps plain values as floats: the index goes as one.
            const float value = float(index);
            if (QV_View_Interface* engine = host_->getViewInterface())
                engine->view_setParameter(parameter->ParamID, &value);
            return;
        }
        // An assignable port met before any selector ends the walk with a message, as this base
        // method has no way to make the assignment.
        if ((parameter->flags & QV_ParamFlag::k_assignable) != 0) {
            QV_STD::printMessage("%s doesn't know how to actually handle %s", name_, sourceName ? sourceName : "");
            return;
        }
    }
}

QV_ParameterInfo* QV_ViewControl::getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    if (kind != kDropOnTarget) return nullptr;
    // Asked without any source (a beam that only asks where it may land): any target port counts.
    if (!sourceName && !source) {
        for (int i = 0; i < numPorts_; ++i) {
            QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
            if (parameter && (parameter->flags & QV_ParamFlag::k_assignable) != 0) return parameter;
        }
        return nullptr;
    }
    // With a name or a record given, the port's allowed-source mask counts too, unlike in the
    // sourceless search above.
    return findModDropParameter(QV_ParamFlag::k_assignable, sourceName, source);
}

void QV_ViewControl::addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) {
    if (host_) host_->undoSteps().addUndoObject(new QV_ViewControl_ParameterUndo(host_, stepName, parameter, this));
}
