/*
 * Splits a line of script text into zero-terminated tokens and looks up attribute values among
 * them. The tokenizer packs the tokens into one buffer through a small bounded writer and records
 * where each starts; the look-up then finds a token equal to the attribute's name and takes the
 * token after it as the value. Numeric values are split at blanks and converted into the line's
 * own arrays. Tokenizing resets the tokens but not those arrays, so a caller that wants zeros for
 * absent numbers has to clear the line first.
 */
#include "VoxarumFrame/Text/QV_ScriptLine.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

// Position is the only link to QV_ScriptAttributeEntry, so a row added, removed or moved here
// needs the same change there. For example, "name" at index 1 belongs to CONTROL and "name" at
// index 8 to PROPERTY.
const QV_ScriptAttribute kQV_ScriptAttributes[kQV_ScriptAttr_Count] = {
    {"type", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"bounds", kQV_ScriptAttr_FloatList},
    {"parent", kQV_ScriptAttr_Text},
    {"layerMask", kQV_ScriptAttr_HexList},
    {"inset", kQV_ScriptAttr_FloatList},
    {"prototype", kQV_ScriptAttr_Text},
    {"control", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"value", kQV_ScriptAttr_Text},
    {"control", kQV_ScriptAttr_Text},
    {"port", kQV_ScriptAttr_Text},
    {"module", kQV_ScriptAttr_Text},
    {"parameter", kQV_ScriptAttr_Text},
    {"valuestring", kQV_ScriptAttr_Text},
    {"control", kQV_ScriptAttr_Text},
    {"port", kQV_ScriptAttr_Text},
    {"listento", kQV_ScriptAttr_Text},
    {"extport", kQV_ScriptAttr_Text},
    {"control", kQV_ScriptAttr_Text},
    {"style", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"of", kQV_ScriptAttr_Text},
    {"style", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"value", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"path", kQV_ScriptAttr_IntegerList},
    {"type", kQV_ScriptAttr_Text},
    {"filename", kQV_ScriptAttr_Text},
    {"graphic", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"value", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"value", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"rgba", kQV_ScriptAttr_HexList},
    {"location", kQV_ScriptAttr_FloatList},
    {"name", kQV_ScriptAttr_Text},
    {"parent", kQV_ScriptAttr_Text},
    {"rgba", kQV_ScriptAttr_HexList},
    {"location", kQV_ScriptAttr_FloatList},
    {"name", kQV_ScriptAttr_Text},
    {"graphic", kQV_ScriptAttr_Text},
    {"hotspot", kQV_ScriptAttr_FloatList},
    {"size", kQV_ScriptAttr_FloatList},
    {"type", kQV_ScriptAttr_Text},
    {"property", kQV_ScriptAttr_Text},
    {"id", kQV_ScriptAttr_IntegerList},
    {"value", kQV_ScriptAttr_Text},
    {"filename", kQV_ScriptAttr_Text},
    {"filename", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
    {"name", kQV_ScriptAttr_Text},
};

namespace {

bool endsLine(char c) { return c == 0 || c == '\n' || c == '\r'; }
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '='; }

// Appends characters and token boundaries to a line while keeping both within their fixed tables.
class TokenWriter {
public:
    explicit TokenWriter(QV_ScriptLine& line) : line_(line) {
        line_.tokenText[0] = 0;
        line_.separatorCount = 0;
        // Unused entries point at the buffer too, so the table holds no stale or null pointers.
        for (const char*& token : line_.tokens) token = line_.tokenText;
    }

    bool empty() const { return stored_ == 0; }
    int stored() const { return stored_; }

    void put(char c) {
        // The last byte stays free for the zero that finish() writes; characters beyond that are
        // dropped.
        if (stored_ < QV_ScriptLine::kTokenTextSize - 1) line_.tokenText[stored_++] = c;
    }

    void endToken() {
        put(0);
        // A line with more tokens than the table holds keeps its first ones addressable.
        if (line_.separatorCount < QV_ScriptLine::kMaxTokens - 1) {
            // The count goes up first because token 0 starts at the buffer's beginning without a
            // boundary. After "name=" the count is 1 and token 1 starts at offset 5, behind the
            // zero.
            ++line_.separatorCount;
            line_.tokens[line_.separatorCount] = line_.tokenText + stored_;
        }
    }

    void finish() { line_.tokenText[stored_] = 0; }

private:
    QV_ScriptLine& line_;
    int stored_ = 0;
};

}  // namespace

void QV_ScriptLine::clear() {
    std::memset(tokenText, 0, sizeof tokenText);
    std::memset(valueCopy, 0, sizeof valueCopy);
    std::memset(floatValues, 0, sizeof floatValues);
    std::memset(intValues, 0, sizeof intValues);
    std::memset(hexValues, 0, sizeof hexValues);
    separatorCount = 0;
    for (const char*& token : tokens) token = tokenText;
}

// For "name='a b'" the buffer holds "name", a zero and "a b", so the result is 8: the zeros
// between tokens count, the final one does not.
int QV_ScriptLine::tokenize(int* position, const char* text, int length, QV_ScriptLine* line) {
    TokenWriter writer(*line);
    int pos = *position;
    bool quoted = false;
    // Set once a boundary is written and cleared by the next stored character, so the run in "name
    // = b" makes one boundary, not three.
    bool tokenEnded = false;
    while (pos < length) {
        const char c = text[pos];
        const bool hasNext = pos + 1 < length;
        if (c == '/' && hasNext && text[pos + 1] == '*') {
            // The search for "*/" starts at the asterisk, so "/*/" is a whole comment, as is "/**/".
            ++pos;
            while (pos < length && !(text[pos] == '*' && pos + 1 < length && text[pos + 1] == '/')) ++pos;
            pos = pos < length ? pos + 2 : length;
            continue;
        }
        if (c == '/' && hasNext && text[pos + 1] == '/') {
            while (pos < length && !endsLine(text[pos])) ++pos;
            // The line end itself is left for the next round, which consumes it and ends the
            // statement.
            continue;
        }
        if (endsLine(c)) {
            // Only one character is consumed, so "\r\n" yields a second, empty statement. A result
            // of 0 therefore does not mean the end of the text; compare the position with the
            // length for that.
            ++pos;
            break;
        }
        ++pos;
        if (isSeparator(c)) {
            // Separators ahead of the first stored character are dropped, so indentation makes no
            // empty first token.
            if (writer.empty()) continue;
            if (quoted) {
                writer.put(' ');
            } else if (!tokenEnded) {
                writer.endToken();
                tokenEnded = true;
            }
            continue;
        }
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        writer.put(c);
        tokenEnded = false;
    }
    writer.finish();
    *position = pos;
    return writer.stored();
}

const char* QV_ScriptLine::getAttribute(QV_ScriptLine* line, int attribute, int* found) {
    *found = 0;
    if (attribute < 0 || attribute >= kQV_ScriptAttr_Count) return nullptr;
    const QV_ScriptAttribute& entry = kQV_ScriptAttributes[attribute];
    const char* value = nullptr;
    // Stopping before separatorCount guarantees that token k + 1 exists. The first match wins.
    for (int k = 0; k < line->separatorCount; ++k) {
        if (std::strcmp(line->tokens[k], entry.name) == 0) {
            value = line->tokens[k + 1];
            break;
        }
    }
    if (!value) return nullptr;
    if (entry.kind == kQV_ScriptAttr_Text) {
        *found = 1;
        return value;
    }

    // Splitting writes zeros into the text, so it works on a copy and the returned token stays
    // whole. Only the first 127 characters of the value are converted.
    std::strncpy(line->valueCopy, value, kValueCopySize - 1);
    line->valueCopy[kValueCopySize - 1] = 0;
    int count = 0;
    char* piece = line->valueCopy;
    while (*piece && count < kMaxValues) {
        while (*piece == ' ') ++piece;
        if (!*piece) break;
        char* end = piece;
        while (*end && *end != ' ') ++end;
        // This must be read before the zero is written: afterwards a blank and the real end look
        // alike, and stepping to end + 1 could leave the copied text.
        const bool last = *end == 0;
        *end = 0;
        switch (entry.kind) {
            case kQV_ScriptAttr_IntegerList: QV_STD::SScanf(piece, "%d", &line->intValues[count]); break;
            case kQV_ScriptAttr_UnsignedList:
                QV_STD::SScanf(piece, "%u", reinterpret_cast<unsigned*>(&line->intValues[count]));
                break;
            case kQV_ScriptAttr_FloatList: QV_STD::SScanf(piece, "%f", &line->floatValues[count]); break;
            case kQV_ScriptAttr_HexList: QV_STD::SScanf(piece, "%x", &line->hexValues[count]); break;
            default: break;
        }
        // For a float list, "0 10 20" fills indexes 0 to 2 and reports 3; pieces after the
        // sixteenth are ignored.
        ++count;
        piece = last ? end : end + 1;
    }
    *found = count;
    return value;
}
