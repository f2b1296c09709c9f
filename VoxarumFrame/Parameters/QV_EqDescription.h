#pragma once
// The record an engine module publishes (through a complex parameter that holds its address) to tell a generic
// EQ view which parameters make up its bands. The address travels as a parameter value, so a value from a patch
// or from another instance could name anything: the module registers each description while it lives, and a view
// uses only an address it finds in the registry.
#include <cstdint>
#include <vector>

struct QV_ParameterInfo;

struct EqDescription {
    uint64_t bandCount = 0;  // a view shows at most 8
    const char* moduleName = nullptr;
    // Indexed by band.
    std::vector<QV_ParameterInfo*> frequency;
    std::vector<QV_ParameterInfo*> gain;
    std::vector<QV_ParameterInfo*> q;
    std::vector<QV_ParameterInfo*> filterType;
    std::vector<QV_ParameterInfo*> pan;
    std::vector<QV_ParameterInfo*> stereoShift;
    QV_ParameterInfo* selectedBandParam = nullptr;
    // The integer value of a filter-type parameter -> the engine's filter-type index 0..8.
    unsigned (*filterTypeMapper)(int value) = nullptr;
    QV_ParameterInfo* descriptionChangedParam = nullptr;
    QV_ParameterInfo* eqModeParam = nullptr;
};

namespace QV_EqDescriptionRegistry {
// The owner registers a description for as long as it lives at that address. Thread-safe.
void add(const EqDescription* description);
void remove(const EqDescription* description);
bool contains(const void* address);
}  // namespace QV_EqDescriptionRegistry
