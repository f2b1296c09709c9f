#pragma once
// Compile error codes of the patch script compiler. compile() returns the first one it meets; compileAndRun logs it
// as "Error in Line %d: Code %d". The codes from -76 on cover limits that the older set left without a code.

namespace QV_ScriptError {
enum : int {
    kObjectWhileDeclaring = -1,
    kTypeNotAtStatementStart = -2,
    kAlreadyDeclared = -3,
    kTypeWithoutBlank = -4,
    kBracketOutsideIndex = -6,
    kSecondPoint = -7,
    kSuffixOnInteger = -8,
    kNumberInObjectPath = -9,
    kNumberAfterName = -10,
    kArraySizeBelowOne = -13,
    kDeclarationWithoutType = -14,
    kCannotCreateVariable = -15,
    kCloseBracketOutsideIndex = -17,
    kIndexWithoutDescriptor = -18,
    kParenthesisInObjectPath = -19,
    kParenthesisAfterOperand = -21,
    kParenthesisAfterOperator = -22,
    kWholeArrayOutsideCall = -23,
    kCloseParenthesisOutsideList = -24,
    kPointOutsideObjectPath = -25,
    kObjectIndexWithoutPoint = -26,
    kObjectPathWithoutPoint = -27,
    kSemicolonInBracket = -28,
    kIncrementOnNonVariable = -29,
    kPlusWithoutOperand = -30,
    kCannotAssign = -31,
    kTimesWithoutOperand = -32,
    kDivideWithoutOperand = -33,
    kTooManyOperands = -34,
    kTooManyIntRegisters = -35,
    kTooManyFloatRegisters = -36,
    kBraceInExpression = -37,
    kCloseBraceInExpression = -38,
    kCommaOutsideList = -39,
    kCommaWithoutDescriptor = -40,
    kNonValueInitialiser = -41,
    kAssignWithoutOperand = -42,
    kDeclarationAfterPrefix = -44,
    kKeywordAfterPrefix = -45,
    kKeywordInExpression = -46,
    kEndInsideBracket = -50,
    kArraySizeNotClosed = -51,
    kBadDeclarationEnd = -52,
    kTooManyInitialisers = -53,
    kUnknownParenthesis = -55,
    kMissingParenthesis = -56,
    kElseWithoutIf = -58,
    kNotAfterOperand = -59,
    kForStepTooLong = -60,
    kBreakWithoutSemicolon = -61,
    kBreakAtTopLevel = -62,
    kUnknownFunction = -63,
    kBadTypeLetter = -64,
    kTextBeforeParenthesis = -66,
    kWrongArgumentCount = -67,
    kObjectNotFound = -68,
    kSecondFunctionDefinition = -70,
    kBadArgumentList = -71,
    kArgumentWithoutFunction = -72,
    kBreakOutsideLoop = -73,
    kReturnOutsideFunction = -74,
    kReturnWithoutDescriptor = -75,

    kTokenTooLong = -76,            // a name or number of more than 127 characters
    kNameTooLong = -77,             // a variable or function name of more than 31 characters
    kTooManyArguments = -78,        // a function definition with more than 14 arguments
    kCodeFull = -79,                // the section needs more instructions than the code array has left
    kUnbalancedBrace = -80,         // a "}" that closes no "{" of the statement or block being compiled
    kCallRegisters = -81,           // a script function called with more than 32 float or int registers in use
    kMissingOperand = -82,          // an operator or a list element without an operand
    kArrayTooLarge = -83,           // an array of more than QV_MachineCompiler::kMaxArrayElements elements
    kObjectPathTooDeep = -84,       // a bracketed index on a path component beyond the eighth
    kNestingTooDeep = -85,          // brackets, calls and control statements nested more than kMaxNesting deep
};
}  // namespace QV_ScriptError
