// Instruction handlers of the script machine and the instruction table.
//
// Handlers return the index of the next instruction instead of calling its handler: the dispatcher then runs the
// chain in a loop, so a long or endless chain cannot grow the native stack, and every jump target is checked in
// one place (QV_MachineCompiler::runChain). Integer arithmetic wraps, division by zero gives 0, and a float that
// no int can hold converts to INT32_MIN, the value the x86 conversion instruction produces; nothing here traps.

#include <climits>
#include <cstring>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptValues.h"

using QV_Script::kEndOfChain;
using namespace QV_ScriptValues;

namespace {
using M = QV_MachineCompiler;

// Ends the running chain. The table gives it to the end of line, stop, RTS and done entries alike,
// so the handler cannot tell which of them ended the chain. Its INT32_MIN differs from the -1 that
// jump returns for a target out of range.
int32_t endChain(M&, const ByteCode&, int32_t) { return kEndOfChain; }
int32_t nop(M&, const ByteCode&, int32_t index) { return index + 1; }

// The operand is an offset from the jump's own index, not from the instruction after it: at index
// 10 an offset of -4 leads to 6, and an offset of 1 is the same as falling through. The sum is
// taken in 64 bits because a large offset could overflow an int. A target that does not fit
// becomes -1, so it can never come out as INT32_MIN and pass for a normal end of chain.
int32_t jump(M&, const ByteCode& code, int32_t index) {
    int64_t target = int64_t(index) + code.operand.i;
    return (target < 0 || target > INT32_MAX) ? -1 : int32_t(target);
}
// Tests an int register only, so a float condition has to be moved to an int register first. With
// moveIF a 0.5 becomes 0 there and counts as false. The operand is used only when the branch is
// taken.
int32_t branchTrue(M& m, const ByteCode& code, int32_t index) {
    return m.intRegisters()[code.first] != 0 ? jump(m, code, index) : index + 1;
}
int32_t branchFalse(M& m, const ByteCode& code, int32_t index) {
    return m.intRegisters()[code.first] == 0 ? jump(m, code, index) : index + 1;
}

// Loads and stores. Slots come from the compiler; they are checked anyway so that no record can reach outside the
// variable store.
int32_t loadF(M& m, const ByteCode& c, int32_t index) {
    // The cast lets one comparison catch both ends of the range: a slot of -1 turns into
    // 4294967295 and fails the test. A slot out of range loads 0.
    uint32_t slot = uint32_t(c.operand.i);
    m.floatRegisters()[c.first] = slot < M::kVariableCount ? m.floatVariables()[slot] : 0.0f;
    return index + 1;
}
int32_t loadI(M& m, const ByteCode& c, int32_t index) {
    uint32_t slot = uint32_t(c.operand.i);
    m.intRegisters()[c.first] = slot < M::kVariableCount ? m.intVariables()[slot] : 0;
    return index + 1;
}
// The operand names the array and the second byte an int register holding the element index, even
// though the elements are floats. The index is known only at run time, so it is checked on each
// access: with 8 elements, indices -1 and 8 both load 0 and the chain goes on.
int32_t loadFIndexed(M& m, const ByteCode& c, int32_t index) {
    int32_t count = 0;
    const float* elements = m.floatArray(c.operand.i, &count);
    int32_t element = m.intRegisters()[c.second];
    m.floatRegisters()[c.first] = (elements != nullptr && element >= 0 && element < count) ? elements[element] : 0.0f;
    return index + 1;
}
int32_t loadIIndexed(M& m, const ByteCode& c, int32_t index) {
    int32_t count = 0;
    const int32_t* elements = m.intArray(c.operand.i, &count);
    int32_t element = m.intRegisters()[c.second];
    // The element is read in full before the register is written, so destination and index may be
    // the same register.
    m.intRegisters()[c.first] = (elements != nullptr && element >= 0 && element < count) ? elements[element] : 0;
    return index + 1;
}
int32_t loadFImmediate(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] = c.operand.f;
    return index + 1;
}
int32_t loadIImmediate(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = c.operand.i;
    return index + 1;
}
// In the store instructions the first byte names the register to read from, not a destination. The
// register keeps its value, so later instructions can go on using it. A slot out of range drops
// the write silently.
int32_t storeF(M& m, const ByteCode& c, int32_t index) {
    uint32_t slot = uint32_t(c.operand.i);
    if (slot < M::kVariableCount) m.floatVariables()[slot] = m.floatRegisters()[c.first];
    return index + 1;
}
int32_t storeI(M& m, const ByteCode& c, int32_t index) {
    uint32_t slot = uint32_t(c.operand.i);
    if (slot < M::kVariableCount) m.intVariables()[slot] = m.intRegisters()[c.first];
    return index + 1;
}
// Takes the value from the float register in the first byte and the element index from the int
// register in the second. An index outside the array changes nothing, where the matching load
// would give 0.
int32_t storeFIndexed(M& m, const ByteCode& c, int32_t index) {
    int32_t count = 0;
    float* elements = m.floatArray(c.operand.i, &count);
    int32_t element = m.intRegisters()[c.second];
    if (elements != nullptr && element >= 0 && element < count) elements[element] = m.floatRegisters()[c.first];
    return index + 1;
}
int32_t storeIIndexed(M& m, const ByteCode& c, int32_t index) {
    int32_t count = 0;
    int32_t* elements = m.intArray(c.operand.i, &count);
    int32_t element = m.intRegisters()[c.second];
    if (elements != nullptr && element >= 0 && element < count) elements[element] = m.intRegisters()[c.first];
    return index + 1;
}

// Copies the current values of the index registers into the accessor, which keeps them between
// calls. It must therefore run before each get, set or method call, or the access would use the
// indices of an earlier one. A negative register number marks a component without a register, and
// its slot stays as it is. Only the low 16 bits survive: 65537 becomes 1 and 40000 becomes -25536.
void fillIndexSlots(M& m, QVM_ObjectAccessor& accessor) {
    for (int k = 0; k < QVM_ObjectAccessor::kPathComponents; ++k) {
        int reg = accessor.indexRegisters[k];
        if (reg >= 0) accessor.indexSlots[k] = int16_t(uint16_t(uint32_t(m.intRegisters()[reg]) & 0xFFFFu));
    }
}
int32_t loadObjF(M& m, const ByteCode& c, int32_t index) {
    auto* property = static_cast<QVM_ObjectProperty*>(c.operand.p);
    // Set first so that the destination register gets a defined 0 even when the record carries no
    // property.
    float value = 0.0f;
    if (property != nullptr) {
        fillIndexSlots(m, *property);
        value = property->getFloat();
    }
    m.floatRegisters()[c.first] = value;
    return index + 1;
}
int32_t loadObjI(M& m, const ByteCode& c, int32_t index) {
    auto* property = static_cast<QVM_ObjectProperty*>(c.operand.p);
    int32_t value = 0;
    if (property != nullptr) {
        fillIndexSlots(m, *property);
        value = property->getInt();
    }
    m.intRegisters()[c.first] = value;
    return index + 1;
}
// The index slots are filled before the value is handed over, since they select what setFloat
// writes to. Without a property the store does nothing.
int32_t storeObjF(M& m, const ByteCode& c, int32_t index) {
    if (auto* property = static_cast<QVM_ObjectProperty*>(c.operand.p)) {
        fillIndexSlots(m, *property);
        property->setFloat(m.floatRegisters()[c.first]);
    }
    return index + 1;
}
int32_t storeObjI(M& m, const ByteCode& c, int32_t index) {
    if (auto* property = static_cast<QVM_ObjectProperty*>(c.operand.p)) {
        fillIndexSlots(m, *property);
        property->setInt(m.intRegisters()[c.first]);
    }
    return index + 1;
}

// One-register operations.
int32_t incrementF(M& m, const ByteCode& c, int32_t index) {
    // Serves both "++f" (25) and "f ++" (121), so it only changes the register. Whether an
    // expression sees the old or the new value depends on the instructions around it, and the
    // variable itself changes only through a store. From 16777216 on, adding 1 no longer changes a
    // float.
    m.floatRegisters()[c.first] += 1.0f;
    return index + 1;
}
// Wraps at the top: 2147483647 becomes -2147483648.
int32_t incrementI(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = wrapAdd(m.intRegisters()[c.first], 1);
    return index + 1;
}
int32_t decrementF(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] -= 1.0f;
    return index + 1;
}
int32_t decrementI(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = wrapSub(m.intRegisters()[c.first], 1);
    return index + 1;
}
int32_t negateF(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] = -m.floatRegisters()[c.first];
    return index + 1;
}
// Subtracting from 0 with wrapping keeps INT32_MIN defined: it has no positive counterpart and
// stays INT32_MIN.
int32_t negateI(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = wrapSub(0, m.intRegisters()[c.first]);
    return index + 1;
}
// The result stays a float, 1.0 or 0.0. Both zeros give 1.0, while NaN equals nothing and gives
// 0.0.
int32_t notF(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] = m.floatRegisters()[c.first] == 0.0f ? 1.0f : 0.0f;
    return index + 1;
}
int32_t notI(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = m.intRegisters()[c.first] == 0 ? 1 : 0;
    return index + 1;
}
// Works on the truncated value: 2.7 becomes 2, its complement is -3, and the register receives
// -3.0.
int32_t complementF(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] = float(~truncate(m.floatRegisters()[c.first]));
    return index + 1;
}
int32_t complementI(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = ~m.intRegisters()[c.first];
    return index + 1;
}

// Moves, converted to the kind of the destination.
int32_t moveFF(M& m, const ByteCode& c, int32_t index) {
    // The four moves also serve the assignments 125 to 128 in the table. They change registers
    // only, so an assignment still needs a store to reach its variable.
    m.floatRegisters()[c.first] = m.floatRegisters()[c.second];
    return index + 1;
}
int32_t moveII(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = m.intRegisters()[c.second];
    return index + 1;
}
// A float holds integers exactly only up to 16777216, so larger ones may be rounded: 16777217
// arrives as 16777216.
int32_t moveFI(M& m, const ByteCode& c, int32_t index) {
    m.floatRegisters()[c.first] = float(m.intRegisters()[c.second]);
    return index + 1;
}
// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
int32_t moveIF(M& m, const ByteCode& c, int32_t index) {
    m.intRegisters()[c.first] = truncate(m.floatRegisters()[c.second]);
    return index + 1;
}

// Binary operations: the right operand is converted to the left operand's kind, the result has the left kind.
template <class Op>
int32_t binaryFF(M& m, const ByteCode& c, int32_t index) {
    float* f = m.floatRegisters();
    // The left register is both operand and destination, so its old value is lost. An expression
    // that needs it again must have copied it before.
    f[c.first] = Op::onFloats(f[c.first], f[c.second]);
    return index + 1;
}
template <class Op>
int32_t binaryII(M& m, const ByteCode& c, int32_t index) {
    int32_t* i = m.intRegisters();
    i[c.first] = Op::onInts(i[c.first], i[c.second]);
    return index + 1;
}
// The int operand becomes a float before the operation, so a large one may be rounded first.
template <class Op>
int32_t binaryFI(M& m, const ByteCode& c, int32_t index) {
    float* f = m.floatRegisters();
    f[c.first] = Op::onFloats(f[c.first], float(m.intRegisters()[c.second]));
    return index + 1;
}
template <class Op>
int32_t binaryIF(M& m, const ByteCode& c, int32_t index) {
    int32_t* i = m.intRegisters();
    i[c.first] = Op::onInts(i[c.first], truncate(m.floatRegisters()[c.second]));
    return index + 1;
}

// Each operation supplies one form for floats and one for ints. The four binary templates add the
// conversion of the right operand, so a new operator needs only these two functions.
struct Multiply {
    static float onFloats(float a, float b) { return a * b; }
    static int32_t onInts(int32_t a, int32_t b) { return wrapMul(a, b); }
};
struct Divide {
    static float onFloats(float a, float b) { return a / b; }
    static int32_t onInts(int32_t a, int32_t b) { return safeDivide(a, b); }
};
struct Modulo {
    static float onFloats(float a, float b) { return float(safeModulo(truncate(a), truncate(b))); }
    static int32_t onInts(int32_t a, int32_t b) { return safeModulo(a, b); }
};
struct Add {
    static float onFloats(float a, float b) { return a + b; }
    static int32_t onInts(int32_t a, int32_t b) { return wrapAdd(a, b); }
};
struct Subtract {
    static float onFloats(float a, float b) { return a - b; }
    static int32_t onInts(int32_t a, int32_t b) { return wrapSub(a, b); }
};
// Only the low five bits of the count are used, so a shift by 33 is a shift by 1 and one by -1 is
// a shift by 31. The shift itself runs on unsigned values, which keeps bits moved into or past the
// sign position defined.
struct ShiftLeft {
    static float onFloats(float a, float b) { return float(onInts(truncate(a), truncate(b))); }
    static int32_t onInts(int32_t a, int32_t b) { return int32_t(uint32_t(a) << (uint32_t(b) & 31u)); }
};
// The left operand stays signed, so the sign bit is carried down: -8 >> 1 gives -4. The count is
// masked as in ShiftLeft.
struct ShiftRight {
    static float onFloats(float a, float b) { return float(onInts(truncate(a), truncate(b))); }
    static int32_t onInts(int32_t a, int32_t b) { return a >> (uint32_t(b) & 31u); }
};
// The result takes the kind of the left operand: a float comparison leaves 1.0 or 0.0 in a float
// register, and the branches need it moved to an int register. With NaN on either side != is true
// and the other five are false.
#define QV_COMPARISON(Name, op)                                                    \
    struct Name {                                                                  \
        static float onFloats(float a, float b) { return (a op b) ? 1.0f : 0.0f; } \
        static int32_t onInts(int32_t a, int32_t b) { return (a op b) ? 1 : 0; }   \
    };
QV_COMPARISON(Less, <)
QV_COMPARISON(LessEqual, <=)
QV_COMPARISON(Greater, >)
QV_COMPARISON(GreaterEqual, >=)
QV_COMPARISON(Equal, ==)
QV_COMPARISON(NotEqual, !=)
#undef QV_COMPARISON
#define QV_BITWISE(Name, op)                                                                          \
    struct Name {                                                                                     \
        static float onFloats(float a, float b) { return float(truncate(a) op truncate(b)); }         \
        static int32_t onInts(int32_t a, int32_t b) { return a op b; }                                \
    };
QV_BITWISE(BitAnd, &)
QV_BITWISE(BitXor, ^)
QV_BITWISE(BitOr, |)
#undef QV_BITWISE
struct LogicalAnd {
    // Compares with zero without truncating, unlike the bitwise operators: 0.5 && 2.0 gives 1.0,
    // while 0.5 & 2.0 works on 0 and 2 and gives 0.0. Both operands already lie in registers, so
    // the handler itself skips no evaluation.
    static float onFloats(float a, float b) { return (a != 0.0f && b != 0.0f) ? 1.0f : 0.0f; }
    static int32_t onInts(int32_t a, int32_t b) { return (a != 0 && b != 0) ? 1 : 0; }
};
// NaN differs from zero and so counts as true here and in LogicalAnd.
struct LogicalOr {
    static float onFloats(float a, float b) { return (a != 0.0f || b != 0.0f) ? 1.0f : 0.0f; }
    static int32_t onInts(int32_t a, int32_t b) { return (a != 0 || b != 0) ? 1 : 0; }
};

int32_t call(M& m, const ByteCode& c, int32_t index) {
    // A call record carries the handler of the function it calls; this entry only names the instruction.
    return index + 1;
}
}  // namespace

// Calls a function defined in the script. first/second: the float and int registers in use by the caller; the
// arguments lie in the registers from there up and the result goes to the first of them.
int32_t inst_JSR(QV_MachineCompiler& m, const ByteCode& c, int32_t index) {
    auto* symbol = static_cast<QV_Symbol*>(c.operand.p);
    // A refused or impossible call acts as a no-op, and the result register keeps what it held
    // before. Each beginCall that succeeds must be matched by the endCall at the bottom, so any
    // new early return below this line has to call it too.
    if (symbol == nullptr || !m.beginCall()) return index + 1;
    float* f = m.floatRegisters();
    int32_t* i = m.intRegisters();
    // The clamp keeps the copies within the local arrays. Registers above the limit would not be
    // saved.
    const int usedFloats = c.first < M::kSavedRegisters ? c.first : M::kSavedRegisters;
    const int usedInts = c.second < M::kSavedRegisters ? c.second : M::kSavedRegisters;
    float savedFloats[M::kSavedRegisters];
    int32_t savedInts[M::kSavedRegisters];
    memcpy(savedFloats, f, sizeof(float) * usedFloats);
    memcpy(savedInts, i, sizeof(int32_t) * usedInts);

    union Saved {
        float f;
        int32_t i;
    } savedArguments[QV_Symbol::kMaxLetters] = {};
    // Letter 0 is the kind of the result and the arguments start at letter 1, which is why the
    // loops below begin at 1.
    const int letters = symbol->letterCount < QV_Symbol::kMaxLetters - 1 ? symbol->letterCount
                                                                          : QV_Symbol::kMaxLetters - 1;
    // Float and int arguments are counted separately, each from the caller's first free register.
    // With letters F, F, I, F, first 2 and second 1, the arguments come from f[2], i[1] and f[3].
    int floatArgument = c.first;
    int intArgument = c.second;
    for (int k = 1; k < letters; ++k) {
        ScriptVariable* variable = symbol->arguments[k];
        const char letter = symbol->letters[k];
        const bool valid = variable != nullptr && uint32_t(variable->slot) < M::kVariableCount;
        if (letter == 'F' && valid) {
            // Arguments live in slots of the shared variable store, so the old value is kept
            // before it is overwritten. That is what makes recursion work: when an inner call
            // returns, the outer call finds its own argument again.
            savedArguments[k].f = m.floatVariables()[variable->slot];
            m.floatVariables()[variable->slot] = f[floatArgument++];
        } else if (letter == 'I' && valid) {
            savedArguments[k].i = m.intVariables()[variable->slot];
            m.intVariables()[variable->slot] = i[intArgument++];
        } else {
            QV_STD::printMessage("ERROR: unknown ObjFunc Attribute '%c' on execution", letter);
        }
    }

    m.runFunction(symbol->codeStart);

    // The function leaves its result in register 0, which may belong to the caller. It must be
    // copied to the first free register before the saved registers come back, or the restore would
    // overwrite it. With first 2, f[0] goes to f[2], and then only f[0] and f[1] are restored.
    if (symbol->letters[0] == 'I') i[c.second] = i[0];
    else if (symbol->letters[0] == 'F') f[c.first] = f[0];
    else QV_STD::printMessage("ERROR: unknown ObjFunc Attribute '%c' on execution", symbol->letters[0]);

    memcpy(f, savedFloats, sizeof(float) * usedFloats);
    memcpy(i, savedInts, sizeof(int32_t) * usedInts);
    // Puts back only what the first loop saved, using the same slot check and the same letters, so
    // an argument that was skipped there is not overwritten with an unused entry.
    for (int k = 1; k < letters; ++k) {
        ScriptVariable* variable = symbol->arguments[k];
        if (variable == nullptr || uint32_t(variable->slot) >= M::kVariableCount) continue;
        if (symbol->letters[k] == 'F') m.floatVariables()[variable->slot] = savedArguments[k].f;
        else if (symbol->letters[k] == 'I') m.intVariables()[variable->slot] = savedArguments[k].i;
    }
    m.endCall();
    return index + 1;
}

// Calls a method of an audio object with the same register convention as inst_JSR, but saves no
// registers itself. The arguments are copied into the method record before the call, so the result
// may overwrite the register of the first argument.
int32_t inst_objectFunc(QV_MachineCompiler& m, const ByteCode& c, int32_t index) {
    auto* method = static_cast<QV_AudioObjectMethod*>(c.operand.p);
    if (method == nullptr) return index + 1;
    fillIndexSlots(m, *method);
    int floatArgument = c.first;
    int intArgument = c.second;
    const int letters = method->letterCount < QV_AudioObjectMethod::kMaxLetters ? method->letterCount
                                                                               : QV_AudioObjectMethod::kMaxLetters;
    // Letter 0 is the result kind, so argument k goes to entry k - 1. Only "F" reads a float
    // register; "I", "i" and "f" all take the next int register.
    for (int k = 1; k < letters; ++k) {
        const char letter = method->letters[k];
        if (letter == 'F') method->arguments[k - 1].f = m.floatRegisters()[floatArgument++];
        else if (letter == 'I' || letter == 'i' || letter == 'f') method->arguments[k - 1].i = m.intRegisters()[intArgument++];
        else QV_STD::printMessage("ERROR: unknown ObjFunc Attribute '%c' on execution", letter);
    }
    QV_STD::printMessage("exectuting inst_objectFunc f: %d, i: %d, mode = '%c'", int(c.first), int(c.second),
                         method->letters[0]);
    // With any other result letter the method is not called and the registers stay unchanged.
    if (method->letters[0] == 'F') m.floatRegisters()[c.first] = method->getFloat(m);
    else if (method->letters[0] == 'I') m.intRegisters()[c.second] = method->getInt(m);
    return index + 1;
}

// Builds the four variants of an operator in the fixed order float-float, int-int, float-int,
// int-float, left operand first. Add at 53 gives 53 f+f, 54 i+i, 55 f+i and 56 i+f, so a variant
// is found by adding 0 to 3 to the base opcode. Changing this order would pair opcodes with the
// wrong handlers.
#define QV_FAMILY(opcode, Op, n0, n1, n2, n3, kind, prec)                    \
    {opcode, kind, 1, prec, &binaryFF<Op>, n0}, {opcode + 1, kind, 1, prec, &binaryII<Op>, n1}, \
    {opcode + 2, kind, 1, prec, &binaryFI<Op>, n2}, {opcode + 3, kind, 1, prec, &binaryIF<Op>, n3}
// Joins the names from adjacent string literals, so sym must be a literal, and the joined name has
// to fit the 32 characters of the name field.
#define QV_NAMED(opcode, Op, sym, kind, prec) \
    QV_FAMILY(opcode, Op, "f " sym " f", "i " sym " i", "f " sym " i", "i " sym " f", kind, prec)
#define QV_TIGHT(opcode, Op, sym, kind, prec) QV_FAMILY(opcode, Op, "f" sym "f", "i" sym "i", "f" sym "i", "i" sym "f", kind, prec)

// The position of an entry must equal its opcode, because precedence() and operatorKind() index
// the table directly. An entry inserted in the middle would shift all that follow, and one left
// out would leave a zeroed entry at the end without a compile error. Compound assignments reuse
// the operations of the plain operators and differ in kind and precedence: "+=" at 129 runs the
// same Add as 53 and leaves the sum in a register. The end entry has no handler and must not be
// run.
const QV_InstructionInfo kScriptInstructions[QV_Script::kInstructionCount + 1] = {
    {0, 1, 0, 2, &endChain, "end of line"},
    {1, 0, 0, 2, &endChain, "stop"},
    {2, 0, 0, 2, &nop, "nop"},
    {3, 0, 0, 2, &jump, "Jump"},
    {4, 0, 0, 2, &jump, "branch"},
    {5, 0, 0, 2, &branchTrue, "branch equal/true"},
    {6, 0, 0, 2, &branchFalse, "branch not equal/false"},
    {7, 0, 0, 2, &inst_JSR, "JSR"},
    {8, 0, 0, 2, &endChain, "RTS"},
    {9, 1, 0, 3, &loadF, "Load f"},
    {10, 1, 0, 3, &loadI, "Load I"},
    {11, 1, 0, 3, &loadFIndexed, "Load f[i]"},
    {12, 1, 0, 3, &loadIIndexed, "Load i[i]"},
    {13, 1, 0, 3, &loadFImmediate, "Load #f"},
    {14, 1, 0, 3, &loadIImmediate, "Load #i"},
    {15, 1, 0, 3, &loadObjF, "Load Obj f"},
    {16, 1, 0, 3, &loadObjI, "Load Obj I"},
    {17, 2, 0, 3, &storeF, "Store f"},
    {18, 2, 0, 3, &storeI, "Store i"},
    {19, 2, 0, 3, &storeFIndexed, "Store f[i]"},
    {20, 2, 0, 3, &storeIIndexed, "Store i[i]"},
    {21, 2, 0, 3, &storeObjF, "Store Obj f"},
    {22, 2, 0, 3, &storeObjI, "Store Obj i"},
    {23, 1, 0, 13, &endChain, "ix->ix(result)"},
    {24, 1, 0, 13, &endChain, "ix->ix(result(ix))"},
    {25, 4, 0, 4, &incrementF, "++f"},
    {26, 4, 0, 4, &incrementI, "++i"},
    {27, 4, 0, 4, &decrementF, "--f"},
    {28, 4, 0, 4, &decrementI, "--i"},
    {29, 1, 0, 4, &negateF, "-f"},
    {30, 1, 0, 4, &negateI, "-i"},
    {31, 1, 0, 4, &notF, "!f"},
    {32, 1, 0, 4, &notI, "!i"},
    {33, 1, 0, 4, &complementF, "~f"},
    {34, 1, 0, 4, &complementI, "~i"},
    {35, 0, 0, 2, &endChain, "&f[0]->ix"},
    {36, 0, 0, 2, &endChain, "&i[0]->ix"},
    {37, 0, 0, 2, &moveFF, "f<-f"},
    {38, 0, 0, 2, &moveII, "i<-i"},
    {39, 0, 0, 2, &moveFI, "f<-i"},
    {40, 0, 0, 2, &moveIF, "i<-f"},
    QV_TIGHT(41, Multiply, "*", 1, 5),
    QV_TIGHT(45, Divide, "/", 1, 5),
    QV_NAMED(49, Modulo, "mod", 1, 5),
    QV_TIGHT(53, Add, "+", 1, 6),
    QV_TIGHT(57, Subtract, "-", 1, 6),
    QV_NAMED(61, ShiftLeft, "<<", 1, 7),
    QV_NAMED(65, ShiftRight, ">>", 1, 7),
    QV_NAMED(69, Less, "<", 1, 8),
    QV_NAMED(73, LessEqual, "<=", 1, 8),
    QV_NAMED(77, Greater, ">", 1, 8),
    QV_NAMED(81, GreaterEqual, ">=", 1, 8),
    QV_NAMED(85, Equal, "==", 1, 8),
    QV_NAMED(89, NotEqual, "!=", 1, 8),
    QV_NAMED(93, BitAnd, "&", 1, 9),
    QV_NAMED(97, BitXor, "^", 1, 9),
    QV_NAMED(101, BitOr, "|", 1, 9),
    QV_NAMED(105, LogicalAnd, "&&", 1, 10),
    QV_NAMED(109, LogicalOr, "||", 1, 10),
    {113, 1, 1, 11, &endChain, "f ? f"},
    {114, 1, 1, 11, &endChain, "i ? i"},
    {115, 1, 1, 11, &endChain, "f ? i"},
    {116, 1, 1, 11, &endChain, "i ? f"},
    {117, 1, 1, 11, &endChain, "f : f"},
    {118, 1, 1, 11, &endChain, "i : i"},
    {119, 1, 1, 11, &endChain, "f : i"},
    {120, 1, 1, 11, &endChain, "i : f"},
    {121, 4, 0, 1, &incrementF, "f ++"},
    {122, 4, 0, 1, &incrementI, "i ++"},
    {123, 4, 0, 1, &decrementF, "f --"},
    {124, 4, 0, 1, &decrementI, "i --"},
    {125, 2, 1, 12, &moveFF, "f = f"},
    {126, 2, 1, 12, &moveII, "i = i"},
    {127, 2, 1, 12, &moveFI, "f = i"},
    {128, 2, 1, 12, &moveIF, "i = f"},
    QV_NAMED(129, Add, "+=", 3, 12),
    QV_NAMED(133, Subtract, "-=", 3, 12),
    QV_NAMED(137, Multiply, "*=", 3, 12),
    QV_NAMED(141, Divide, "/=", 3, 12),
    QV_NAMED(145, Modulo, "mod=", 3, 12),
    QV_NAMED(149, BitAnd, "&=", 3, 12),
    QV_NAMED(153, BitOr, "|=", 3, 12),
    QV_NAMED(157, BitXor, "^=", 3, 12),
    QV_NAMED(161, ShiftLeft, "<<=", 3, 12),
    QV_NAMED(165, ShiftRight, ">>=", 3, 12),
    {169, 1, 0, 3, &call, "f()"},
    {170, 1, 0, 3, &call, "i()"},
    {171, 1, 0, 3, &inst_objectFunc, "f callObj()"},
    {172, 1, 0, 3, &inst_objectFunc, "i callObj()"},
    {173, 0, 0, 0, &endChain, "done"},
    {-1, -1, -1, 0, nullptr, ""},
};
