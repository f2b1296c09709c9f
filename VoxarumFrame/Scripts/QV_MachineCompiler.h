#pragma once
// Compiles the script sections of a patch text ("<?" ... "?>") into register code and runs each section once.
// There is no syntax tree: compile() reads the text character by character into a flat operand list (preCode_)
// and writeLine() turns one statement's operands into instructions; control statements emit branches directly.
//
// Scripts arrive inside presets, sound sets and host projects, so they are untrusted: every read is bounded by the
// section, every limit of the compiler has an error code (QV_ScriptError), and the machine runs with a chain limit,
// an instruction budget, a call-depth limit and checked jumps.

#include <cstdint>
#include <memory>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Scripts/QV_ScriptCode.h"
#include "VoxarumFrame/Scripts/QV_ScriptErrors.h"
#include "VoxarumFrame/Scripts/QV_ScriptVariables.h"

class QV_MachineCompiler {
public:
    static constexpr int kCodeSize = 32768;
    static constexpr int kRegisterCount = 128;       // registers a statement may hold while it is read
    static constexpr int kRegisterFileSize = 256;    // every 8-bit register number addresses a register
    static constexpr int kRegisterSlack = 16;        // built-ins and calls read a few registers past the first
    static constexpr int kPreCodeSize = 128;
    static constexpr int kTokenSize = 128;
    static constexpr int kNameLists = 32;
    static constexpr int kVariableCount = 256;
    static constexpr int kArrayCount = 16;
    static constexpr int kMaxArrayElements = 1 << 20;
    static constexpr int kSavedRegisters = 32;       // per kind, saved around a call of a script function
    static constexpr int kMaxCallDepth = 64;
    static constexpr int kMaxNesting = 128;          // nested compile calls: each one takes native stack
    static constexpr int kChainLimit = 100000;
    static constexpr int64_t kInstructionBudget = int64_t(1) << 26;

    QV_MachineCompiler();
    ~QV_MachineCompiler();
    QV_MachineCompiler(const QV_MachineCompiler&) = delete;
    QV_MachineCompiler& operator=(const QV_MachineCompiler&) = delete;

    // Life: initialise once per patch read, compileAndRun per section, teardown at the end of the patch.
    void initialise(KeyWordMan* keywordManager);
    // Compiles one section (the text after "<?"), runs it when it compiled, returns the characters read including
    // "?>". endPosition 0: the text ends at its terminating zero.
    int compileAndRun(const char* text, int lineNumber, int endPosition);
    // Logs every variable, frees the variables, scopes and array storage and clears the keyword manager.
    void teardown();

    // Compiles from the current read position; characters read (>= 0) or a QV_ScriptError code.
    int compile(int mode, ResultDescriptor* result);
    // Reads up to 8 digits between blanks and tabs; returns the characters read.
    int readIntegerLiteral(const char* text, int length, int* value);
    // Writes the code of preCode_[startPointer .. prePointer_]; 0, or a QV_ScriptError code when a limit is hit.
    int writeLine(int startPointer, ResultDescriptor* result);

    // Scopes and variables.
    void enterScope();
    void leaveScope();
    ScriptVariable* createVariable(const char* name, int baseKind, int count, int key);
    ScriptVariable* findVariable(const char* name) const;
    void dumpVariables();

    // The machine: runs the code from `start` to the end of the code array.
    void run(int start);
    // Runs a script function's body until it reaches its "RTS"; used by the JSR handler.
    void runFunction(int codeStart);

    // State read by instruction handlers.
    float* floatRegisters() { return floatRegisters_; }
    int32_t* intRegisters() { return intRegisters_; }
    float* floatVariables() { return floatVariables_; }
    int32_t* intVariables() { return intVariables_; }
    float* floatArray(int slot, int32_t* count);
    int32_t* intArray(int slot, int32_t* count);
    int codeLength() const { return codeLength_; }
    const ByteCode* code() const { return code_.get(); }
    int chainCount() const { return chainCounter_; }
    int lineNumber() const { return lineNumber_; }
    int scopeDepth() const { return scopeDepth_; }
    KeyWordMan* keywordManager() const { return keywordManager_; }
    // Call depth bookkeeping of the JSR handler; false when the call must be refused.
    bool beginCall();
    void endCall() { --callDepth_; }
    bool halted() const { return halted_; }

    // Appends one instruction; false (and the code-full error for the compile) when the array is full.
    bool emit(uint8_t opcode, uint8_t type, int first, int second, ScriptOperand operand);

private:
    struct Frame;
    struct NameList {
        ScriptVariable* head = nullptr;
    };

    // Compiler parts.
    int compileLoop(Frame& frame);
    int compileIdentifier(Frame& frame);
    int compileObjectPath(Frame& frame, const char* name);
    int compileDeclaration(Frame& frame, const char* name);
    int compileFunctionDefinition(Frame& frame, const char* name);
    int compileCall(Frame& frame, const QV_ScriptFunctionRecord& function, QV_AudioObjectMethod* method);
    int compileStatementKeyword(Frame& frame, const char* word);
    int compileIf(Frame& frame);
    int compileElse(Frame& frame);
    int compileFor(Frame& frame);
    int compileBreak(Frame& frame);
    int compileReturn(Frame& frame);
    int compileNumber(Frame& frame);
    int compileOperator(Frame& frame);
    int compileInitialiser(Frame& frame, ScriptVariable* array);
    int compileIndex(Frame& frame, int* indexRegister);
    int compileParenthesis(Frame& frame);
    int endStatement(Frame& frame);
    int closeList(Frame& frame);
    int openSlot();
    void resetStatement(int startPointer);
    void skipComment();
    void clearEntry(int index);
    bool statementStarted(const Frame& frame) const;
    void skipBlanksAndLines();
    int peek(int offset) const;
    bool finishControlStatement(Frame& frame);
    void keepFunctionResult();

    // Code writer parts.
    void emitLoad(PreCodeEntry& entry);
    void emitStore(const PreCodeEntry& entry, int reg);
    void applyPrefix(PreCodeEntry& prefix, PreCodeEntry& operand);
    int allocateRegister(bool isInt);
    int checkOperands(int start, int end) const;

    void releaseArrays();

    // Machine parts.
    int runChain(int index, bool* rtsReached);
    void listSection(int start);

    // Compiler state.
    KeyWordMan* keywordManager_ = nullptr;
    ExpScope* scope_ = nullptr;
    int scopeDepth_ = 0;
    int floatIndex_ = 0;
    int intIndex_ = 0;
    PreCodeEntry preCode_[kPreCodeSize + 2] = {};
    int prePointer_ = 0;
    int readPosition_ = 0;
    int lineNumber_ = 0;
    bool inFunction_ = false;
    bool inLoop_ = false;
    int argumentCount_ = 0;
    QV_Symbol* functionDefined_ = nullptr;
    ResultDescriptor* functionResult_ = nullptr;  // the result descriptor of the function body being compiled
    const char* text_ = nullptr;
    int textEnd_ = 0;
    int codeError_ = 0;
    int nesting_ = 0;
    bool registerOverflow_ = false;
    bool registerOverflowInt_ = false;

    // Machine state.
    std::unique_ptr<ByteCode[]> code_;
    int codeLength_ = 0;
    int instructionPointer_ = 0;
    int chainCounter_ = 0;
    int64_t instructionsLeft_ = 0;
    int callDepth_ = 0;
    bool halted_ = false;
    bool depthReported_ = false;
    float floatRegisters_[kRegisterFileSize + kRegisterSlack] = {};
    int32_t intRegisters_[kRegisterFileSize + kRegisterSlack] = {};

    // Variable store.
    NameList lists_[kNameLists];
    ScriptVariable* retired_ = nullptr;
    float floatVariables_[kVariableCount] = {};
    int32_t intVariables_[kVariableCount] = {};
    float* floatArrays_[kArrayCount] = {};
    int32_t floatArrayCounts_[kArrayCount] = {};
    int32_t* intArrays_[kArrayCount] = {};
    int32_t intArrayCounts_[kArrayCount] = {};
    int32_t nextSlot_[4] = {};
};
