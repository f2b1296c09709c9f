#pragma once
// A circuit's parameter block: the run table with its switches, run records and run order, laid out at
// set-up inside the memory engage assigned, so that running allocates nothing.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

struct ActiveSwitch {
    int32_t state = 0;        // value of the "Active" parameter: 0 or 1
    int32_t recordIndex = 0;
};

struct RoutingParameter {
    int32_t optionCount = 0;
    const QV_ValueName* names = nullptr;  // null until setRoutingNames
    QV_ParameterInfo record;
};

struct CircuitRunTable {
    static constexpr int kMaxRouting = 8;
    static constexpr int kRunListSize = 128;
    static constexpr int kMaxRunListEntries = kRunListSize - 1;
    static constexpr uint8_t kEndOfList = 0xFF;

    int32_t moduleCount;
    int32_t runCount;
    CircuitModule* records;
    int32_t* runOrder;  // record index per run step
    int32_t circuitGroup;
    int32_t routingValues[kMaxRouting];
    int32_t activeSwitchCount;
    uint8_t runList[kRunListSize];           // record indices to run, ended by kEndOfList
    uint8_t runListModulated[kRunListSize];  // the entry has modulation users and is no container
    ActiveSwitch* activeSwitches;
    void* extraArea;  // 16-byte aligned, for subclasses
};
