// Cutting a patch text into lines: blanks outside quotes, remarks, script sections, the end of the text before
// the packed section, and the line length limit.
#include <cstring>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReaderLoad.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Cuts the text into name and value pairs and passes them on. readLine starts at the core's read
// position, copies one line without remarks or unquoted blanks, runs a script section when it
// meets one, and stores the new position for the next call. The packed section's header, a zero
// byte or the given length ends the text, and what was cut so far is still returned. applyLine
// tries the pair as a header key first and as a parameter line after that.
QV_PatchTextReader::LineEnd QV_PatchTextReader::readLine(Load& load, Line& line) {
    int32_t position = core->getReadPosition();
    if (position < 0) position = 0;
    int32_t stored = 0;
    bool quoted = false;
    bool separated = false;
    LineEnd end = LineEnd::kLine;
    line.name = line.text;
    line.value = nullptr;

    auto store = [&](char c) { line.text[stored++] = c; };
    for (;;) {
        char c = load.at(position);
        if (c == '\0') {
            end = LineEnd::kText;
            break;
        }
        if (c == '\n') {
            ++position;
            ++load.lineNumber;
            break;
        }
        // Ends the line without counting it. In a "\r\n" pair the '\n' then ends an empty line,
        // which applyLine ignores, and does the counting.
        if (c == '\r') {
            ++position;
            break;
        }
        if (c == '$') {
            // "$$" followed by two other characters is the header of the packed section: the lines end there.
            if (load.at(position + 1) == '$' && load.at(position + 2) != '$' && load.at(position + 3) != '$') {
                end = LineEnd::kText;
                break;
            }
            ++position;
            continue;
        }
        if (c == '<') {
            if (load.at(position + 1) == '?') {
                // runScript compares against this position afterwards to see whether the script
                // moved it.
                core->setReadPosition(position);
                position = runScript(load, position);
            } else {
                ++position;
            }
            continue;
        }
        if (c == '/' && load.at(position + 1) == '/') {
            while (load.at(position) != '\0' && load.at(position) != '\n' && load.at(position) != '\r') ++position;
            continue;
        }
        if (c == '/' && load.at(position + 1) == '*') {
            position += 2;
            while (load.at(position) != '\0' && !(load.at(position) == '*' && load.at(position + 1) == '/')) {
                if (load.at(position) == '\n') ++load.lineNumber;
                ++position;
            }
            if (load.at(position) != '\0') position += 2;
            continue;
        }
        ++position;
        if (!quoted && (c == ' ' || c == '\t')) continue;
        if (c == '\'') {
            quoted = !quoted;
            store(c);
        } else if (c == '=' && !separated) {
            // Only the first '=' splits: "Vol = 50" becomes the name "Vol" and the value "50",
            // both in the same buffer, and a later '=' stays in the value.
            separated = true;
            store('\0');
            line.value = line.text + stored;
        } else {
            store(c);
        }
        // At most 251 characters are stored, so the terminator below still fits into the 256
        // bytes.
        if (stored >= kLineLimit) {
            // The character after a full line is lost, and counts as its end.
            char next = load.at(position);
            if (next != '\0') {
                ++position;
                if (next == '\n') ++load.lineNumber;
            }
            break;
        }
    }
    line.text[stored] = '\0';
    if (load.lineStart + position >= load.length) end = LineEnd::kText;
    core->setReadPosition(position);
    return end;
}

int32_t QV_PatchTextReader::runScript(Load& load, int32_t position) {
    QV_STD::printMessage("start Compile in line %d\n", load.lineNumber);
    if (!load.compiler) {
        load.compiler = std::make_unique<QV_MachineCompiler>();
        load.compiler->initialise(core->keywordManager());
    }
    int32_t begin = position + 2;
    int32_t remaining = load.length - load.lineStart - begin;
    if (remaining <= 0) return begin;
    int32_t consumed = load.compiler->compileAndRun(load.text + load.lineStart + begin, load.lineNumber, remaining);
    load.lineNumber = load.compiler->lineNumber();
    if (consumed < 0) consumed = 0;
    // A script may move the read position itself; otherwise reading goes on after the section.
    int32_t moved = core->getReadPosition();
    if (moved != position) return moved;
    // The count is held between 0 and what remains, so reading cannot resume before the section or
    // beyond the text.
    return begin + std::min(consumed, remaining);
}

bool QV_PatchTextReader::applyLine(Load& load, Line& line) {
    // Lines without '=' or with nothing after it are skipped and do not stop the load.
    if (!line.value || line.value[0] == '\0') return true;
    bool handled = false;
    if (!applyHeaderKey(load, line.name, line.value, &handled)) return false;
    if (!handled) applyParameterLine(load, line.name, line.value);
    return !load.stop;
}
