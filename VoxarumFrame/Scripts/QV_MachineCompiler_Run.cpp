// The run half of QV_MachineCompiler: the dispatch loop, chains, calls of script functions and the listing.
//
// A chain is a run of instructions that hand on to the next; it ends at an instruction whose handler returns
// kEndOfChain ("end of line", "RTS", "stop", the markers). The dispatch loop counts chains and stops after
// kChainLimit + 1 of them. Because a chain may loop without ever ending (no "end of line" inside the loop), every
// run also has an instruction budget, and every jump target is checked before it is followed.

#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Base/QV_STD.h"

using QV_Script::kEndOfChain;

bool QV_MachineCompiler::emit(uint8_t opcode, uint8_t type, int first, int second, ScriptOperand operand) {
    // The last record stays free for the "end of line" that closes the section.
    if (codeLength_ >= kCodeSize - 1) {
        if (codeError_ == 0) codeError_ = QV_ScriptError::kCodeFull;
        return false;
    }
    ByteCode& code = code_[codeLength_++];
    code.type = type;
    code.second = uint8_t(second);
    code.first = uint8_t(first);
    code.opcode = opcode;
    code.operand = operand;
    code.handler = kScriptInstructions[opcode].handler;
    return true;
}

float* QV_MachineCompiler::floatArray(int slot, int32_t* count) {
    if (slot < 0 || slot >= kArrayCount) {
        *count = 0;
        return nullptr;
    }
    *count = floatArrayCounts_[slot];
    return floatArrays_[slot];
}

int32_t* QV_MachineCompiler::intArray(int slot, int32_t* count) {
    if (slot < 0 || slot >= kArrayCount) {
        *count = 0;
        return nullptr;
    }
    *count = intArrayCounts_[slot];
    return intArrays_[slot];
}

bool QV_MachineCompiler::beginCall() {
    if (callDepth_ >= kMaxCallDepth) {
        if (!depthReported_)
            QV_STD::printMessage("ERROR: script function not called, more than %d nested calls", kMaxCallDepth);
        depthReported_ = true;
        return false;
    }
    ++callDepth_;
    return true;
}

// Runs one chain from `index`; returns the index of the instruction that ended it. *rtsReached tells whether that
// instruction is an "RTS". Sets halted_ when the run must stop (bad jump, missing handler, budget).
int QV_MachineCompiler::runChain(int index, bool* rtsReached) {
    *rtsReached = false;
    int from = index;
    for (;;) {
        if (index < 0 || index > codeLength_) {
            QV_STD::printMessage("stopped machine after jump outside the code in %d", from);
            halted_ = true;
            return from;
        }
        // The sentinel "stop" after the last record.
        if (index == codeLength_) return index;
        const ByteCode& code = code_[index];
        if (code.handler == nullptr) {
            QV_STD::printMessage("stopped machine after missing callback in %d", index);
            halted_ = true;
            return index;
        }
        if (--instructionsLeft_ < 0) {
            QV_STD::printMessage("stopped machine after %d instructions", int(kInstructionBudget));
            halted_ = true;
            return index;
        }
        const int32_t next = code.handler(*this, code, index);
        if (next == kEndOfChain) {
            *rtsReached = code.opcode == QV_Script::kRTS;
            return index;
        }
        if (halted_) return index;
        from = index;
        index = next;
    }
}

void QV_MachineCompiler::run(int start) {
    chainCounter_ = 0;
    instructionsLeft_ = kInstructionBudget;
    halted_ = false;
    callDepth_ = 0;
    depthReported_ = false;
    instructionPointer_ = start;
    while (instructionPointer_ >= 0 && instructionPointer_ < codeLength_) {
        if (code_[instructionPointer_].handler == nullptr) {
            QV_STD::printMessage("stopped machine after missing callback in %d", instructionPointer_);
            break;
        }
        bool rts = false;
        const int end = runChain(instructionPointer_, &rts);
        if (halted_) break;
        if (chainCounter_++ >= kChainLimit) {
            QV_STD::printMessage("stopped machine after 100000 instruction chains");
            break;
        }
        instructionPointer_ = end + 1;
    }
    instructionPointer_ = codeLength_;
}

void QV_MachineCompiler::runFunction(int codeStart) {
    int index = codeStart;
    for (;;) {
        if (halted_ || index < 0 || index >= codeLength_) return;
        const ByteCode& code = code_[index];
        if (code.opcode == QV_Script::kRTS) return;
        if (code.handler == nullptr) {
            QV_STD::printMessage("returning from function after missing callback in %d", index);
            return;
        }
        bool rts = false;
        const int end = runChain(index, &rts);
        if (halted_) return;
        if (chainCounter_++ >= kChainLimit) {
            QV_STD::printMessage("returning from function after 100000 instruction chains");
            return;
        }
        if (rts) return;
        index = end + 1;
    }
}

void QV_MachineCompiler::listSection(int start) {
    for (int index = start; index < codeLength_; ++index) {
        const ByteCode& code = code_[index];
        const char* name = code.opcode < QV_Script::kInstructionCount ? kScriptInstructions[code.opcode].name : "?";
        if (code.opcode >= QV_Script::kBranch && code.opcode <= QV_Script::kBranchFalse)
            QV_STD::printMessage("%d:\t %s %d (%d)", index, name, code.operand.i, int(int64_t(index) + code.operand.i));
        else if (code.opcode == QV_Script::kEndOfLine)
            QV_STD::printMessage("%d:\t eol", index);
        else
            QV_STD::printMessage("%d:\t %d %s %d", index, int(code.first), name, int(code.second));
    }
}
