#pragma once
// What one call of QV_MachineCompiler::compile keeps for itself while it reads (compiler sources only).

#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"

struct QV_MachineCompiler::Frame {
    int mode = 0;
    ResultDescriptor* result = nullptr;
    int start = 0;         // read position at entry
    int startPointer = 0;  // prePointer_ at entry
    int entryDepth = 0;    // scope depth at entry
    int declaredType = -1; // -1 none, 0 float, 1 int, 2 string
    bool declaring = false;
    bool prefixPending = false;   // a "++" or "--" prefix waits for its operand
    bool ifJustCompiled = false;  // an "else" may follow
    bool listOpened = false;      // mode 6 has read its "{"
    bool namePending = false;     // an identifier that named nothing
    int ifRegister = 0;
    int elements = 0;             // list elements ended by ","
    char pendingName[kTokenSize] = {};
};

namespace QV_ScriptCompile {
// compile() sub-steps return 0 to go on reading, kLeave when the call has read all it should, or an error code.
constexpr int kLeave = 1;

inline bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
inline bool isDigit(int c) { return c >= '0' && c <= '9'; }
inline bool isNameCharacter(int c) { return isLetter(c) || isDigit(c); }
inline bool isBlank(int c) { return c == ' ' || c == '\t'; }
inline int precedence(uint8_t op) {
    return op < QV_Script::kInstructionCount ? kScriptInstructions[op].precedence : 0;
}
inline int operatorKind(uint8_t op) { return op < QV_Script::kInstructionCount ? kScriptInstructions[op].kind : 0; }
inline bool isIntKind(uint8_t kind) { return (kind & 1) != 0; }
// Variables, elements and object properties: what can be assigned and incremented.
inline bool isStorable(uint8_t kind) { return kind <= 3 || kind == 8 || kind == 9; }
}  // namespace QV_ScriptCompile
