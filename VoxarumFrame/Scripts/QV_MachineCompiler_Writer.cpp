// writeLine: the code of one statement, parenthesis, index, argument list or initialiser list.
//
// Every operand is loaded into a fresh register, prefixes are applied to their operand, binary operators are
// reduced level by level (precedence classes 5 to 12, left to right within a level), postfix operators run after
// all of them, results move into the registers the caller asked for, and assignments store back. An operation
// takes the kind of its left operand; assignment converts to the kind of the target.

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptFrame.h"
#include "VoxarumFrame/Scripts/QV_ScriptValues.h"

using namespace QV_Script;
using namespace QV_ScriptCompile;
namespace Err = QV_ScriptError;

// Always returns a valid index, so emission can go on after the registers run out: the last
// register is then handed out repeatedly and a flag is set. writeLine turns that flag into an
// error at its end. The counter keeps growing past the limit.
int QV_MachineCompiler::allocateRegister(bool isInt) {
    int& counter = isInt ? intIndex_ : floatIndex_;
    const int reg = counter++;
    if (reg < kRegisterFileSize) return reg;
    registerOverflow_ = true;
    registerOverflowInt_ = isInt;
    return kRegisterFileSize - 1;
}

// Picks the load instruction from the entry's kind and records the chosen register in the entry,
// where applyPrefix, the reduction and emitStore look for it.
void QV_MachineCompiler::emitLoad(PreCodeEntry& entry) {
    const int at = codeLength_;
    // The value field is shared between a variable, a constant and a property, so the variable may
    // be read only for the kinds up to kIntArray.
    const bool named = entry.kind <= kIntArray && entry.value.variable != nullptr;
    const char* name = named ? entry.value.variable->name : "";
    ScriptOperand operand{};
    int reg = 0;
    switch (entry.kind) {
    case kFloatVariable:
        reg = allocateRegister(false);
        QV_STD::printMessage("> %d: Loading float %s -> %d", at, name, reg);
        emit(kLoadF, entry.kind, reg, 0, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kIntVariable:
        reg = allocateRegister(true);
        QV_STD::printMessage("Must be hier?");
        QV_STD::printMessage("i = %d InstructionPointer = %d", reg, at);
        emit(kLoadI, entry.kind, reg, 0, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kFloatElement:
        reg = allocateRegister(false);
        QV_STD::printMessage("Was it hier?");
        QV_STD::printMessage("> %d: Loading float %s[] %d -> %d", at, name, int(entry.indexRegister), reg);
        emit(kLoadFIndexed, entry.kind, reg, entry.indexRegister, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kIntElement:
        reg = allocateRegister(true);
        QV_STD::printMessage("> %d: Loading int %s[] %d -> %d", at, name, int(entry.indexRegister), reg);
        emit(kLoadIIndexed, entry.kind, reg, entry.indexRegister, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kFloatArray:
    case kIntArray:  // a whole array travels as its slot number
        // Float arrays take an int register too, because the slot number is an integer. The result
        // moves in writeLine make the matching exception.
        reg = allocateRegister(true);
        QV_STD::printMessage("> %d: Loading %d -> %d", at, entry.value.variable->slot, reg);
        emit(kLoadIImmediate, entry.kind, reg, 0, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kFloatConstant:
        reg = allocateRegister(false);
        QV_STD::printMessage("> %d: Loading %.2f -> %d", at, double(entry.value.f), reg);
        operand.f = entry.value.f;
        emit(kLoadFImmediate, entry.kind, reg, 0, operand);
        break;
    case kIntConstant:
        reg = allocateRegister(true);
        QV_STD::printMessage("> %d: Loading %d -> %d", at, entry.value.i, reg);
        emit(kLoadIImmediate, entry.kind, reg, 0, ScriptOperand{.i = entry.value.i});
        break;
    case kFloatObject:
        reg = allocateRegister(false);
        QV_STD::printMessage("> %d: Loading Object -> f %d", at, reg);
        operand.p = entry.value.property;
        emit(kLoadObjF, entry.kind, reg, 0, operand);
        break;
    case kIntObject:
        reg = allocateRegister(true);
        QV_STD::printMessage("> %d: Loading Object -> i %d", at, reg);
        operand.p = entry.value.property;
        emit(kLoadObjI, entry.kind, reg, 0, operand);
        break;
    case kFloatResult:
    case kIntResult:
        // Returns instead of breaking, since the assignment at the end would overwrite the entry's
        // register with 0.
        return;  // already in its register
    default:
        QV_STD::printMessage("BUG: Can't load specified type %d", int(entry.kind));
        return;
    }
    entry.reg = uint8_t(reg);
}

// Counterpart of emitLoad for the kinds that can be written. An element is addressed by the index
// register kept in its own entry. Constants and whole arrays fall through to the default and emit
// nothing.
void QV_MachineCompiler::emitStore(const PreCodeEntry& entry, int reg) {
    ScriptOperand operand{};
    switch (entry.kind) {
    case kFloatVariable: emit(kStoreF, entry.kind, reg, 0, ScriptOperand{.i = entry.value.variable->slot}); break;
    case kIntVariable: emit(kStoreI, entry.kind, reg, 0, ScriptOperand{.i = entry.value.variable->slot}); break;
    case kFloatElement:
        emit(kStoreFIndexed, entry.kind, reg, entry.indexRegister, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kIntElement:
        emit(kStoreIIndexed, entry.kind, reg, entry.indexRegister, ScriptOperand{.i = entry.value.variable->slot});
        break;
    case kFloatObject:
    case kIntObject:
        operand.p = entry.value.property;
        emit(entry.kind == kFloatObject ? kStoreObjF : kStoreObjI, entry.kind, reg, 0, operand);
        break;
    case kFloatResult:
    case kIntResult: QV_STD::printMessage("WARNING: Can't store a Result Code"); break;
    default: break;
    }
}

void QV_MachineCompiler::applyPrefix(PreCodeEntry& prefix, PreCodeEntry& operand) {
    QV_STD::printMessage("Prefixing!");
    const uint8_t op = prefix.op;
    const bool stepping = op == kPreIncrement || op == kPreDecrement;
    const uint8_t kind = operand.kind;
    if (isStorable(kind) || (kind >= kFloatCall && kind <= kIntResult)) {
        // The int form of a prefix instruction directly follows its float form, so adding 1
        // selects it. The operation works in place on the operand's register.
        emit(uint8_t(op + (isIntKind(kind) ? 1 : 0)), kind, operand.reg, 0, ScriptOperand{.i = 0});
        // Only increment and decrement change the variable itself; negation and the others affect
        // just the loaded copy.
        if (stepping && isStorable(kind)) emitStore(operand, operand.reg);
    } else if (kind == kFloatConstant || kind == kIntConstant) {
        // Constants fold into the immediate of their load, the instruction just written.
        if (codeLength_ == 0) return;
        // This relies on writeLine applying prefixes directly after emitLoad, before any other
        // instruction. Prefixes fold from the inside out: kComplement and then kNegate on the int
        // constant 5 give -6 and then 6, without an extra instruction.
        ByteCode& load = code_[codeLength_ - 1];
        if (load.opcode != kLoadFImmediate && load.opcode != kLoadIImmediate) return;
        if (kind == kFloatConstant) {
            float& v = load.operand.f;
            if (op == kPreIncrement) v += 1.0f;
            else if (op == kPreDecrement) v -= 1.0f;
            else if (op == kNegate) v = -v;
            else if (op == kNot) v = v == 0.0f ? 1.0f : 0.0f;
            else if (op == kComplement) v = float(~QV_ScriptValues::truncate(v));
        } else {
            int32_t& v = load.operand.i;
            if (op == kPreIncrement) v = QV_ScriptValues::wrapAdd(v, 1);
            else if (op == kPreDecrement) v = QV_ScriptValues::wrapSub(v, 1);
            else if (op == kNegate) v = QV_ScriptValues::wrapSub(0, v);
            else if (op == kNot) v = v == 0 ? 1 : 0;
            else if (op == kComplement) v = ~v;
        }
    } else {
        QV_STD::printMessage("WARNING: Prefixing non-Value Type in Line %d", lineNumber_);
    }
}

// Both ends are included. writeLine calls this before it emits anything, so a missing operand
// leaves the code and the entry list unchanged.
int QV_MachineCompiler::checkOperands(int start, int end) const {
    for (int k = start; k <= end; ++k)
        if (preCode_[k].kind == kEmptySlot) return Err::kMissingOperand;
    return 0;
}

// Consumes the entries from startPointer to prePointer_ and returns 0 or an error code. A null
// result means that no value is wanted. Otherwise result points to descriptors, and a RegisterType
// of -2 marks the end of the list.
int QV_MachineCompiler::writeLine(int startPointer, ResultDescriptor* result) {
    const int S = startPointer;
    const int E = prePointer_;
    QV_STD::printMessage("Writing Line %d from %d to %d \t\t f_ix=%d, i_ix=%d", lineNumber_, S, E, floatIndex_,
                         intIndex_);
    if (int status = checkOperands(S, E); status < 0) return status;
    registerOverflow_ = false;
    // An operator with no right operand in the list meets this empty entry instead of stale operands.
    clearEntry(E + 1);

    // Pending prefixes take their operand; declared entries become results; results reserve their registers.
    int reserved = 0;
    // Runs from right to left so that stacked prefixes resolve: with prefixes at 3 and 4 and the
    // operand at 5, entry 4 copies 5 first and entry 3 then copies the completed 4.
    for (int k = E; k >= S; --k) {
        PreCodeEntry& entry = preCode_[k];
        if (entry.kind == kPendingPrefix) {
            const PreCodeEntry& operand = preCode_[k + 1];
            entry.kind = operand.kind;
            entry.value = operand.value;
            entry.indexRegister = operand.indexRegister;
            entry.reg = operand.reg;
        }
        if (entry.op == 2) entry.op = kResult;
        if (precedence(entry.op) == 13) ++reserved;
    }
    const int baseF = floatIndex_;
    const int baseI = intIndex_;
    // Space is reserved in both register files, as the wanted kinds are only looked at later. With
    // floatIndex_ 3, intIndex_ 1 and two results, temporaries start at float 5 and int 3, so
    // moving one result cannot overwrite a temporary that another still needs.
    floatIndex_ += reserved;
    intIndex_ += reserved;

    // Loads, each followed by the prefixes written before its operand.
    for (int k = S; k <= E; ++k) {
        PreCodeEntry& entry = preCode_[k];
        // A prefix entry has no load of its own; it is handled from its operand below.
        if (precedence(entry.op) == 4) continue;
        const int kind = operatorKind(entry.op);
        // A compound assignment needs the old value of its target and is therefore loaded. A plain
        // assignment only gets a register, which receives the right-hand value before the store.
        if (kind == QV_Script::kValue || kind == kCompound || kind == kIncrement) {
            emitLoad(entry);
            // Walks left from the operand, so the prefix nearest to it is applied first.
            for (int p = k - 1; p >= S && precedence(preCode_[p].op) == 4; --p) {
                QV_STD::printMessage("found Prefix");
                applyPrefix(preCode_[p], entry);
            }
        } else if (kind == kAssignment) {
            if (entry.kind == kFloatVariable || entry.kind == kFloatElement || entry.kind == kFloatObject)
                entry.reg = uint8_t(allocateRegister(false));
            else if (entry.kind == kIntVariable || entry.kind == kIntElement || entry.kind == kIntObject)
                entry.reg = uint8_t(allocateRegister(true));
        }
    }

    // Binary operators from the tightest level to the loosest, left to right within a level.
    for (int level = 5; level <= 12; ++level) {
        // Each entry holds an operand and the operator that follows it. In "a + b * c" the tighter
        // level first reduces b * c into b's register, and b takes over the operator of c. The
        // level of + then combines a with b.
        for (int j = S; j <= E; ++j) {
            // A loop, because the left operand inherits the next operator, which may be of the
            // same level: 10 - 3 - 2 becomes 7 and then 5 in the register of the first entry.
            while (precedence(preCode_[j].op) == level) {
                // The search for the right operand steps over entries of lower precedence, which
                // covers prefixes (4) and operands that are already used up. If it passes E it
                // lands on the entry cleared above.
                int k = j + 1;
                while (k <= E && precedence(preCode_[k].op) < level) ++k;
                PreCodeEntry& left = preCode_[j];
                PreCodeEntry& right = preCode_[k];
                const QV_InstructionInfo& info = kScriptInstructions[left.op];
                // Other kinds emit no instruction, but their operator is still consumed below, so
                // the loop always advances.
                const bool value = left.kind <= 3 || (left.kind >= 6 && left.kind <= 9) ||
                                   (left.kind >= 12 && left.kind <= 15);
                if (value) {
                    int variant = 0;
                    if (info.typed) {
                        const bool leftInt = isIntKind(left.kind);
                        const bool differ = leftInt != isIntKind(right.kind);
                        if (differ) QV_STD::printMessage("type cast!");
                        // Typed operators occupy four consecutive opcodes: +0 both float, +1 both
                        // int, +2 float with an int on the right, +3 int with a float on the
                        // right.
                        variant = (leftInt ? 1 : 0) + (differ ? 2 : 0);
                    }
                    const uint8_t op = uint8_t(left.op + variant);
                    QV_STD::printMessage("%d performing %d: %d -> %s -> %d: %d", codeLength_, j, int(left.reg),
                                         kScriptInstructions[op].name, k, int(right.reg));
                    ScriptOperand operand{};
                    operand.p = left.value.p;
                    emit(op, left.kind, left.reg, right.reg, operand);
                    // Plain arithmetic stays in the register, so computing a + b leaves a
                    // unchanged in memory; only assignments write back.
                    if (info.kind == kAssignment || info.kind == kCompound) emitStore(left, left.reg);
                }
                // The left operand now holds the result and meets the next operator. It keeps its own index
                // register: a later store of it (as in "a[i] = b = c") must still address its own element.
                left.op = right.op;
                right.op = kDone;
            }
        }
    }

    // Postfix operators, after everything else, so the expression used the value from before.
    for (int k = S; k <= E; ++k) {
        PreCodeEntry& entry = preCode_[k];
        if (precedence(entry.op) != 1) continue;
        // An operand that cannot be stored gets no code, but its operator is still marked as done.
        if (isStorable(entry.kind)) {
            emit(uint8_t(entry.op + (isIntKind(entry.kind) ? 1 : 0)), entry.kind, entry.reg, 0, ScriptOperand{.i = 0});
            emitStore(entry, entry.reg);
        }
        entry.op = kDone;
    }

    // Temporaries are free again.
    floatIndex_ = baseF;
    intIndex_ = baseI;

    // Results into the registers the caller asked for.
    if (result != nullptr) {
        // With -1 the caller leaves the choice to the expression, and the kind of the first entry
        // decides between float (0) and int (1).
        if (result[0].RegisterType == -1) {
            result[0].RegisterType = isIntKind(preCode_[S].kind) ? 1 : 0;
            QV_STD::printMessage("switched result->RegisterType to %d", result[0].RegisterType);
        }
        // Set in advance because only argument results write their register back below. A plain
        // result is moved to this same first register.
        result[0].Register = result[0].RegisterType == 0 ? baseF : baseI;
        int nextF = baseF;
        int nextI = baseI;
        int d = 0;
        for (int k = S; k <= E; ++k) {
            PreCodeEntry& entry = preCode_[k];
            if (entry.op != kResult && entry.op != kArgumentResult) continue;
            const int wanted = result[d].RegisterType;
            const bool entryInt = isIntKind(entry.kind);
            int target = 0;
            if (wanted == 0) {
                target = nextF++;
                // An int value always needs the converting move; a float value is moved only if it
                // is not already in place.
                if (entryInt) emit(kMoveFI, entry.kind, target, entry.reg, ScriptOperand{.i = 0});
                else if (target != entry.reg) emit(kMoveFF, entry.kind, target, entry.reg, ScriptOperand{.i = 0});
            } else if (wanted >= 1 && wanted <= 3) {
                // A wrong array kind is only reported, and the value is still passed on.
                if (wanted == 2 && entry.kind != kFloatArray) QV_STD::printMessage("WARNING: expected float[]");
                if (wanted == 3 && entry.kind != kIntArray) QV_STD::printMessage("WARNING: expected int[]");
                // A float array is excluded from the float-to-int conversion below, since its
                // register already holds an integer slot number.
                target = nextI++;
                if (!entryInt && entry.kind != kFloatArray)
                    emit(kMoveIF, entry.kind, target, entry.reg, ScriptOperand{.i = 0});
                else if (target != entry.reg) emit(kMoveII, entry.kind, target, entry.reg, ScriptOperand{.i = 0});
            }
            // Targets are counted here without allocateRegister, so the limit has to be checked
            // separately.
            if (target >= kRegisterFileSize) {
                registerOverflow_ = true;
                registerOverflowInt_ = wanted != 0;
            }
            if (entry.op == kArgumentResult) {
                result[d].Register = target;
                QV_STD::printMessage("result[ %d ].Register = %d", d, target);
                // The last descriptor before the -2 serves all further arguments: with types 0, 1,
                // -2 a third argument is again treated as type 1.
                if (result[d + 1].RegisterType != -2) ++d;
            }
        }
        // The counters now stand just behind the results, so code that the caller emits next does
        // not reuse their registers.
        floatIndex_ = nextF;
        intIndex_ = nextI;
    }

    // Assignments that met no operand store what their register holds.
    for (int k = S; k <= E; ++k) {
        PreCodeEntry& entry = preCode_[k];
        const int kind = operatorKind(entry.op);
        if (entry.op == kDone || (kind != kAssignment && kind != kCompound)) continue;
        emitStore(entry, entry.reg);
        entry.op = kDone;
    }

    prePointer_ = startPointer;
    // A counter equal to kRegisterFileSize is allowed, as it means that the last register is in
    // use. Instructions written before the error are not taken back here.
    if (registerOverflow_ || floatIndex_ > kRegisterFileSize || intIndex_ > kRegisterFileSize)
        return (registerOverflowInt_ || intIndex_ > kRegisterFileSize) ? Err::kTooManyIntRegisters
                                                                   : Err::kTooManyFloatRegisters;
    return 0;
}
