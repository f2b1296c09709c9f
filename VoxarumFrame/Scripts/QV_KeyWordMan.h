#pragma once
// Names a patch script can call: the built-in functions, the functions the script defines (QV_Symbol) and, through
// a subclass that knows the engine, object paths. The parameter core's subclass implements the hooks below.

#include <cstdint>

#include "VoxarumFrame/Scripts/QV_ScriptAccessor.h"
#include "VoxarumFrame/Scripts/QV_ScriptCode.h"

struct ScriptVariable;

// A function defined in a script. The list of symbols is owned by its head: deleting it deletes the whole list.
class QV_Symbol {
public:
    static constexpr int kMaxLetters = 16;  // the result letter, up to 14 argument letters and the terminator
    static constexpr int kMaxArguments = kMaxLetters - 2;

    explicit QV_Symbol(const char* symbolName);
    virtual ~QV_Symbol();
    QV_Symbol(const QV_Symbol&) = delete;
    QV_Symbol& operator=(const QV_Symbol&) = delete;

    int32_t codeStart = 0;
    char name[64] = {};
    int32_t letterCount = 0;
    char letters[kMaxLetters] = {};  // letters[0] result kind, then one per argument: "F" float, "I" int
    ScriptVariable* arguments[kMaxLetters] = {};  // entry k belongs to letter k
    QV_Symbol* next = nullptr;
};

// What findFunction returns: a built-in's constant record, or the manager's record filled for a script function.
struct QV_ScriptFunctionRecord {
    char name[32];
    char letters[16];
    int32_t letterCount;
    QV_ScriptHandler handler;
    QV_Symbol* symbol;  // none for built-ins
};

class KeyWordMan {
public:
    static constexpr int kPathComponents = 8;
    static constexpr int kComponentLength = 32;

    KeyWordMan();
    virtual ~KeyWordMan();
    KeyWordMan(const KeyWordMan&) = delete;
    KeyWordMan& operator=(const KeyWordMan&) = delete;

    // Built-ins first, in their table order, then the script's functions from the newest; none when unknown.
    virtual const QV_ScriptFunctionRecord* findFunction(const char* name);
    // Resolves an object path ("a.b", "@" after a component that carried a bracketed index); none in the base.
    virtual QVM_ObjectProperty* findObject(const char* path);
    virtual QV_AudioObjectMethod* findObjectMethod(const char* path);
    // Takes ownership of an accessor until clear().
    virtual void keepObject(QVM_ObjectAccessor* accessor);
    // Takes ownership of a script function until clear().
    virtual void addSymbol(QV_Symbol* symbol);
    // Frees the owned accessors and every symbol ("main" too) and resets the stored word.
    virtual void clear();

    // Hooks of the parameter core: read and write a value by path text, call a method by path text, and the state
    // reader's position in the patch text.
    virtual bool readObjectValue(const char* path, float* value) = 0;
    virtual bool writeObjectValue(const char* path, float value) = 0;
    virtual int32_t getReadPosition() = 0;
    virtual void setReadPosition(int32_t position) = 0;
    virtual bool callObjectMethod(const char* path, void* arguments);  // base: 0, nothing handled

    void setValue(int64_t word) { storedWord = word; }
    int64_t getValue() const { return storedWord; }

    QV_Symbol* firstSymbol() const { return symbols; }
    QVM_ObjectAccessor* firstOwnedObject() const { return ownedObjects; }

protected:
    char pathBuffer[kPathComponents][kComponentLength] = {};
    QVM_ObjectAccessor* ownedObjects = nullptr;
    int64_t storedWord = 0;
    QV_Symbol* symbols = nullptr;
    QV_ScriptFunctionRecord lookupResult = {};
};
