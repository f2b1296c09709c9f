// Control statements of the statement compiler: if, else, for, break, return and function definitions.
//
// Code shapes (B branch, BF branch not equal/false, BT branch equal/true):
//   if-else:  condition, BF c -> L1, body, Load #i c = 1, L1: BT c -> L2, else body, L2
//   for:      start, L0: condition, BF c -> L3, body, step, B -> L0, L3   (break: B -> L3)
//   function: B -> after, body, RTS, after

#include <cstring>
#include <memory>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptFrame.h"

using namespace QV_Script;
using namespace QV_ScriptCompile;
namespace Err = QV_ScriptError;

namespace {
constexpr int kMaxForStep = 64;
constexpr uint8_t kBreakPlaceholder = 25;  // type byte of a "break" branch until its loop completes it
}  // namespace

// After a control statement: a mode-1 call compiles exactly one statement, so it ends here, unless an "else"
// follows an "if".
bool QV_MachineCompiler::finishControlStatement(Frame& frame) {
    resetStatement(frame.startPointer);
    frame.declaring = false;
    frame.declaredType = -1;
    if (frame.mode != 1 || scopeDepth_ != frame.entryDepth) return false;
    if (!frame.ifJustCompiled) return true;
    skipBlanksAndLines();
    const bool elseFollows = peek(0) == 'e' && peek(1) == 'l' && peek(2) == 's' && peek(3) == 'e' &&
                             !isNameCharacter(peek(4));
    return !elseFollows;
}

int QV_MachineCompiler::compileStatementKeyword(Frame& frame, const char* word) {
    if (frame.prefixPending) return Err::kKeywordAfterPrefix;
    if (statementStarted(frame)) return Err::kKeywordInExpression;
    if (strcmp(word, "if") == 0) return compileIf(frame);
    if (strcmp(word, "else") == 0) return compileElse(frame);
    if (strcmp(word, "for") == 0) return compileFor(frame);
    if (strcmp(word, "break") == 0) return compileBreak(frame);
    return compileReturn(frame);
}

namespace {
// "(" directly after the keyword, or after one blank; a second "(" right after the first counts as text between.
int openingParenthesis(int c, int n) {
    if (c == '(' && n != '(') return 1;
    if (isBlank(c) && n == '(') return 2;
    return 0;
}
}  // namespace

// In the body of a function with an int result, int register 0 carries the function's value: the condition of an
// if or a for takes the next register, or its branch scaffolding ("Load #i c = 1", the last false condition) would
// overwrite the value of the body's last statement.
void QV_MachineCompiler::keepFunctionResult() {
    if (functionResult_ != nullptr && functionResult_[0].RegisterType == 1 && intIndex_ == 0) intIndex_ = 1;
}

int QV_MachineCompiler::compileIf(Frame& frame) {
    const int skip = openingParenthesis(peek(0), peek(1));
    if (skip == 0) return Err::kMissingParenthesis;
    readPosition_ += skip;
    keepFunctionResult();
    ResultDescriptor condition[2] = {{1, 0}, {-2, 0}};
    if (int status = compile(4, condition); status < 0) return status;
    const int reg = condition[0].Register;
    clearEntry(prePointer_);
    const int branch = codeLength_;
    emit(kBranchFalse, kControlInstruction, reg, 0, ScriptOperand{.i = 0});
    // The branch has used the condition; the body starts with no register in use, like any statement.
    floatIndex_ = 0;
    intIndex_ = 0;
    if (int status = compile(1, frame.result); status < 0) return status;
    emit(kLoadIImmediate, kControlInstruction, reg, 0, ScriptOperand{.i = 1});
    const int distance = codeLength_ - branch;
    code_[branch].operand.i = distance;
    QV_STD::printMessage("if not taken branches %d ByteCodes to to %d", distance, branch + distance);
    frame.ifRegister = reg;
    frame.ifJustCompiled = true;
    return finishControlStatement(frame) ? kLeave : 0;
}

int QV_MachineCompiler::compileElse(Frame& frame) {
    if (!frame.ifJustCompiled) return Err::kElseWithoutIf;
    frame.ifJustCompiled = false;
    const int branch = codeLength_;
    emit(kBranchTrue, kControlInstruction, frame.ifRegister, 0, ScriptOperand{.i = 0});
    if (int status = compile(1, frame.result); status < 0) return status;
    const int distance = codeLength_ - branch;
    code_[branch].operand.i = distance;
    QV_STD::printMessage("if taken branches else %d ByteCodes to to %d", distance, branch + distance);
    return finishControlStatement(frame) ? kLeave : 0;
}

int QV_MachineCompiler::compileFor(Frame& frame) {
    const int skip = openingParenthesis(peek(0), peek(1));
    if (skip == 0) return Err::kMissingParenthesis;
    readPosition_ += skip;
    const bool outerLoop = inLoop_;
    inLoop_ = true;
    enterScope();
    // Errors leave the loop flag and the scope to the end of the section, which resets both.
    if (int status = compile(1, nullptr); status < 0) return status;
    const int loopStart = codeLength_;
    keepFunctionResult();
    ResultDescriptor condition[2] = {{1, 0}, {-2, 0}};
    if (int status = compile(1, condition); status < 0) return status;
    const int reg = condition[0].Register;
    const int branch = codeLength_;
    emit(kBranchFalse, kControlInstruction, reg, 0, ScriptOperand{.i = 0});

    // The step runs after the body, so its text is kept and compiled later, its ")" read as ";".
    const int stepStart = readPosition_;
    int stepEnd = stepStart;
    for (int depth = 1; stepEnd < textEnd_; ++stepEnd) {
        depth += text_[stepEnd] == '(' ? 1 : text_[stepEnd] == ')' ? -1 : 0;
        if (depth == 0) break;
    }
    if (stepEnd >= textEnd_ || stepEnd - stepStart > kMaxForStep) return Err::kForStepTooLong;
    char step[kMaxForStep + 2] = {};
    const int stepLength = stepEnd - stepStart;
    memcpy(step, text_ + stepStart, size_t(stepLength));
    step[stepLength] = ';';
    readPosition_ = stepEnd + 1;

    QV_STD::printMessage("Starting FOR in line %d", lineNumber_);
    if (int status = compile(1, frame.result); status < 0) return status;
    QV_STD::printMessage("Finished FOR in line %d", lineNumber_);

    const char* sectionText = text_;
    const int sectionEnd = textEnd_;
    const int afterBody = readPosition_;
    text_ = step;
    textEnd_ = stepLength + 1;
    readPosition_ = 0;
    const int stepStatus = compile(1, nullptr);
    text_ = sectionText;
    textEnd_ = sectionEnd;
    readPosition_ = afterBody;
    if (stepStatus < 0) return stepStatus;

    emit(kBranch, kControlInstruction, 0, 0, ScriptOperand{.i = loopStart - codeLength_});
    const int loopEnd = codeLength_;
    code_[branch].operand.i = loopEnd - branch;
    for (int k = branch + 1; k < loopEnd; ++k) {
        ByteCode& code = code_[k];
        if (code.opcode != kBranch || code.type != kBreakPlaceholder) continue;
        code.operand.i = loopEnd - k;
        code.type = kControlInstruction;  // completed: an enclosing loop must not take it for its own
    }
    inLoop_ = outerLoop;
    leaveScope();
    return finishControlStatement(frame) ? kLeave : 0;
}

int QV_MachineCompiler::compileBreak(Frame& frame) {
    if (frame.mode != 1) return Err::kBreakAtTopLevel;
    if (!inLoop_) return Err::kBreakOutsideLoop;
    if (isBlank(peek(0)) && peek(1) == ';') ++readPosition_;
    if (peek(0) != ';') return Err::kBreakWithoutSemicolon;
    emit(kBranch, kBreakPlaceholder, 0, 0, ScriptOperand{.i = 1});
    return 0;
}

int QV_MachineCompiler::compileReturn(Frame& frame) {
    if (!inFunction_) return Err::kReturnOutsideFunction;
    if (frame.result == nullptr) return Err::kReturnWithoutDescriptor;
    clearEntry(prePointer_);
    if (int status = compile(1, frame.result); status < 0) return status;
    emit(kRTS, kControlInstruction, 0, 0, ScriptOperand{.i = 0});
    resetStatement(frame.startPointer);
    frame.declaring = false;
    frame.declaredType = -1;
    if (frame.mode == 1 && scopeDepth_ == frame.entryDepth) {
        QV_STD::printMessage("returning from Compile_Scope after RETURN(); in line %d", lineNumber_);
        return kLeave;
    }
    return 0;
}

int QV_MachineCompiler::compileFunctionDefinition(Frame& frame, const char* name) {
    if (functionDefined_ != nullptr) return Err::kSecondFunctionDefinition;
    if (frame.declaredType < 0) return Err::kDeclarationWithoutType;
    if (strlen(name) > 31) return Err::kNameTooLong;
    QV_STD::printMessage("entering Function definition for '%s'", name);
    const int skipBranch = codeLength_;
    if (!emit(kBranch, kControlInstruction, 0, 0, ScriptOperand{.i = 0})) return codeError_;

    auto symbol = std::make_unique<QV_Symbol>(name);
    symbol->codeStart = codeLength_;
    symbol->letters[0] = frame.declaredType == 0 ? 'F' : frame.declaredType == 1 ? 'I' : 'C';
    symbol->letterCount = 1;
    functionDefined_ = symbol.get();
    readPosition_ += peek(0) == '(' ? 1 : 2;

    enterScope();
    QV_STD::printMessage("gonna Compile_FunctionArgs");
    int status = compile(2, nullptr);
    if (status < 0) {
        functionDefined_ = nullptr;  // the section ends here; the symbol was never handed out
        return status;
    }
    QV_STD::printMessage("Okay, Symbol '%s' has %d Arguments: %s", symbol->name, symbol->letterCount,
                         symbol->letters);
    const int declaredType = frame.declaredType;
    keywordManager_->addSymbol(symbol.release());

    floatIndex_ = 0;
    intIndex_ = 0;
    inFunction_ = true;
    const bool outerLoop = inLoop_;
    inLoop_ = false;  // a "break" in the body must not leave the function for an enclosing loop
    ResultDescriptor result[2] = {{declaredType, 0}, {-2, 0}};
    ResultDescriptor* outerResult = functionResult_;
    functionResult_ = result;
    status = compile(1, result);
    functionResult_ = outerResult;
    inFunction_ = false;
    inLoop_ = outerLoop;
    leaveScope();
    if (status < 0) return status;

    if (codeLength_ == 0 || code_[codeLength_ - 1].opcode != kRTS)
        emit(kRTS, kControlInstruction, 0, 0, ScriptOperand{.i = 0});
    code_[skipBranch].operand.i = codeLength_ - skipBranch;
    return finishControlStatement(frame) ? kLeave : 0;
}
