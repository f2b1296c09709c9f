/*
 * Recognises the command a line starts with and cuts the rest into name and value slots for that
 * command's parseArguments. parseLine clears the table shared by the commands, takes the first
 * registered word that matches, lets splitPairs fill the slots and returns the command's result.
 * Later commands are not tried, even when the arguments turn out to be bad.
 */
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/kr_CLP.h"

namespace kr_CLP {

namespace {

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isQuote(char c) { return c == '"' || c == '\''; }

// The length of the command word when the line begins with it, letters compared without case; else 0.
size_t matchWord(const char* word, const char* line) {
    size_t n = 0;
    for (; word[n]; ++n)
        if (line[n] == 0 || foldCase(word[n]) != foldCase(line[n])) return 0;
    return n;
}

// Reads a value into field (kFieldSize with its zero) and returns where the line goes on.
const char* readValue(const char* p, char* field) {
    size_t length = 0;
    auto put = [&](char c) {
        // Characters past 1023 are dropped but still consumed, which keeps room for the zero and
        // leaves p behind the whole value.
        if (length + 1 < size_t(kFieldSize)) field[length++] = c;
    };
    if (isQuote(*p)) {
        const char quote = *p++;
        // A missing closing quote makes the value run to the end of the line. A backslash keeps
        // the next character, so 'it\'s' reads as it's; as the last character of the line it
        // stands for itself.
        for (; *p; ++p) {
            if (*p == quote) {
                ++p;
                break;
            }
            if (*p == '\\' && p[1] != 0) {
                ++p;
                put(*p == 'n' ? '\n' : *p == 'r' ? '\r' : *p == 't' ? '\t' : *p);
                continue;
            }
            put(*p);
        }
    } else {
        // Only a blank ends an unquoted value, so "a=b=c" gives the value "b=c", and backslashes
        // are plain text here.
        for (; *p && !isBlank(*p); ++p) put(*p);
    }
    field[length] = 0;
    return p;
}

const char* readName(const char* p, char* field) {
    size_t length = 0;
    for (; *p && !isBlank(*p) && *p != '='; ++p)
        if (length + 1 < size_t(kFieldSize)) field[length++] = *p;
    field[length] = 0;
    return p;
}

}  // namespace

commandParser::commandParser() : slots_(std::make_unique<ArgumentSlot[]>(kSlotCount)) {}

argumentParser* commandParser::addCommand(const commandRecord& record) {
    commands_.push_back(std::make_shared<argumentParser>(record.word, record.code));
    return commands_.back().get();
}

// Worked example: " a = 1 b c='x y'" gives a with "1", b with an empty value and c with "x y", so
// 3 is returned. A name stays pending in slot i until an equals sign supplies its value or another
// item shows that none is coming.
int commandParser::splitPairs(const char* p, bool singleArgument) {
    int i = 0;
    bool pendingName = false;  // slot i holds a name that no value followed yet
    while (*p) {
        while (isBlank(*p)) ++p;
        if (*p == 0) break;
        ArgumentSlot& slot = slots_[i];
        if (*p == '=') {
            if (singleArgument) std::strcpy(slot.name, "value");
            ++p;
            while (isBlank(*p)) ++p;
            p = readValue(p, slot.value);
        } else {
            if (pendingName) {
                pendingName = false;
                // Once twenty slots are filled, the rest of the line is ignored.
                if (++i == kSlotCount) return i;
            }
            // i may just have moved on, so slot could still refer to the previous pair.
            ArgumentSlot& next = slots_[i];
            if (!isQuote(*p)) {
                p = readName(p, next.name);
                pendingName = true;
                continue;
            }
            // A quoted text on its own is filed under the name "value", so parseArguments does not
            // skip it as nameless.
            std::strcpy(next.name, "value");
            p = readValue(p, next.value);
        }
        pendingName = false;
        if (++i == kSlotCount) return i;
    }
    // A name that ends the line counts as a pair with an empty value, as it does in the middle of a line.
    return pendingName ? i + 1 : i;
}

int commandParser::parseLine(const char* line, int32_t* outCode, char* errorText) {
    // Nameless or valueless slots rely on this: without it they would show text left from the
    // previous line.
    std::memset(slots_.get(), 0, sizeof(ArgumentSlot) * kSlotCount);
    for (const auto& command : commands_) {
        // The word only has to be a prefix of the line, so when one command's word begins
        // another's, the longer one must be registered first.
        const size_t length = matchWord(command->word, line);
        if (length == 0) continue;
        const int count = splitPairs(line + length, command->arguments.size() == 1);
        const int result = command->parseArguments(slots_.get(), count, errorText);
        if (outCode != nullptr) *outCode = command->code;
        return result;
    }
    char firstWord[100];
    size_t n = 0;
    for (; line[n] && line[n] != ' ' && n < sizeof firstWord - 1; ++n) firstWord[n] = line[n];
    firstWord[n] = 0;
    QV_STD::printMessage("unknown parser command: %s", line);
    if (errorText != nullptr) QV_STD::snprintf(errorText, kFieldSize, "ERROR: Unknown command: %s", firstWord);
    return 4;
}

void commandParser::printHelp() const {
    for (const auto& command : commands_) command->printHelp();
}

}  // namespace kr_CLP
