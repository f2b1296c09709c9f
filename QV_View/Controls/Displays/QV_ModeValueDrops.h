#pragma once
// What controls that choose one value of an integer parameter by name (value displays, direction pads) share:
// the value a dropped modulation source or parameter selects, setting another parameter named by a menu entry,
// and putting a modulation-matrix slot's options back to their defaults when its destination is cleared.
#include <string>
#include <vector>

#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

class QV_ViewControl;
struct QV_ParameterInfo;

inline constexpr int kQV_NoDropValue = -10000;

// The chosen-value parameter of a control and where its value names come from.
struct QV_ModeValues {
    QV_ParameterInfo* parameter = nullptr;
    float minimum = 0.0f;
    float maximum = 0.0f;
    const std::vector<std::string>* valueNames = nullptr;
    QV_NamedEntryRegistry::Entry* namedList = nullptr;
    // A name found in the named list is taken even where the parameter's allowed values exclude it.
    bool namedListIgnoresMask = false;
};

// Kind 0: a modulation source by name; kind 4: a parameter record. kQV_NoDropValue when nothing matches.
int QV_findModeDropValue(const QV_ViewControl& control, const QV_ModeValues& values, int kind, const char* name,
                         QV_ParameterInfo* dropped);
// Sends index + the parameter's minimum to another parameter (a matrix slot's option) through the editor; a binary
// parameter is refused with a log line.
void QV_setAlienParameterValue(QV_ViewControl& control, QV_ParameterInfo* other, int index);
// After a matrix slot's destination was cleared: the integer options that follow it, up to the next destination
// of the same module, get their defaults; the control redraws after each.
void QV_resetMatrixSlotDefaults(QV_ViewControl& control, QV_ParameterInfo* destination);
