#include "VoxarumFrame/Scripts/QV_ScriptAccessor.h"

QVM_ObjectAccessor::QVM_ObjectAccessor() {
    for (int8_t& r : indexRegisters) r = -1;
}

// Unlinks the chain first and deletes it in a loop: a script can own thousands of accessors, and a recursive chain
// of destructors would grow the native stack with each one.
QVM_ObjectAccessor::~QVM_ObjectAccessor() {
    QVM_ObjectAccessor* chain = next;
    next = nullptr;
    while (chain != nullptr) {
        QVM_ObjectAccessor* after = chain->next;
        chain->next = nullptr;
        delete chain;
        chain = after;
    }
}
