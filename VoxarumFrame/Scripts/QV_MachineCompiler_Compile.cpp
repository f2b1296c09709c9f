// The statement compiler's main loop: characters, numbers, operators, brackets and statement ends.
// Identifiers, declarations and calls are in QV_MachineCompiler_Identifiers.cpp, control statements in
// QV_MachineCompiler_Statements.cpp, and the code of one statement is written by QV_MachineCompiler_Writer.cpp.

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptFrame.h"
#include "VoxarumFrame/Scripts/QV_ScriptNumbers.h"

using namespace QV_Script;
using namespace QV_ScriptCompile;
namespace Err = QV_ScriptError;

// Outside the section this gives 0, so callers can look ahead without a bounds check of their own.
// Bytes are read as unsigned, so the upper half arrives as 128 to 255 and not as negative numbers,
// which the "< 128" test in skipComment depends on.
int QV_MachineCompiler::peek(int offset) const {
    const int position = readPosition_ + offset;
    return (position >= 0 && position < textEnd_) ? static_cast<unsigned char>(text_[position]) : 0;
}

void QV_MachineCompiler::clearEntry(int index) {
    PreCodeEntry& entry = preCode_[index];
    entry = PreCodeEntry{};
    entry.kind = kEmptySlot;
}

// The highest slot handed out is kPreCodeSize - 1, that is 127: with prePointer_ at 126 the call
// succeeds, at 127 it reports the error and leaves the list as it was.
int QV_MachineCompiler::openSlot() {
    if (prePointer_ >= kPreCodeSize - 1) return Err::kTooManyOperands;
    ++prePointer_;
    clearEntry(prePointer_);
    return 0;
}

// The pointer test catches a statement that has moved past its first slot, as after "1 +"; the
// other two catch a first slot that already holds an operand or an operator.
bool QV_MachineCompiler::statementStarted(const Frame& frame) const {
    const PreCodeEntry& entry = preCode_[prePointer_];
    return prePointer_ != frame.startPointer || entry.kind != kEmptySlot || entry.op != 0;
}

// Register numbering restarts at 0 here, so the next statement reuses the registers and must not
// expect a value left in one by this statement.
void QV_MachineCompiler::resetStatement(int startPointer) {
    for (int k = startPointer; k <= prePointer_ && k < kPreCodeSize; ++k) clearEntry(k);
    prePointer_ = startPointer;
    floatIndex_ = 0;
    intIndex_ = 0;
}

// "//" to the end of the line (or to a character of the upper half), "/*" to "*/" with its line feeds counted.
void QV_MachineCompiler::skipComment() {
    const int line = lineNumber_;
    const int start = readPosition_;
    const bool toLineEnd = peek(1) == '/';
    readPosition_ += 2;
    if (toLineEnd) {
        while (readPosition_ < textEnd_ && peek(0) != '\n' && peek(0) != '\r' && peek(0) < 128) ++readPosition_;
    } else {
        while (readPosition_ < textEnd_ && !(peek(0) == '*' && peek(1) == '/')) {
            // For "\r\n" the return is passed over and the line is counted at the line feed, so
            // the pair counts once.
            if (peek(0) == '\n' || (peek(0) == '\r' && peek(1) != '\n')) ++lineNumber_;
            ++readPosition_;
        }
        if (readPosition_ < textEnd_) readPosition_ += 2;
    }
    QV_STD::printMessage("Commented out %d chars in line %d!", readPosition_ - start, line);
}

// Blanks, line ends and comments between statements: read as the main loop would read them.
void QV_MachineCompiler::skipBlanksAndLines() {
    while (readPosition_ < textEnd_) {
        const int c = peek(0);
        const int n = peek(1);
        if (isBlank(c)) {
            ++readPosition_;
        } else if (c == '\n' || c == '\r') {
            ++lineNumber_;
            readPosition_ += ((c == '\n' && n == '\r') || (c == '\r' && n == '\n')) ? 2 : 1;
        } else if (c == '/' && (n == '/' || n == '*')) {
            skipComment();
        } else {
            return;
        }
    }
}

int QV_MachineCompiler::readIntegerLiteral(const char* text, int length, int* value) {
    int position = 0;
    while (position < length && isBlank(text[position])) ++position;
    // Eight digits at most leave the ninth byte as the terminator. For " 12 ]" the digits "12" are
    // scanned and 4 is returned, the blanks on both sides included; without a digit the value is
    // 0. A ninth digit stays unread.
    char digits[9] = {};
    int count = 0;
    while (position < length && count < 8 && isDigit(text[position])) digits[count++] = text[position++];
    *value = count > 0 ? QV_ScriptNumbers::scanInt(digits) : 0;
    while (position < length && isBlank(text[position])) ++position;
    return position;
}

// Modes 0 and 1 read statements, 2 an argument definition, 3 an index, 4 a parenthesis, 6 an
// initialiser list and 7 the arguments of a call. A nested call starts at the current slot, so the
// operands of the statement around it stay untouched below startPointer.
int QV_MachineCompiler::compile(int mode, ResultDescriptor* result) {
    Frame frame;
    frame.mode = mode;
    frame.result = result;
    if (mode == 0) {
        prePointer_ = 0;
        floatIndex_ = 0;
        intIndex_ = 0;
        inFunction_ = false;
        inLoop_ = false;
        functionDefined_ = nullptr;
        functionResult_ = nullptr;
    }
    frame.startPointer = mode == 0 ? 0 : prePointer_;
    frame.start = readPosition_;
    frame.entryDepth = scopeDepth_;
    if (readPosition_ >= textEnd_) return 0;
    // Parentheses, calls and control statements compile recursively; their depth must not follow the text.
    if (nesting_ >= kMaxNesting) return Err::kNestingTooDeep;
    // Paired with the decrement right after compileLoop, before the status is looked at, so an
    // error leaves the count balanced too.
    ++nesting_;
    const int status = compileLoop(frame);
    --nesting_;
    if (status < 0) return status;
    // emit reports a full code array through codeError_, and callers here ignore its return value.
    // The loop tests the field at the top of each turn, so an error raised in the last turn has to
    // be picked up here.
    if (codeError_ != 0) return codeError_;
    return readPosition_ - frame.start;
}

// Each turn handles one token. A handler returns a negative error, which ends the compile, kLeave
// when this nesting level is complete, or 0 to go on reading.
int QV_MachineCompiler::compileLoop(Frame& frame) {
    while (readPosition_ < textEnd_) {
        if (codeError_ != 0) return codeError_;
        if (prePointer_ > kPreCodeSize - 1) return Err::kTooManyOperands;
        if (intIndex_ > kRegisterCount - 1) return Err::kTooManyIntRegisters;
        if (floatIndex_ > kRegisterCount - 1) return Err::kTooManyFloatRegisters;
        const int c = peek(0);
        const int n = peek(1);
        // Control characters are only logged at this point; outside mode 2 they go on to
        // compileOperator, whose default case skips them.
        if (c < 32 && c != '\t' && c != '\n' && c != '\r')
            QV_STD::printMessage("Ouch, read character %d on line %d", c, lineNumber_);
        int status = 0;
        if (isBlank(c)) {
            ++readPosition_;
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++lineNumber_;
            // A pair such as "\r\n" is consumed as one line end, while "\n\n" takes two turns and
            // counts two lines.
            readPosition_ += ((c == '\n' && n == '\r') || (c == '\r' && n == '\n')) ? 2 : 1;
            continue;
        }
        if (frame.mode == 2 && !isLetter(c) && c != ',' && c != ')') {
            QV_STD::printMessage("parsing into Compile_FunctionArgs: '%c' '%c'", c, n);
            return Err::kBadArgumentList;
        }
        // A point starts a number only when a digit follows, as in ".5"; any other point goes to
        // compileOperator, which rejects it.
        if (isLetter(c)) status = compileIdentifier(frame);
        else if (isDigit(c) || (c == '.' && isDigit(n))) status = compileNumber(frame);
        else status = compileOperator(frame);
        if (status < 0) return status;
        if (status == kLeave) return 0;
    }
    // A bracket, list or argument definition that the section text leaves open.
    if (frame.mode == 2) return Err::kBadArgumentList;
    // Modes 0 and 1 may end with the text, and compileAndRun closes the scopes left open. Operands
    // still waiting for a ";" are not handed to writeLine in that case.
    if (frame.mode >= 3) return Err::kEndInsideBracket;
    return 0;
}

int QV_MachineCompiler::compileNumber(Frame& frame) {
    frame.ifJustCompiled = false;
    if (frame.namePending) {
        QV_STD::printMessage("%s", frame.pendingName);
        return Err::kNumberAfterName;
    }
    char token[kTokenSize] = {};
    int length = 0;
    bool point = false;
    // ".5" is stored as "0.5": the zero is put in here without moving the read position, and the
    // loop then reads the point and the digit.
    if (peek(0) == '.') token[length++] = '0';
    for (;;) {
        const int c = peek(0);
        if (isDigit(c)) {
            if (length >= kTokenSize - 1) return Err::kTokenTooLong;
            token[length++] = char(c);
            ++readPosition_;
        } else if (c == '.') {
            if (point) return Err::kSecondPoint;
            if (length >= kTokenSize - 1) return Err::kTokenTooLong;
            point = true;
            token[length++] = '.';
            ++readPosition_;
        } else if (c == 'f') {
            // The suffix needs a point before it: "1.f" is accepted and "1f" is an error. The "f"
            // is consumed but not stored in the token.
            if (!point) return Err::kSuffixOnInteger;
            ++readPosition_;
            break;
        } else {
            break;
        }
    }
    PreCodeEntry& entry = preCode_[prePointer_];
    // clearEntry resets the operator along with the operand, so an operator already on the slot is
    // carried across the call.
    const uint8_t op = entry.op;
    clearEntry(prePointer_);
    entry.op = op;
    // The point alone decides the type: "2." becomes a float constant and "2" an integer constant.
    if (point) {
        entry.kind = kFloatConstant;
        entry.value.f = QV_ScriptNumbers::scanFloat(token);
    } else {
        entry.kind = kIntConstant;
        entry.value.i = QV_ScriptNumbers::scanInt(token);
    }
    frame.prefixPending = false;
    return 0;
}

// An operator is stored on the slot of its left operand, and the right operand goes into the next
// slot. "1 + 2 * 3;" fills slot 0 with 1 and kAdd, slot 1 with 2 and kMultiply, and slot 2 with 3,
// which endStatement marks kResult. Nothing is ordered by precedence here; writeLine gets the flat
// list.
int QV_MachineCompiler::compileOperator(Frame& frame) {
    const int c = peek(0);
    const int n = peek(1);

    // Comments are handled before the flags below are cleared, so a comment between two tokens
    // leaves ifJustCompiled and namePending as they were.
    if (c == '/' && (n == '/' || n == '*')) {
        skipComment();
        return 0;
    }

    frame.ifJustCompiled = false;
    frame.namePending = false;
    // The reference keeps naming this slot after openSlot has moved prePointer_ on, so the helpers
    // below can still write to the old slot.
    PreCodeEntry& entry = preCode_[prePointer_];
    const bool empty = entry.kind == kEmptySlot;

    // A binary or assignment operator on the current operand; a new empty slot follows.
    auto binary = [&](uint8_t op, int length) {
        readPosition_ += length;
        entry.op = op;
        return openSlot();
    };
    auto compound = [&](uint8_t op) {
        if (empty || !isStorable(entry.kind)) return int(Err::kCannotAssign);
        return binary(op, 2);
    };
    // A prefix takes a slot of its own, and its operand follows in the next: "-5" gives a pending
    // kNegate in one slot and the constant 5 in the one after. It must be called on an empty slot,
    // since it overwrites the kind.
    auto prefix = [&](uint8_t op, int length, const char* text) {
        QV_STD::printMessage("%s", text);
        readPosition_ += length;
        entry.kind = kPendingPrefix;
        entry.op = op;
        if (op == kPreIncrement || op == kPreDecrement) frame.prefixPending = true;
        return openSlot();
    };
    // The operand is entered twice, once with the increment or decrement and once without an
    // operator, so that a following operator has a slot to attach to. In "i++ + 2" the first copy
    // of i carries kPostIncrement, the second kAdd, and the 2 comes third.
    auto postfix = [&](uint8_t op) {
        if (!isStorable(entry.kind)) return int(Err::kIncrementOnNonVariable);
        readPosition_ += 2;
        const PreCodeEntry operand = entry;
        entry.op = op;
        if (int status = openSlot(); status < 0) return status;
        preCode_[prePointer_] = operand;
        preCode_[prePointer_].op = 0;
        return 0;
    };

    // Two-character operators are tested before their one-character beginnings; otherwise "+="
    // would be read as "+" followed by "=".
    switch (c) {
    case '+':
        if (n == '+') return empty ? prefix(kPreIncrement, 2, "PreInc!") : postfix(kPostIncrement);
        if (n == '=') return compound(kAddAssign);
        if (empty) return Err::kPlusWithoutOperand;
        return binary(kAdd, 1);
    case '-':
        if (n == '-') return empty ? prefix(kPreDecrement, 2, "PreDec!") : postfix(kPostDecrement);
        if (n == '=') return compound(kSubtractAssign);
        // An empty slot is what tells a negation from a subtraction: in "1 - -2" the first minus
        // finds the 1 and the second finds a fresh slot. There is no such form for plus, so "+1"
        // is an error.
        if (empty) return prefix(kNegate, 1, "Negative!");
        return binary(kSubtract, 1);
    case '*':
        if (n == '=') return compound(kMultiplyAssign);
        if (empty) return Err::kTimesWithoutOperand;
        return binary(kMultiply, 1);
    case '/':
        if (n == '=') return compound(kDivideAssign);
        if (empty) return Err::kDivideWithoutOperand;
        return binary(kDivide, 1);
    case '<':
        if (n == '=') return binary(kLessEqual, 2);
        if (n == '<') return binary(kShiftLeft, 2);
        return binary(kLess, 1);
    case '>':
        if (n == '=') return binary(kGreaterEqual, 2);
        if (n == '>') return binary(kShiftRight, 2);
        return binary(kGreater, 1);
    case '=':
        if (n == '=') return binary(kEqual, 2);
        frame.declaring = false;
        if (empty) return Err::kAssignWithoutOperand;
        // An array as a whole takes no plain assignment; "=" after it must introduce an
        // initialiser list, which is compiled into the array's variable.
        if (entry.kind == kFloatArray || entry.kind == kIntArray) {
            ++readPosition_;
            return compileInitialiser(frame, entry.value.variable);
        }
        if (!isStorable(entry.kind)) return Err::kCannotAssign;
        return binary(kAssign, 1);
    case '!':
        if (n == '=') return binary(kNotEqual, 2);
        if (!empty) return Err::kNotAfterOperand;
        return prefix(kNot, 1, "Not!");
    case '(':
        return compileParenthesis(frame);
    case ')':
        return closeList(frame);
    case ']': {
        if (frame.mode != 3) return Err::kCloseBracketOutsideIndex;
        if (frame.result == nullptr) return Err::kIndexWithoutDescriptor;
        if (!statementStarted(frame)) return Err::kMissingOperand;
        ++readPosition_;
        // The last slot closes the index expression. Its code is written at once, and the register
        // holding the index is passed back through the descriptor of the caller.
        preCode_[prePointer_].op = kResult;
        const int status = writeLine(frame.startPointer, frame.result);
        return status < 0 ? status : kLeave;
    }
    case '[':
        return Err::kBracketOutsideIndex;
    // A comma completes one element and opens a slot for the next. elements therefore counts
    // commas, and the last element is added by closeList.
    case ',':
        if (frame.mode == 7) {
            if (frame.result == nullptr) return Err::kCommaWithoutDescriptor;
            ++readPosition_;
            entry.op = kArgumentResult;
            ++frame.elements;
            return openSlot();
        }
        if (frame.mode == 6) {
            if (entry.kind > kIntResult || entry.kind == kFloatArray || entry.kind == kIntArray)
                return Err::kNonValueInitialiser;
            ++readPosition_;
            entry.op = kResult;
            ++frame.elements;
            return openSlot();
        }
        if (frame.mode == 2) return Err::kBadArgumentList;
        return Err::kCommaOutsideList;
    case '.':
        return Err::kPointOutsideObjectPath;
    case ';':
        return endStatement(frame);
    case '{':
        QV_STD::printMessage("{ in line %d PrePointer %d", lineNumber_, prePointer_);
        // The first "{" in mode 6 opens the list and is consumed here; listOpened makes a second
        // one fall through to the error below, so lists do not nest.
        if (frame.mode == 6 && !frame.listOpened) {
            frame.listOpened = true;
            ++readPosition_;
            return 0;
        }
        // A block may open only between statements, because its statements use the same operand
        // slots and would mix with a half-read expression.
        if (frame.mode == 6 || statementStarted(frame) || frame.prefixPending || frame.declaring)
            return Err::kBraceInExpression;
        ++readPosition_;
        enterScope();
        return 0;
    case '}':
        QV_STD::printMessage("} in line %d PrePointer %d", lineNumber_, prePointer_);
        if (frame.mode == 6 && frame.listOpened) return closeList(frame);
        if (frame.mode == 6 || statementStarted(frame) || frame.prefixPending) return Err::kCloseBraceInExpression;
        // A compile call may close only scopes opened since it was entered, so a nested body
        // cannot end the block around it.
        if (scopeDepth_ <= frame.entryDepth) return Err::kUnbalancedBrace;
        ++readPosition_;
        leaveScope();
        QV_STD::printMessage("closing scope... line %d", lineNumber_);
        // The body is finished when its outermost brace closes. Entered at depth 0, "{ { } }" goes
        // through depths 1, 2 and 1, and leaves when it is back at 0.
        if (frame.mode == 1 && scopeDepth_ == frame.entryDepth) {
            QV_STD::printMessage("returning from Compile_Scope in line %d", lineNumber_);
            return kLeave;
        }
        return 0;
    case '?':
        if (n == '>') {
            // The end mark is accepted at the outermost level only; inside a body, an index or a
            // list it is an error.
            if (frame.mode != 0) return Err::kEndInsideBracket;
            readPosition_ += 2;
            QV_STD::printMessage("finished compile in Line %d", lineNumber_);
            return kLeave;
        }
        QV_STD::printMessage("Conditional Operator not yet implemented. Line %d", lineNumber_);
        ++readPosition_;
        return 0;
    case '"':
        QV_STD::printMessage("oh, a constant integer array");
        ++readPosition_;
        return 0;
    case '\'':
        QV_STD::printMessage("oh, an integer constant");
        ++readPosition_;
        return 0;
    default:
        QV_STD::printMessage("ERROR: Unknown instruction in Line %d: '%c'", lineNumber_, c);
        // The character is not an error, but it has to be consumed, or compileLoop would meet it
        // again without end.
        ++readPosition_;
        return 0;
    }
}

// The inner expression is compiled from the current empty slot upwards and its code is written
// when ")" is reached. For "2 * (3 + 4)" the outer 2 keeps its slot with kMultiply, 3 and 4 use
// the slots above it, and afterwards a single entry naming the result register stands for the
// parenthesis.
int QV_MachineCompiler::compileParenthesis(Frame& frame) {
    PreCodeEntry& entry = preCode_[prePointer_];
    if (entry.kind != kEmptySlot) {
        QV_STD::printMessage("Parenthesis on ByteCodeType %d", int(entry.kind));
        return Err::kParenthesisAfterOperand;
    }
    if (entry.op > 1) {
        // The lookup falls back to the entry of kDone when the operator number is outside the
        // instruction table, so the message cannot read past its end.
        QV_STD::printMessage("Err: PreCode[ %d ].opcode = %d - %s", prePointer_, int(entry.op),
                             kScriptInstructions[entry.op < kInstructionCount ? int(entry.op) : int(kDone)].name);
        return Err::kParenthesisAfterOperator;
    }
    QV_STD::printMessage("okay, going into Parens");
    ++readPosition_;
    ResultDescriptor inner[2] = {{-1, 0}, {-2, 0}};
    const int status = compile(4, inner);
    if (status < 0) return status;
    // Only a float (0) or an integer (1) result can be used as an operand; anything else means
    // that the parenthesis produced no usable value.
    if (inner[0].RegisterType != 0 && inner[0].RegisterType != 1) return Err::kUnknownParenthesis;
    clearEntry(prePointer_);
    preCode_[prePointer_].kind = inner[0].RegisterType == 1 ? kIntResult : kFloatResult;
    preCode_[prePointer_].reg = uint8_t(inner[0].Register);
    frame.prefixPending = false;
    return 0;
}

// ")" of a parenthesis or an argument list, "}" of an initialiser list.
int QV_MachineCompiler::closeList(Frame& frame) {
    const bool braces = peek(0) == '}';
    if (!braces && frame.mode != 4 && frame.mode != 7) {
        if (frame.mode == 2) {  // ")" right after "(": a function without arguments
            ++readPosition_;
            QV_STD::printMessage("returning from Compile_Scope in line %d", lineNumber_);
            return kLeave;
        }
        return Err::kCloseParenthesisOutsideList;
    }
    // Nothing was read since the opening bracket, not even a comma. That is fine for a call and an
    // initialiser, but an empty parenthesis has no value and is refused below.
    const bool lone = !statementStarted(frame) && frame.elements == 0;
    if (lone && frame.mode != 4) {  // "()" of a call, "{}" of an initialiser
        ++readPosition_;
        argumentCount_ = 0;
        return kLeave;
    }
    if (lone) return Err::kMissingOperand;
    if (frame.mode == 6 && (preCode_[prePointer_].kind > kIntResult || preCode_[prePointer_].kind == kFloatArray ||
                            preCode_[prePointer_].kind == kIntArray))
        return Err::kNonValueInitialiser;
    // counted adds the last element, which no comma follows. For "{1, 2, 3}" elements is 2 after
    // two commas and counted is 1, so argumentCount_ becomes 3.
    int counted = 0;
    for (int k = frame.startPointer; k <= prePointer_; ++k) {
        PreCodeEntry& entry = preCode_[k];
        if (frame.mode == 7 && entry.op <= 1) {
            entry.op = kArgumentResult;
            ++counted;
        } else if (frame.mode == 4 && entry.op <= 2) {
            entry.op = kResult;
            ++counted;
        }
    }
    if (frame.mode == 6) {
        preCode_[prePointer_].op = kResult;
        counted = 1;
    }
    ++readPosition_;
    if (frame.mode == 4)
        QV_STD::printMessage("Compile_Parenthesis startPointer: %d PrePointer: %d IP: %d", frame.startPointer,
                             prePointer_, codeLength_);
    const int status = writeLine(frame.startPointer, frame.result);
    if (status < 0) return status;
    if (frame.mode == 4)
        QV_STD::printMessage("Compile_Parenthesis after Write startPointer: %d PrePointer: %d IP: %d",
                             frame.startPointer, prePointer_, codeLength_);
    // Set last, so that a count left behind by a call nested in this list is replaced by the count
    // of the list itself.
    argumentCount_ = frame.elements + counted;
    return kLeave;
}

int QV_MachineCompiler::endStatement(Frame& frame) {
    if (frame.mode != 0 && frame.mode != 1) return Err::kSemicolonInBracket;
    ++readPosition_;
    frame.ifJustCompiled = false;
    frame.namePending = false;
    if (statementStarted(frame)) {
        // An operand without an operator after it ends the expression, and kResult marks it as
        // such; an operator already on the slot is kept.
        if (preCode_[prePointer_].op == 0) preCode_[prePointer_].op = kResult;
        const int status = writeLine(frame.startPointer, frame.result);
        if (status < 0) return status;
        // A call returns register 0 of its result kind. When a call result of the statement still held register 0,
        // the value landed above it: move it down, or the function would return the call's result instead.
        ResultDescriptor* result = frame.result;
        // Comparing the pointers limits this move to the result descriptor of the function body
        // being compiled; other results stay in the register they landed in.
        if (result != nullptr && result == functionResult_ && result[0].Register != 0) {
            if (result[0].RegisterType == 0) emit(kMoveFF, kFloatResult, 0, result[0].Register, ScriptOperand{.i = 0});
            else if (result[0].RegisterType == 1) emit(kMoveII, kIntResult, 0, result[0].Register, ScriptOperand{.i = 0});
        }
        // Carries the number of the line where the ";" was read, which for a statement spread over
        // several lines is its last one.
        emit(kEndOfLine, kControlInstruction, 0, 0, ScriptOperand{.i = lineNumber_});
    } else {
        QV_STD::printMessage("nothing to write in Line %d", lineNumber_);
    }
    // Runs after writeLine has used the operands, and also for an empty statement, so the next one
    // starts at the same slot with no leftovers.
    resetStatement(frame.startPointer);
    frame.declaring = false;
    frame.declaredType = -1;
    frame.prefixPending = false;
    // A body without braces is a single statement and ends at its ";". Within braces the depth is
    // above entryDepth, so reading goes on until the matching "}" leaves instead.
    if (frame.mode == 1 && scopeDepth_ == frame.entryDepth) {
        QV_STD::printMessage("returning from Compile_Scope after ; in line %d", lineNumber_);
        return kLeave;
    }
    return 0;
}
