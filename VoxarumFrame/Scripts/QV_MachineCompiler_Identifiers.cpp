// Identifiers of the statement compiler: object paths, type keywords, variables, calls and declarations.

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptFrame.h"

using namespace QV_Script;
using namespace QV_ScriptCompile;
namespace Err = QV_ScriptError;

namespace {
// Includes "const", which is a type keyword without a type of its own: it opens a declaration but
// leaves the declared type to the keyword after it.
bool isTypeKeyword(const char* word) {
    return strcmp(word, "float") == 0 || strcmp(word, "int") == 0 || strcmp(word, "const") == 0 ||
           strcmp(word, "string") == 0;
}
// compileStatementKeyword treats a word that is not "if", "else", "for" or "break" as "return", so
// a word added here needs its own test there as well.
bool isStatementKeyword(const char* word) {
    return strcmp(word, "return") == 0 || strcmp(word, "else") == 0 || strcmp(word, "if") == 0 ||
           strcmp(word, "for") == 0 || strcmp(word, "break") == 0;
}
}  // namespace

// Reads one name and tries its meanings in a fixed order: object path, type keyword, variable,
// statement keyword, call, new declaration. A script variable therefore hides a function or
// statement keyword of the same name. Errors come back negative; 0 lets the calling scope read on,
// and kLeave from a nested step is passed up unchanged.
int QV_MachineCompiler::compileIdentifier(Frame& frame) {
    char token[kTokenSize] = {};
    int length = 0;
    while (isNameCharacter(peek(0))) {
        // Keeps the last byte zero, since the strcmp and strlen calls on the token rely on the
        // terminator.
        if (length >= kTokenSize - 1) return Err::kTokenTooLong;
        token[length++] = char(peek(0));
        ++readPosition_;
    }
    // An "else" is accepted only while this flag stands, so another name after the "if" statement
    // makes a later "else" fail with kElseWithoutIf.
    if (strcmp(token, "else") != 0) frame.ifJustCompiled = false;
    frame.namePending = false;

    // An object path: the name, any bracket groups, then "." at bracket depth 0.
    int ahead = 0;
    // Only looks ahead and consumes nothing, because "a[1]" and "a[1].b" differ only after the
    // bracket. Nested groups are balanced: in "a[b[1]].c" the depth runs 1, 2, 1, 0 and the scan
    // stops at the point.
    while (peek(ahead) == '[') {
        int depth = 0;
        do {
            const int c = peek(ahead);
            // A bracket left open runs into the 0 at the end of the text; this leaves the inner
            // loop, and the outer one then stops because 0 is not "[".
            if (c == 0) break;
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            ++ahead;
        } while (depth > 0);
    }
    if (peek(ahead) == '.') {
        QV_STD::printMessage("Object detected");
        if (frame.declaring) return Err::kObjectWhileDeclaring;
        return compileObjectPath(frame, token);
    }

    // Type keywords start a declaration.
    if (isTypeKeyword(token)) {
        // The current slot must still be the first of the statement. Function arguments pass this
        // test too, since compileDeclaration clears the slot after each one without moving on.
        if (prePointer_ != frame.startPointer) return Err::kTypeNotAtStatementStart;
        if (!isBlank(peek(0))) return Err::kTypeWithoutBlank;
        // "const" matches none of the three, so "const float x" passes here twice and gets its
        // type the second time. "const x" with no type set ends in kDeclarationWithoutType.
        if (strcmp(token, "float") == 0) frame.declaredType = 0;
        else if (strcmp(token, "int") == 0) frame.declaredType = 1;
        else if (strcmp(token, "string") == 0) frame.declaredType = 2;
        if (frame.mode == 2)
            QV_STD::printMessage("found function Arg %d", functionDefined_ ? functionDefined_->letterCount : 0);
        frame.declaring = true;
        return 0;
    }

    const int c = peek(0);
    const int n = peek(1);

    // Variables. A declaration may shadow a variable of an enclosing scope, not one of its own.
    if (ScriptVariable* variable = findVariable(token)) {
        if (frame.declaring && variable->depth == scopeDepth_) return Err::kAlreadyDeclared;
        // While declaring, a variable found in an enclosing scope is ignored here and the name
        // goes on to the declaration below.
        if (!frame.declaring) {
            if (frame.mode == 2) return Err::kBadArgumentList;
            PreCodeEntry& entry = preCode_[prePointer_];
            // The operator is already in the slot before its operand is read, and clearEntry would
            // wipe it, so it is carried across.
            const uint8_t op = entry.op;
            clearEntry(prePointer_);
            entry.op = op;
            entry.value.variable = variable;
            entry.kind = uint8_t(variable->kind);
            // Kinds from 2 up need either an index or a place that takes them whole. With "[" the
            // entry keeps its kind and notes the index register; without it the kind rises by 2,
            // so 2 becomes 4, and only mode 7, the argument list of a call, allows that.
            if (variable->kind >= 2) {
                if (c == '[') {
                    ++readPosition_;
                    int index = 0;
                    if (int status = compileIndex(frame, &index); status < 0) return status;
                    entry.indexRegister = uint8_t(index);
                    QV_STD::printMessage("PrePointer after Arrayauswertung: %d, i_ix: %d r.Register: %d", prePointer_,
                                         intIndex_, index);
                } else {
                    if (frame.mode != 7) return Err::kWholeArrayOutsideCall;
                    entry.kind = uint8_t(variable->kind + 2);
                }
            }
            frame.prefixPending = false;
            return 0;
        }
    }
    // Every argument in a definition needs its own type keyword: in "f(float a, b)" the "b"
    // arrives with declaring already reset and is refused.
    if (frame.mode == 2 && !frame.declaring) return Err::kBadArgumentList;

    // Statement keywords.
    if (isStatementKeyword(token)) return compileStatementKeyword(frame, token);

    // Calls: the name directly followed by "(", or by one blank and "(".
    const bool callSyntax = (c == '(' && n != '(') || (isBlank(c) && n == '(');
    // Also catches a doubled parenthesis: "f((x))" has "(" in both places, does not count as call
    // syntax and is refused.
    if (!callSyntax && n == '(') return Err::kTextBeforeParenthesis;
    if (callSyntax) {
        const QV_ScriptFunctionRecord* function =
            keywordManager_ != nullptr ? keywordManager_->findFunction(token) : nullptr;
        if (function != nullptr) {
            // compileCall expects the "(" to be read already, whereas compileFunctionDefinition
            // skips it itself.
            readPosition_ += c == '(' ? 1 : 2;
            return compileCall(frame, *function, nullptr);
        }
        // Only a name the keyword manager does not know gets this far. After a type keyword it
        // starts a definition, otherwise the call has no target.
        if (frame.declaring) return compileFunctionDefinition(frame, token);
        return Err::kUnknownFunction;
    }

    // A new variable or array.
    if (frame.declaring) return compileDeclaration(frame, token);

    // A name that means nothing here adds no operand; a number right after it is refused.
    frame.namePending = true;
    // Copies the whole token buffer, so pendingName must hold at least kTokenSize bytes.
    memcpy(frame.pendingName, token, sizeof token);
    return 0;
}

// An index expression in brackets ("[" already read): compiled after the operand slot that uses it, which stays
// the current entry; the index lands in a reserved int register.
int QV_MachineCompiler::compileIndex(Frame& frame, int* indexRegister) {
    const int operandSlot = prePointer_;
    if (int status = openSlot(); status < 0) return status;
    // Descriptors are pairs of type and register, ended by type -2. Type 1 asks for an int, and
    // compile writes back the register that holds it.
    ResultDescriptor index[2] = {{1, 0}, {-2, 0}};
    const int status = compile(3, index);
    // Restored before the status is tested, so the caller's slot is current again on failure too.
    prePointer_ = operandSlot;
    if (status < 0) return status;
    // compileObjectPath keeps index registers as int8_t with -1 for "no index", so 127 is the
    // highest number that fits.
    if (index[0].Register > 127) return Err::kTooManyIntRegisters;
    *indexRegister = index[0].Register;
    return 0;
}

// Builds the lookup key from the path, with "@" standing for each bracket group, while the index
// values go to registers. "a[2].b[i]" is looked up as "a@.b@", with registers for components 0 and
// 1, so one registered name serves every index.
int QV_MachineCompiler::compileObjectPath(Frame& frame, const char* name) {
    char path[kTokenSize] = {};
    int length = int(strlen(name));
    memcpy(path, name, size_t(length));
    int indexRegisters[QVM_ObjectAccessor::kPathComponents];
    for (int& reg : indexRegisters) reg = -1;
    auto append = [&](char c) {
        if (length >= kTokenSize - 1) return false;
        path[length++] = c;
        return true;
    };

    int dots = 0;
    if (peek(0) == '[') {
        ++readPosition_;
        if (int status = compileIndex(frame, &indexRegisters[0]); status < 0) return status;
        append('@');
        // compileIndex leaves the reading position behind the "]", so the point must come next.
        if (peek(0) != '.') {
            QV_STD::printMessage("Huh? We should have a point here");
            return Err::kObjectIndexWithoutPoint;
        }
    }
    for (;;) {
        const int c = peek(0);
        if (c == '.') {
            ++dots;
        } else if (c == '[') {
            // The number of points read so far is the component number and indexes indexRegisters,
            // so it is checked before the write.
            if (dots >= QVM_ObjectAccessor::kPathComponents) return Err::kObjectPathTooDeep;
            ++readPosition_;
            if (int status = compileIndex(frame, &indexRegisters[dots]); status < 0) return status;
            if (!append('@')) return Err::kTokenTooLong;
            // compileIndex has already moved past the "]"; falling through would append and skip
            // one character too many.
            continue;
        } else if (!isNameCharacter(c)) {
            break;
        }
        if (!append(char(c))) return Err::kTokenTooLong;
        ++readPosition_;
    }
    if (dots == 0) return Err::kObjectPathWithoutPoint;

    // One point makes two components. Deeper paths are capped at the array size, which loses no
    // index because brackets that deep were refused above.
    const int components = dots < QVM_ObjectAccessor::kPathComponents ? dots + 1 : QVM_ObjectAccessor::kPathComponents;
    auto attach = [&](QVM_ObjectAccessor& accessor) {
        for (int k = 0; k < components; ++k) accessor.indexRegisters[k] = int8_t(indexRegisters[k]);
    };
    const int c = peek(0);
    if (c == '(' || peek(1) == '(') {
        QV_STD::printMessage("find '%s' for function", path);
        QV_AudioObjectMethod* method = keywordManager_ ? keywordManager_->findObjectMethod(path) : nullptr;
        if (method == nullptr) return Err::kObjectNotFound;
        attach(*method);
        if (c != '(' && !isBlank(c)) return Err::kTextBeforeParenthesis;
        readPosition_ += c == '(' ? 1 : 2;
        // Dresses the method up as a function record so that compileCall handles both. The record
        // may live on the stack because the emitted instruction keeps the method pointer, not the
        // record. Its symbol stays null, which skips the limit on saved registers.
        QV_ScriptFunctionRecord record = {};
        memcpy(record.name, path, strnlen(path, sizeof record.name - 1));
        memcpy(record.letters, method->letters, sizeof record.letters);
        record.letters[sizeof record.letters - 1] = 0;
        record.letterCount = method->letterCount;
        record.handler = &inst_objectFunc;
        return compileCall(frame, record, method);
    }
    QVM_ObjectProperty* property = keywordManager_ ? keywordManager_->findObject(path) : nullptr;
    if (property == nullptr) return Err::kObjectNotFound;
    attach(*property);
    PreCodeEntry& entry = preCode_[prePointer_];
    const uint8_t op = entry.op;
    clearEntry(prePointer_);
    entry.op = op;
    entry.kind = property->valueKind == 1 ? kIntObject : kFloatObject;
    entry.value.property = property;
    frame.prefixPending = false;
    return 0;
}

// The first letter is the result type and the rest are the arguments: "FIF" returns a float and
// takes an int, then a float. The arguments are compiled into registers, the call is emitted with
// the first register of each kind, and the result replaces the operand slot.
int QV_MachineCompiler::compileCall(Frame& frame, const QV_ScriptFunctionRecord& function,
                                    QV_AudioObjectMethod* method) {
    // With at most 16 letters there are at most 15 arguments, so the descriptors and their end
    // marker fit into the 17 places.
    const int letters = function.letterCount < 1 ? 1 : function.letterCount > 16 ? 16 : function.letterCount;
    ResultDescriptor arguments[17];
    int count = 0;
    for (int k = 1; k < letters; ++k) {
        const char letter = function.letters[k];
        int type = letter == 'F' ? 0 : letter == 'I' ? 1 : -1;
        // The lower-case letters are valid for object methods only; in a script function they end
        // in kBadTypeLetter.
        if (method != nullptr && letter == 'f') type = 2;
        if (method != nullptr && letter == 'i') type = 3;
        if (type < 0) return Err::kBadTypeLetter;
        arguments[count++] = {type, 0};
    }
    arguments[count] = {-2, 0};

    if (count == 0) {
        while (isBlank(peek(0))) ++readPosition_;
        if (peek(0) != ')') return Err::kTextBeforeParenthesis;
        ++readPosition_;
    } else {
        argumentCount_ = 0;
        const int status = compile(7, arguments);
        if (status < 0) return status;
        QV_STD::printMessage("NumArguments: %d - f_ix: %d, i_ix:%d", argumentCount_, floatIndex_, intIndex_);
        if (argumentCount_ != count) return Err::kWrongArgumentCount;
        // Sets the index back to the first float argument, which is all the call is told about, so
        // the arguments of a kind must lie in consecutive registers. With floats in 2 and 3 the
        // call gets 2, a float result lands in 2, and 3 is free again.
        for (int k = 0; k < count; ++k) {
            if (arguments[k].RegisterType == 0) {
                floatIndex_ = arguments[k].Register;
                break;
            }
        }
        // Types 1, 2 and 3 all count as int registers here.
        for (int k = 0; k < count; ++k) {
            if (arguments[k].RegisterType != 0) {
                intIndex_ = arguments[k].Register;
                break;
            }
        }
    }

    const int firstFloat = floatIndex_;
    const int firstInt = intIndex_;
    // A script function saves the registers in use around its body: at most kSavedRegisters of each kind.
    if (function.symbol != nullptr && (firstFloat > kSavedRegisters || firstInt > kSavedRegisters))
        return Err::kCallRegisters;
    int resultRegister = 0;
    const bool intResult = function.letters[0] == 'I';
    // The result takes the first register of its kind, over the first argument if there is one,
    // and only that register stays reserved.
    if (intResult) resultRegister = intIndex_++;
    else if (function.letters[0] == 'F') resultRegister = floatIndex_++;
    else return Err::kBadTypeLetter;

    QV_STD::printMessage("Creating %s f:%d, i:%d at code pos %d", function.name, firstFloat, firstInt, codeLength_);
    QV_STD::printMessage("result register: %d", resultRegister);
    ScriptOperand operand{};
    if (method != nullptr) {
        operand.p = method;
        emit(intResult ? kCallObjI : kCallObjF, intResult ? kIntMethod : kFloatMethod, firstFloat, firstInt, operand);
    } else {
        operand.p = function.symbol;
        // emit installs the handler of the opcode; a function with its own handler replaces it.
        // This must depend on emit succeeding, or the last record would be an earlier instruction.
        if (emit(intResult ? kCallI : kCallF, intResult ? kIntCall : kFloatCall, firstFloat, firstInt, operand) &&
            function.handler != nullptr)
            code_[codeLength_ - 1].handler = function.handler;
    }

    clearEntry(prePointer_);
    preCode_[prePointer_].kind = intResult ? kIntResult : kFloatResult;
    preCode_[prePointer_].reg = uint8_t(resultRegister);
    frame.prefixPending = false;
    QV_STD::printMessage("after function -> read: '%c' next: '%c'", peek(0), peek(1));
    return 0;
}

// Creates the variable and leaves it in the current slot. In mode 2 it also adds the variable to
// the signature of the function being defined and clears the slot again.
int QV_MachineCompiler::compileDeclaration(Frame& frame, const char* name) {
    if (frame.declaredType < 0) return Err::kDeclarationWithoutType;
    if (frame.prefixPending) return Err::kDeclarationAfterPrefix;
    if (strlen(name) > 31) return Err::kNameTooLong;
    ScriptVariable* variable = nullptr;
    PreCodeEntry& entry = preCode_[prePointer_];
    if (peek(0) == '[') {
        if (frame.mode == 2) return Err::kBadArgumentList;
        ++readPosition_;
        int size = 0;
        // The size must be a literal, as it is needed while compiling; the return value is the
        // number of characters read, 0 if there is no number.
        const int read = readIntegerLiteral(text_ + readPosition_, textEnd_ - readPosition_, &size);
        if (read == 0) return Err::kCannotCreateVariable;
        readPosition_ += read;
        if (peek(0) != ']') return Err::kArraySizeNotClosed;
        ++readPosition_;
        if (size < 1) return Err::kArraySizeBelowOne;
        if (frame.declaredType != 0 && frame.declaredType != 1) return Err::kCannotCreateVariable;
        if (size > kMaxArrayElements) return Err::kArrayTooLarge;
        variable = createVariable(name, frame.declaredType, size, 0);
        if (variable == nullptr) return Err::kCannotCreateVariable;
        clearEntry(prePointer_);
        // Same shift by 2 as for a whole array used as an operand in compileIdentifier.
        entry.kind = uint8_t(variable->kind + 2);
    } else {
        const int baseKind = frame.declaredType == 0 ? 0 : frame.declaredType == 1 ? 1 : 18;
        variable = createVariable(name, baseKind, 0, 0);
        if (variable == nullptr) return Err::kCannotCreateVariable;
        clearEntry(prePointer_);
        entry.kind = uint8_t(variable->kind);
    }
    entry.value.variable = variable;

    if (frame.mode == 2) {
        QV_Symbol* symbol = functionDefined_;
        if (symbol == nullptr) return Err::kArgumentWithoutFunction;
        // letterCount starts at 1 for the result letter, so arguments are numbered from 1. "int
        // f(float a, int b)" gives the letters "IFI" and a count of 3.
        if (symbol->letterCount > QV_Symbol::kMaxArguments) return Err::kTooManyArguments;
        symbol->letters[symbol->letterCount] = frame.declaredType == 0 ? 'F' : frame.declaredType == 1 ? 'I' : 'C';
        symbol->arguments[symbol->letterCount] = variable;
        ++symbol->letterCount;
        clearEntry(prePointer_);
        frame.declaring = false;
        frame.declaredType = -1;
        if (isBlank(peek(0))) ++readPosition_;
        if (peek(0) == ',') {
            ++readPosition_;
            return 0;
        }
        if (peek(0) == ')') {
            ++readPosition_;
            QV_STD::printMessage("returning from Compile_Scope in line %d", lineNumber_);
            // Ends the mode 2 compile, after which compileFunctionDefinition goes on to the body.
            return kLeave;
        }
        QV_STD::printMessage("ugh, strange end of FunctionArgs definition: '%c' '%c' in line %d", peek(0), peek(1),
                             lineNumber_);
        return Err::kBadArgumentList;
    }

    entry.op = 2;  // declared: written like a statement that only names the variable
    if (isBlank(peek(0))) ++readPosition_;
    const int next = peek(0);
    // The declaring flag and the type stay set, so in "float a, b" the second name is declared as
    // a float too.
    if (next == ',') {
        ++readPosition_;
        return 0;
    }
    // Both characters are left unread for the calling scope, which ends the statement or compiles
    // the assignment.
    if (next == ';' || next == '=') return 0;
    return Err::kBadDeclarationEnd;
}

// Evaluates all values first, into consecutive registers, then emits two instructions per value:
// load the index, store the element. Three values from register 4 on are stored from 4, 5 and 6 to
// elements 0, 1 and 2. A list shorter than the array is accepted and emits no stores for the
// remaining elements.
int QV_MachineCompiler::compileInitialiser(Frame& frame, ScriptVariable* array) {
    QV_STD::printMessage("it's a constant...");
    if (array == nullptr) return Err::kCannotAssign;
    const int elementType = array->kind == 2 ? 0 : 1;
    clearEntry(prePointer_);
    ResultDescriptor elements[2] = {{elementType, 0}, {-2, 0}};
    argumentCount_ = 0;
    const int status = compile(6, elements);
    if (status < 0) return status;
    const int count = argumentCount_;
    if (count > array->count) {
        QV_STD::printMessage("NumArguments %d -> %s length %d", count, array->name, array->count);
        return Err::kTooManyInitialisers;
    }
    QV_STD::printMessage("Array init with %d arguments.... '%c' '%c'", count, peek(0), peek(1));
    // One int register is reused for every index. It must not be one of the value registers, or
    // loading an index would overwrite an int value not yet stored.
    const int indexRegister = intIndex_;
    if (indexRegister > kRegisterFileSize - 1) return Err::kTooManyIntRegisters;
    for (int k = 0; k < count; ++k) {
        emit(kLoadIImmediate, kIntConstant, indexRegister, 0, ScriptOperand{.i = k});
        emit(elementType == 0 ? kStoreFIndexed : kStoreIIndexed, uint8_t(array->kind), elements[0].Register + k,
             indexRegister, ScriptOperand{.i = array->slot});
    }
    clearEntry(prePointer_);
    frame.declaring = false;
    return 0;
}
