/*
 * Converts the text of name and value slots into numbers, list values and string pointers, written
 * straight into variables bound at registration. parseArguments first resets the arguments, then
 * finds the one a slot names and lets it convert the text, and last asks for required arguments
 * that got nothing. The scan functions below do the numeric conversion and leave the destination
 * untouched when they fail. Names, destinations and list tables are kept as pointers, so they must
 * stay valid as long as the parser is used.
 */
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/kr_CLP.h"

namespace kr_CLP {

namespace {

const char* skipWhite(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameWord(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    // Both words must end together, so "on" does not match "one".
    return *a == *b;
}

}  // namespace

bool scanInt(const char* text, int32_t& out) {
    const char* p = skipWhite(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isDigit(*p)) return false;
    uint32_t value = 0;
    // Unsigned arithmetic lets a number too large for 32 bits wrap instead of overflowing:
    // "4294967297" gives 1. The sign is applied the same way below, as 0u - value.
    for (; isDigit(*p); ++p) value = value * 10u + uint32_t(*p - '0');
    out = int32_t(negative ? 0u - value : value);
    return true;
}

bool scanFloat(const char* text, float& out) {
    const char* p = skipWhite(text);
    // The sign is stepped over for the digit test only; the conversion starts at p and sees it.
    // "-.5" and "3." pass the test, while "." and "-" fail before anything is written.
    const char* digits = p + ((*p == '+' || *p == '-') ? 1 : 0);
    // A number needs a digit before or right after its decimal point.
    if (!isDigit(digits[0]) && !(digits[0] == '.' && isDigit(digits[1]))) return false;
    QV_STD::stringToDouble(p, &out, false);
    return true;
}

bool scanHex(const char* text, uint32_t& out, const char** end) {
    const char* p = skipWhite(text);
    const bool negative = *p == '-';
    if (negative) ++p;
    if (hexDigit(*p) < 0) {
        // A failed scan hands back the start of the text, leading blanks included, so the caller
        // can tell that nothing was consumed.
        if (end != nullptr) *end = text;
        return false;
    }
    uint32_t value = 0;
    // Digits beyond eight push the oldest ones out: "123456789" gives 0x23456789. There is no
    // prefix handling, so "0x1F" reads the 0 and stops at the x.
    for (int digit; (digit = hexDigit(*p)) >= 0; ++p) value = (value << 4) | uint32_t(digit);
    out = negative ? 0u - value : value;
    if (end != nullptr) *end = p;
    return true;
}

void iArgument::reset() {
    given = false;
    // A required argument keeps whatever its variable held before; missing() then reports that the
    // line did not supply it. A value of required other than 0 or 1 gets neither the default here
    // nor the error there.
    if (required == 0) setDefault();
}

int iArgument::missing() const { return required == 1 && !given ? 5 : 0; }

void StringArgument::printHelp() const { QV_STD::printMessage("\tstring %s [%s]", name, requirement()); }

// Stores the pointer, not a copy. The text lies in the parser's slot table, which the next
// parseLine clears, so the caller must use or copy it before then.
int StringArgument::parseValue(const char* text) {
    *destination_ = text;
    return 0;
}

void IntArgument::printHelp() const {
    QV_STD::printMessage("\tint %s [%s, default=%d]", name, requirement(), defaultValue);
}

int IntArgument::parseValue(const char* text) { return scanInt(text, *destination_) ? 0 : 3; }

void FloatArgument::printHelp() const {
    QV_STD::printMessage("\tfloat %s [%s, default=%f]", name, requirement(), double(defaultValue));
}

int FloatArgument::parseValue(const char* text) { return scanFloat(text, *destination_) ? 0 : 3; }

void ListArgument::printHelp() const {
    QV_STD::printMessage("\tlist %s [%s]", name, requirement());
    for (int32_t i = 0; i < entryCount; ++i)
        QV_STD::printMessage("\t\t%s %s", entries[i].word, entries[i].value == defaultValue ? "(default)" : "");
}

// The first entry that matches wins, and a text that matches none leaves the variable as reset()
// left it.
int ListArgument::parseValue(const char* text) {
    for (int32_t i = 0; i < entryCount; ++i) {
        if (sameWord(text, entries[i].word)) {
            *destination_ = entries[i].value;
            return 0;
        }
    }
    return 3;
}

void argumentParser::addString(const char* name, const char** destination, int32_t required) {
    arguments.push_back(std::make_shared<StringArgument>(name, destination, required));
}

// The variable's current value becomes the default at this moment, so it must be initialised
// before it is registered. The same holds for addList and addFloat.
void argumentParser::addInt(const char* name, int32_t* destination, int32_t required, const int32_t* defaultSource) {
    arguments.push_back(std::make_shared<IntArgument>(name, destination, required, defaultSource));
}

void argumentParser::addList(const char* name, const listEntry* entries, int32_t entryCount, int32_t* destination,
                             int32_t required) {
    arguments.push_back(std::make_shared<ListArgument>(name, entries, entryCount, destination, required));
}

void argumentParser::addFloat(const char* name, float* destination, int32_t required) {
    arguments.push_back(std::make_shared<FloatArgument>(name, destination, required));
}

namespace {

// Logs the text and, when there is a buffer, formats the same text into it, cut to the buffer's size.
void report(char* errorText, const char* format, const char* first, const char* second) {
    QV_STD::printMessage(format, first, second);
    if (errorText != nullptr) QV_STD::snprintf(errorText, kFieldSize, format, first, second);
}

constexpr char kUnknownArgument[] = "ERROR: Unidentified argument '%s' with value '%s'";

}  // namespace

int argumentParser::parseArguments(const ArgumentSlot* slots, int count, char* errorText) {
    // Resetting comes before the count check, so a line without pairs still restores the optional
    // defaults. It also means a defaultSource is read before any value of this line is written.
    for (const auto& argument : arguments) argument->reset();
    if (count < 1) return 2;
    bool anyNamed = false;
    for (int i = 0; i < count && i < kSlotCount; ++i) {
        const ArgumentSlot& slot = slots[i];
        // A value without a name leaves its slot's name empty: "Word =5" on a command with several
        // arguments yields such a slot, and the result is 2 if no other slot has a name.
        if (slot.name[0] == 0) continue;
        anyNamed = true;
        // With a single argument the slot's name is not compared, so the value may come bare or
        // under any name. If there are several pairs, the last one stays in the variable.
        if (arguments.size() == 1) {
            if (arguments[0]->parseValue(slot.value) != 0) {
                report(errorText, kUnknownArgument, slot.name, slot.value);
                return 1;
            }
            arguments[0]->given = true;
            continue;
        }
        iArgument* match = nullptr;
        for (const auto& argument : arguments) {
            if (sameWord(slot.name, argument->name)) {
                match = argument.get();
                break;
            }
        }
        if (match == nullptr) {
            report(errorText, kUnknownArgument, slot.name, slot.value);
            return 1;
        }
        // A name given twice is converted twice and the later value stays. An error returns at
        // once, and values written by earlier slots are not rolled back.
        match->given = true;
        if (const int result = match->parseValue(slot.value); result != 0) {
            report(errorText, "ERROR: Unidentified value '%s' for argument '%s'", slot.value, slot.name);
            return result;
        }
    }
    if (!anyNamed) return 2;
    // Reported by the result code alone; errorText is not written for a missing argument, nor for
    // a line without pairs.
    for (const auto& argument : arguments)
        if (const int result = argument->missing(); result != 0) return result;
    return 0;
}

void argumentParser::printHelp() const {
    QV_STD::printMessage("");
    QV_STD::printMessage("---------------------------------------------------");
    QV_STD::printMessage("> %s", word);
    QV_STD::printMessage("");
    for (const auto& argument : arguments) argument->printHelp();
}

}  // namespace kr_CLP
