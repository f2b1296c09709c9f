#pragma once
// The parameter core's keyword manager for patch scripts: reading, writing and calling methods on paths made
// of a module, a parameter and a property ("LFO1.Rate", "OSC1.Parameter12.min", "Modulator.count"), and the
// state reader's position. Errors go to the standard output, where script authors look for them.
//
// Threads: main thread only (scripts run while a patch text is read).

#include <cstdint>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"

class QV_PatchStateCore;
class QV_ParameterCoreHost;
struct QV_ParameterInfo;

class ParamKeyWords : public KeyWordMan {
public:
    ParamKeyWords(QV_PatchStateCore* core, QV_ParameterCoreHost* host);

    // Resolves a script's object path to an accessor the keyword manager owns; none for paths that name nothing.
    QVM_ObjectProperty* findObject(const char* path) override;
    QV_AudioObjectMethod* findObjectMethod(const char* path) override;

    bool readObjectValue(const char* path, float* value) override;
    bool writeObjectValue(const char* path, float value) override;
    bool callObjectMethod(const char* path, void* arguments) override;
    int32_t getReadPosition() override;
    void setReadPosition(int32_t position) override;

private:
    // Splits an object path into the path buffer: the eighth component keeps the text after the last dot.
    // Returns the number of components, 0 for a component too long for its slot.
    int32_t splitObjectPath(const char* path);
    // The modules component 0 names: one id, an array X1..X8, or {-1} for "Module@"; returns the count.
    int32_t moduleList(int32_t* ids);
    // The ids of `format` with the numbers 1..256 in the first module, stopping at the first missing one.
    int32_t scanArray(int32_t moduleId, const char* format, const char* first, const char* second,
                      int32_t* stride);
    QVM_ObjectProperty* parameterProperty(const char* path, int32_t count, int32_t attribute, bool subParameter,
                                          const int32_t* ids, int32_t moduleCount);
    // Splits into the path buffer; returns the number of components.
    int32_t splitPath(const char* path);
    // The parameter named by the second component: its id, -1 when not found, 0 for "Parameter0".
    int32_t findParameter(int32_t moduleId, const char* text);
    bool readModulator(int32_t count, float* value);
    int32_t localIndex(int32_t id, QV_AudioObject* module);
    // The module of a binary parameter, which may take paths of its own; null for other parameters.
    QV_AudioObject* binaryOwner(const QV_ParameterInfo& record, int32_t moduleId);
    const char (*components() const)[kComponentLength] { return pathBuffer; }

    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
};
