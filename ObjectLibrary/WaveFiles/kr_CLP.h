#pragma once
// A small parser for command lines of the form `Word name=value name='quoted value' ...`: the module-file
// interpreter registers its commands once (word, four-character code, typed arguments bound to its variables)
// and then hands over one line at a time. Parsing a line allocates nothing: names and values live in a fixed
// slot table, and string arguments point into it.

#include <cstdint>
#include <memory>
#include <vector>

namespace kr_CLP {

struct commandRecord {
    const char* word;  // not copied: outlives the parser
    int32_t code;      // four characters, the first in the most significant byte
};

struct listEntry {
    const char* word;
    int32_t value;
};

inline constexpr int kSlotCount = 20;
inline constexpr int kFieldSize = 1024;

struct ArgumentSlot {
    char name[kFieldSize];
    char value[kFieldSize];
};

// Locale-independent number conversions with the conventions of scanf: leading blanks skipped, trailing text
// ignored; true when a number was converted (the destination is then written).
bool scanInt(const char* text, int32_t& out);
bool scanFloat(const char* text, float& out);
// Hexadecimal digits with an optional leading minus, wrapped to 32 bits; `end` (may be null) gets where the
// number stopped.
bool scanHex(const char* text, uint32_t& out, const char** end = nullptr);

class iArgument {
public:
    iArgument(const char* argumentName, int32_t isRequired) : name(argumentName), required(isRequired) {}
    virtual ~iArgument() = default;
    virtual void printHelp() const = 0;
    // Forgets that the line gave the argument; an optional argument takes its default again.
    virtual void reset();
    // 5 for a required argument the line did not give, else 0.
    virtual int missing() const;
    // 0, or 3 when the text is not a value of this kind.
    virtual int parseValue(const char* text) = 0;
    virtual void setDefault() = 0;

    const char* name;
    int32_t required;
    bool given = false;

protected:
    const char* requirement() const { return required == 0 ? "optional" : "required"; }
};

class StringArgument : public iArgument {
public:
    StringArgument(const char* argumentName, const char** destination, int32_t isRequired)
        : iArgument(argumentName, isRequired), destination_(destination) {}
    void printHelp() const override;
    int parseValue(const char* text) override;
    void setDefault() override { *destination_ = nullptr; }

private:
    const char** destination_;
};

class IntArgument : public iArgument {
public:
    IntArgument(const char* argumentName, int32_t* destination, int32_t isRequired, const int32_t* source)
        : iArgument(argumentName, isRequired), defaultValue(*destination), defaultSource(source),
          destination_(destination) {}
    void printHelp() const override;
    int parseValue(const char* text) override;
    void setDefault() override { *destination_ = defaultSource != nullptr ? *defaultSource : defaultValue; }

    int32_t defaultValue;
    const int32_t* defaultSource;  // when set, the default is read from here each time it is restored

private:
    int32_t* destination_;
};

class ListArgument : public iArgument {
public:
    ListArgument(const char* argumentName, const listEntry* words, int32_t wordCount, int32_t* destination,
                 int32_t isRequired)
        : iArgument(argumentName, isRequired), entries(words), entryCount(wordCount), defaultValue(*destination),
          destination_(destination) {}
    void printHelp() const override;
    int parseValue(const char* text) override;
    void setDefault() override { *destination_ = defaultValue; }

    const listEntry* entries;
    int32_t entryCount;
    int32_t defaultValue;

private:
    int32_t* destination_;
};

class FloatArgument : public iArgument {
public:
    FloatArgument(const char* argumentName, float* destination, int32_t isRequired)
        : iArgument(argumentName, isRequired), defaultValue(*destination), destination_(destination) {}
    void printHelp() const override;
    int parseValue(const char* text) override;
    void setDefault() override { *destination_ = defaultValue; }

    float defaultValue;

private:
    float* destination_;
};

class argumentParser {
public:
    argumentParser(const char* commandWord, int32_t commandCode) : word(commandWord), code(commandCode) {}

    void addString(const char* name, const char** destination, int32_t required);
    void addInt(const char* name, int32_t* destination, int32_t required, const int32_t* defaultSource = nullptr);
    void addList(const char* name, const listEntry* entries, int32_t entryCount, int32_t* destination,
                 int32_t required);
    void addFloat(const char* name, float* destination, int32_t required);

    // Converts the first count slots into the arguments: 0, 1 unknown name (or a bad value of a one-argument
    // command), 2 no named pair, 3 bad value, 5 a required argument missing. errorText (1024 characters) may be
    // null.
    int parseArguments(const ArgumentSlot* slots, int count, char* errorText);
    void printHelp() const;

    const char* word;
    int32_t code;
    std::vector<std::shared_ptr<iArgument>> arguments;
};

class commandParser {
public:
    commandParser();
    // Registers a command; it is tried after every command registered before it.
    argumentParser* addCommand(const commandRecord& record);
    // Parses one line (at most 1023 characters). outCode gets the matched command's code whatever the result;
    // 4 means no command matched. errorText (1024 characters) may be null.
    int parseLine(const char* line, int32_t* outCode, char* errorText);
    void printHelp() const;

private:
    // Splits the text after the command word into the slot table; returns the number of pairs.
    int splitPairs(const char* text, bool singleArgument);

    std::unique_ptr<ArgumentSlot[]> slots_;
    std::vector<std::shared_ptr<argumentParser>> commands_;
};

}  // namespace kr_CLP
