/*
 * Looks up a called name first among the built-ins and then in a linked list of script-defined
 * symbols, newest first because new symbols are pushed at the head. A script hit is copied into
 * one record held by the manager, so that result is overwritten by the next script hit. Symbols
 * and kept accessors belong to the manager until it is cleared. Object lookups find nothing here
 * and leave paths to a subclass.
 */
#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptBuiltins.h"

QV_Symbol::QV_Symbol(const char* symbolName) {
    // One byte less than the array is copied, so the zero from the member initialiser stays as
    // terminator; longer names are cut to 63 characters.
    if (symbolName != nullptr) strncpy(name, symbolName, sizeof name - 1);
}

// Deletes the rest of the list in a loop rather than by recursion through the destructors.
QV_Symbol::~QV_Symbol() {
    QV_Symbol* chain = next;
    next = nullptr;
    while (chain != nullptr) {
        QV_Symbol* after = chain->next;
        chain->next = nullptr;
        delete chain;
        chain = after;
    }
}

KeyWordMan::KeyWordMan() { symbols = new QV_Symbol("main"); }

KeyWordMan::~KeyWordMan() { KeyWordMan::clear(); }

const QV_ScriptFunctionRecord* KeyWordMan::findFunction(const char* name) {
    QV_STD::printMessage("searching function '%s'", name);
    if (const QV_ScriptFunctionRecord* builtin = QV_ScriptBuiltins::find(name)) return builtin;
    for (QV_Symbol* symbol = symbols; symbol != nullptr; symbol = symbol->next) {
        if (strcmp(symbol->name, name) != 0) continue;
        QV_STD::printMessage("found Symbol '%s'", symbol->name);
        lookupResult = {};
        // The record has room for 31 characters and a terminator, while the comparison above used
        // the symbol's full name.
        const size_t length = strnlen(symbol->name, sizeof lookupResult.name - 1);
        memcpy(lookupResult.name, symbol->name, length);
        memcpy(lookupResult.letters, symbol->letters, sizeof lookupResult.letters);
        lookupResult.letterCount = symbol->letterCount;
        lookupResult.handler = &inst_JSR;
        lookupResult.symbol = symbol;
        return &lookupResult;
    }
    QV_STD::printMessage("Not found... returning NULL");
    return nullptr;
}

QVM_ObjectProperty* KeyWordMan::findObject(const char*) { return nullptr; }
QV_AudioObjectMethod* KeyWordMan::findObjectMethod(const char*) { return nullptr; }

void KeyWordMan::keepObject(QVM_ObjectAccessor* accessor) {
    if (accessor == nullptr) return;
    accessor->next = ownedObjects;
    ownedObjects = accessor;
}

void KeyWordMan::addSymbol(QV_Symbol* symbol) {
    if (symbol == nullptr) return;
    symbol->next = symbols;
    symbols = symbol;
}

void KeyWordMan::clear() {
    delete ownedObjects;
    ownedObjects = nullptr;
    delete symbols;
    symbols = nullptr;
    storedWord = 0;
}

bool KeyWordMan::callObjectMethod(const char*, void*) { return false; }
