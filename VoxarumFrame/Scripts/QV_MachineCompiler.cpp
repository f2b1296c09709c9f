// compileAndRun: one script section from text to a finished run.

#include <cstring>

#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Base/QV_STD.h"

int QV_MachineCompiler::compileAndRun(const char* text, int lineNumber, int endPosition) {
    lineNumber_ = lineNumber;
    readPosition_ = 0;
    for (int k = 0; k < kPreCodeSize + 2; ++k) clearEntry(k);
    prePointer_ = 0;
    if (text == nullptr) return 0;
    if (keywordManager_ == nullptr) {
        QV_STD::printMessage("ERROR: script section in line %d before the script compiler was initialised", lineNumber);
        return 0;
    }
    text_ = text;
    textEnd_ = endPosition > 0 ? int(strnlen(text, size_t(endPosition))) : int(strlen(text));
    codeError_ = 0;
    nesting_ = 0;
    const int start = codeLength_;
    const int depth = scopeDepth_;

    const int result = compile(0, nullptr);
    // Blocks that an error or the end of the section left open end with the section.
    while (scopeDepth_ > depth) leaveScope();
    text_ = nullptr;
    if (result < 0) {
        QV_STD::printMessage("Error in Line %d: Code %d", lineNumber_, result);
        return readPosition_;
    }

    // compile keeps the last record free for this "end of line"; the sentinel after it is not counted.
    ByteCode& endOfLine = code_[codeLength_++];
    endOfLine = ByteCode{QV_Script::kControlInstruction, 0, 0, QV_Script::kEndOfLine, ScriptOperand{.i = lineNumber_},
                         kScriptInstructions[QV_Script::kEndOfLine].handler};
    code_[codeLength_] = ByteCode{QV_Script::kControlInstruction, 0, 0, QV_Script::kStop, ScriptOperand{.i = 0}, nullptr};
    listSection(start);
    run(start);
    return readPosition_;
}
