#pragma once
// The process-wide table of plug-in definitions: what each plug-in id of the bundle is (instrument or effect,
// names, channel values, editor size, version, texts for the interfaces). Products fill it from their static
// initialisation; a record with id 0 ends the table.

#include <cstdint>

struct QV_PluginDefinition {
    int32_t isEffect = 0;           // 0: an instrument
    uint32_t pluginId = 0;          // four-character code; 0 ends the table
    int32_t typeValue = 0;
    const char* productName = "";
    uint32_t manufacturerCode = 0;
    const char* makerName = "";
    int32_t channelA = 0;           // main input channels
    int32_t channelB = 0;           // main output channels
    int32_t channelC = 0;           // second output count
    int32_t channelD = 0;           // second input count
    int32_t editorWidth = 0;
    int32_t editorHeight = 0;
    int32_t optionValue = 0;
    int32_t version = 0;            // major * 65536 + minor * 256 + patch
    const char* slogan = "";
    const char* webPage = "";
    const char* extraText = "";
    const char* supportPage = "";
    const char* const* keywords = nullptr;  // ends with null
    uint16_t flags = 0;
    // What the AAX description varies on.
    int32_t processCategory = 0;    // 0: an instrument; the others map to host effect categories
    int32_t sideChainMode = 0;      // 2: the algorithm has a side-chain input
    int32_t channelsPerBusMax = 2;  // the widest channel count per bus, 1 to 8
    bool nativeIdKeepsLowByte = false;
    bool gainReductionMeters = false;
};

namespace QV_PluginDefinitions {

inline constexpr int kMaxRecords = 32;

// The table itself; records after the first one with id 0 are not searched.
QV_PluginDefinition* table();
// Puts the record into the first free place; false (and a log line) when the table is full or the id is 0.
bool add(const QV_PluginDefinition& definition);
// Empties the table (tests).
void clear();

}  // namespace QV_PluginDefinitions

QV_PluginDefinition* findPluginDefinitionById(uint32_t pluginId);
QV_PluginDefinition* findPluginDefinitionByName(const char* productName);

// Four characters packed the way hosts show plug-in ids ('T3PA').
constexpr uint32_t QV_fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}
