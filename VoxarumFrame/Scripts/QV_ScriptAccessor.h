#pragma once
// The only door from a compiled patch script to the engine: accessors that the keyword manager hands the compiler
// for an object path. The compiler stores the accessor in the instruction; the machine fills the index slots from
// the script's index registers right before every access.

#include <cstdint>

class QV_MachineCompiler;
class QV_AudioObject;

class QVM_ObjectAccessor {
public:
    static constexpr int kPathComponents = 8;

    QVM_ObjectAccessor();
    // Destroying an accessor destroys the accessors linked after it, so deleting the head frees a whole list.
    virtual ~QVM_ObjectAccessor();
    QVM_ObjectAccessor(const QVM_ObjectAccessor&) = delete;
    QVM_ObjectAccessor& operator=(const QVM_ObjectAccessor&) = delete;

    QVM_ObjectAccessor* next = nullptr;
    // One slot per path component: the low 16 bits of the component's bracketed index at the time of the access.
    int16_t indexSlots[kPathComponents] = {};
    // The int register holding each component's index, -1 for a component written without brackets.
    int8_t indexRegisters[kPathComponents];
};

// A readable and writable value: a parameter, one of its attributes or a module property.
class QVM_ObjectProperty : public QVM_ObjectAccessor {
public:
    int32_t valueKind = 0;  // 0 float, 1 integer: decides which load and store instructions the compiler writes
    uint8_t flag = 1;

    // Reads the value that the index slots currently address; an address that names nothing reads 0.
    virtual int32_t getInt() = 0;
    virtual float getFloat() = 0;
    // Writes it; an address that names nothing, or a value that cannot be written, is ignored.
    virtual void setInt(int32_t value) = 0;
    virtual void setFloat(float value) = 0;
};

// A method reached through an object path. The machine writes one argument cell per argument letter and then asks
// for the result with the letter's kind.
class QV_AudioObjectMethod : public QVM_ObjectAccessor {
public:
    static constexpr int kMaxLetters = 16;
    static constexpr int kMaxTargets = 8;
    union Cell {
        float f;
        int32_t i;
        int64_t raw;
    };

    int32_t letterCount = 0;         // the result letter plus one per argument
    char letters[kMaxLetters] = {};  // letters[0]: result "F" or "I"; then "F", "I", "f" (float array), "i" (int array)
    Cell arguments[kMaxLetters - 1] = {};
    QV_AudioObject* targets[kMaxTargets] = {};
    int32_t targetCount = 0;

    // Runs the method with the argument cells as filled; an override must not keep the machine beyond the call.
    virtual float getFloat(QV_MachineCompiler& machine) = 0;
    virtual int32_t getInt(QV_MachineCompiler& machine) = 0;
};
