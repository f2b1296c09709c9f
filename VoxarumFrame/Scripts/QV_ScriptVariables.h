#pragma once
// Variables and scopes of a patch script.

#include <cstdint>

class QV_MachineCompiler;

// One declared variable or array; owned by its QV_MachineCompiler.
struct ScriptVariable {
    char name[32];
    int32_t slot;   // index into the storage of its kind
    int32_t kind;   // 0 float, 1 int, 2 float array, 3 int array
    int32_t count;  // elements, 0 for a plain variable
    int32_t key;
    int32_t depth;  // scope depth of the declaration
    ScriptVariable* next;
};

// A use count of nested scopes; the compiler keeps one current scope and its depth beside it.
class ExpScope {
public:
    ExpScope(ExpScope* parentScope, int32_t useCount, QV_MachineCompiler* ownerMachine)
        : parent(parentScope), counter(useCount), owner(ownerMachine) {}
    virtual ~ExpScope() = default;
    virtual bool isScope() const { return flag != 0; }
    virtual bool enter() {
        ++counter;
        return true;
    }
    // Counts one scope down; false when the scope is no longer in use.
    virtual bool leave() { return counter-- > 1; }
    virtual bool hasValue() const { return value != 0; }

    ExpScope* parent;
    int32_t counter;
    QV_MachineCompiler* owner;
    int32_t value = 0;
    uint8_t flag = 1;
};
