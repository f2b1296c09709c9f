#pragma once
// What a module may tell the parameter core about its parameters beyond the module base: the ordering base of
// its published order and its module index. Modules that have either implement this next to QV_AudioObject;
// every other module has base 0 and no index.

#include <cstdint>

class QV_AudioObject;

class QV_ModuleParameterTraits {
public:
    // Overrides return the lowest ordering number of the module's published parameters (0 for none).
    virtual int32_t getOrderingBase() { return 0; }
    // Overrides return the module's index, -1 when it has none; matrix targets need a module with an index.
    virtual int32_t getModuleIndex() { return -1; }

    static int32_t orderingBaseOf(QV_AudioObject* module);
    static int32_t moduleIndexOf(QV_AudioObject* module);

protected:
    ~QV_ModuleParameterTraits() = default;
};
