#pragma once
// Numbers of the framework messages that objects broadcast through their registry. Only the numbers travel;
// the meaning of argument and data for each is documented beside the number.

#include <cstdint>

enum QV_AOMessage : uint32_t {
    QV_Message_HostGoingAway = 0,               // data: the dying host; every object forgets it
    QV_Message_InterCom = 8,                    // sender: the InterCom object holding subject and payload
    QV_Message_FillModuleInfo = 10,             // data: module info array indexed by module id
    QV_Message_NumberModSources = 11,           // data: int32 counter starting at 1
    QV_Message_NumberBufferSections = 12,       // data: int32 counter starting at 1
    QV_Message_FillModSourceNames = 13,         // argument 1; data: 32-byte name slots by source number
    QV_Message_NumberModules = 14,              // data: int32 counter starting at 0
    QV_Message_FillModuleTable = 15,            // data: module pointers indexed by module id
    QV_Message_ProcessFunctionChanged = 16,     // data: one module, or null for all
    QV_Message_CountModule = 25,                // answer to a ping with argument 25
    QV_Message_NumberCircuits = 26,             // data: int32 counter starting at 0
    QV_Message_FillCircuitTable = 27,           // data: int32 table indexed by circuit index
    QV_Message_ParameterProcessorReady = 28,
    QV_Message_VoicesSilent = 30,
    QV_Message_VoiceCircuitSampleRate = 31,
    QV_Message_Reset = 32,
    QV_Message_DataDiagnostics = 33,            // data: passed on to the receivers
    QV_Message_Ping = 34,                       // argument: the type every receiver answers with
    QV_Message_MainLoopNotice = 56,             // argument 69; data passed on unchanged
    QV_Message_ParameterCoreNotice = 66,
    QV_Message_LfoGateOn = 81,                  // argument: voice index, or -1
    QV_Message_LfoGateOff = 82,                 // argument: voice index, or -1
    QV_Message_VoicesActive = 83,
    QV_Message_VoicesIdle = 84,
    QV_Message_PatchVersion = 90,               // argument: patch version; data: int32 answer cell
    QV_Message_PresetChangedViaGui = 91,
    QV_Message_RenderModeChanged = 111,         // argument: the new render mode
    QV_Message_MidiAssignChanged = 192,
    QV_Message_SetPluginInitState = 198,        // data: the init patch text

    // Sent by a preset list to every editor control through the editor's root control (mask 0); data: the
    // list's module name (a std::string) unless stated. The editor names its own numbers in QV_ControlMessage.
    QV_Message_PresetName = 64,                 // data: the loaded preset's name (char*); the patch list only
    QV_Message_PresetChanged = 71,              // argument 1 when the browser loaded it
    QV_Message_PresetListChanged = 72,          // the items of the current folder changed
    QV_Message_FoldersChanged = 73,             // the folder tree or the display root changed
    QV_Message_SearchListsChanged = 115,        // data: the preset type name
    QV_Message_SearchEnd = 116,                 // data: the short module name; leave the current search
    QV_Message_SearchFolderSelected = 117,      // data: the short module name
    QV_Message_SavedIntoFolder = 118,           // data: the list; show the selection
    QV_Message_TagInspectorSwitched = 119,      // show-tags-in-preset-info changed
    QV_Message_DatabaseReady = 121,
    QV_Message_DatabaseScanning = 122,          // argument 0, 1 or 2
    QV_Message_DatabaseRebuilding = 123,
    QV_Message_ItemsChanged = 127,              // data: the list; its items or their selection changed
    QV_Message_SoundSetInstalled = 199,         // no data; sound-set lists are scanned again
};

// Message masks: the flag words with which the receivers registered.
constexpr uint32_t QV_MessageMask_All = 0;
constexpr uint32_t QV_MessageMask_AudioManager = 1;
constexpr uint32_t QV_MessageMask_AudioModule = 2;
