#pragma once
// Finding a modulation source by name. The audio manager answers it once its source table exists; modules ask
// through this so that they need no more of the audio manager than this one question.

#include <cstdint>

class QV_ModulationSourceLookup {
public:
    virtual ~QV_ModulationSourceLookup() = default;
    // Overrides return the index of the named source (older aliases accepted), 0 when there is none.
    virtual int32_t findModulationSource(const char* name) = 0;
};
