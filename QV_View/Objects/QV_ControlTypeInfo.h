#pragma once
// The record of one control type: what the GUI script and the edit menu know of it by name, and the function
// that creates a control of it. Each type has one static record (QV_ControlTypeRecords); the registrar chains
// copies of them.

#include <cstdint>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_ViewControl;
class QV_ControlHost;

// Creates a new control of the type in the given bounds; the caller owns it.
using QV_CreateControlFunction = QV_ViewControl* (*)(QV_ControlHost* host, const QV_Rect& bounds);

struct QV_ControlTypeInfo {
    static constexpr int kNameSize = 32;
    // A control created from the edit menu makes its label with the bits of the flags under this mask.
    static constexpr uint32_t kLabelBits = 0x3F00;

    char name[kNameSize] = {};
    float defaultWidth = 0.0f;
    float defaultHeight = 0.0f;
    uint32_t flags = 0;
    // Null until the type's control class exists; creating such a type answers null.
    QV_CreateControlFunction create = nullptr;
    // The registrar's chain; null in the static records.
    QV_ControlTypeInfo* next = nullptr;
    // Where the edit menu lists the type; a registered entry holds its edit-menu group here.
    int32_t menuCategory = 0;
    int32_t one = 1;
};
