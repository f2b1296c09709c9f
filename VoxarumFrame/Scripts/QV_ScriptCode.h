#pragma once
// The instruction record of the script machine, the instruction table and the compiler's operand records.

#include <cstdint>

class QV_MachineCompiler;
struct ByteCode;

// A handler runs one instruction and returns the index of the next instruction of its chain, or kEndOfChain.
using QV_ScriptHandler = int32_t (*)(QV_MachineCompiler& machine, const ByteCode& code, int32_t index);

namespace QV_Script {
constexpr int32_t kEndOfChain = INT32_MIN;
constexpr int kInstructionCount = 174;

enum Opcode : uint8_t {
    kEndOfLine = 0, kStop = 1, kNop = 2, kJump = 3, kBranch = 4, kBranchTrue = 5, kBranchFalse = 6, kJSR = 7,
    kRTS = 8,
    kLoadF = 9, kLoadI = 10, kLoadFIndexed = 11, kLoadIIndexed = 12, kLoadFImmediate = 13, kLoadIImmediate = 14,
    kLoadObjF = 15, kLoadObjI = 16,
    kStoreF = 17, kStoreI = 18, kStoreFIndexed = 19, kStoreIIndexed = 20, kStoreObjF = 21, kStoreObjI = 22,
    kResult = 23, kArgumentResult = 24,
    kPreIncrement = 25, kPreDecrement = 27, kNegate = 29, kNot = 31, kComplement = 33,
    kMoveFF = 37, kMoveII = 38, kMoveFI = 39, kMoveIF = 40,
    kMultiply = 41, kDivide = 45, kModulo = 49, kAdd = 53, kSubtract = 57, kShiftLeft = 61, kShiftRight = 65,
    kLess = 69, kLessEqual = 73, kGreater = 77, kGreaterEqual = 81, kEqual = 85, kNotEqual = 89,
    kPostIncrement = 121, kPostDecrement = 123,
    kAssign = 125,
    kAddAssign = 129, kSubtractAssign = 133, kMultiplyAssign = 137, kDivideAssign = 141,
    kCallF = 169, kCallI = 170, kCallObjF = 171, kCallObjI = 172,
    kDone = 173,
};

// Operator kinds of the instruction table.
enum OperatorKind : int32_t { kControl = 0, kValue = 1, kAssignment = 2, kCompound = 3, kIncrement = 4 };

// Value kinds of operands (also the type byte of instructions).
enum ValueKind : uint8_t {
    kFloatVariable = 0, kIntVariable = 1, kFloatElement = 2, kIntElement = 3, kFloatArray = 4, kIntArray = 5,
    kFloatConstant = 6, kIntConstant = 7, kFloatObject = 8, kIntObject = 9, kFloatMethod = 10, kIntMethod = 11,
    kFloatCall = 12, kIntCall = 13, kFloatResult = 14, kIntResult = 15, kControlInstruction = 16,
    kPendingPrefix = 17, kEmptySlot = 25,
};
}  // namespace QV_Script

union ScriptOperand {
    float f;
    int32_t i;
    void* p;
};

struct ByteCode {
    uint8_t type;
    uint8_t second;  // right operand, move source, index register, first int argument register
    uint8_t first;   // destination and left operand, tested register, first float argument register
    uint8_t opcode;
    ScriptOperand operand;
    QV_ScriptHandler handler;
};

struct QV_InstructionInfo {
    int32_t opcode;
    int32_t kind;        // QV_Script::OperatorKind
    int32_t typed;       // 1: four variants follow (float-float, int-int, float-int, int-float)
    int32_t precedence;  // 1 postfix, 4 prefix, 5..12 binary levels from tightest to loosest, 13 result markers
    QV_ScriptHandler handler;
    char name[32];
};

// 174 instructions and an end entry whose first three numbers are -1.
extern const QV_InstructionInfo kScriptInstructions[QV_Script::kInstructionCount + 1];

struct ResultDescriptor {
    int32_t RegisterType;  // -1 not yet known, 0 float, 1 int, 2 float array, 3 int array, -2 ends an array
    int32_t Register;
};

struct ScriptVariable;
class QVM_ObjectProperty;

// One operand of the statement being compiled, with the operator that follows it.
struct PreCodeEntry {
    uint8_t kind;
    uint8_t indexRegister;
    uint8_t reg;
    uint8_t op;
    union {
        float f;
        int32_t i;
        ScriptVariable* variable;
        QVM_ObjectProperty* property;
        void* p;
    } value;
};

// Instruction handlers that the keyword manager hands out in its look-up records.
int32_t inst_JSR(QV_MachineCompiler& machine, const ByteCode& code, int32_t index);
int32_t inst_objectFunc(QV_MachineCompiler& machine, const ByteCode& code, int32_t index);
