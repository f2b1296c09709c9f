#pragma once
// The framework's string: a heap buffer of UTF-16 code units ending with a zero unit. It carries text between
// the framework and the platform's string objects and prints it in the log (%S).
//
// A string whose buffer is null has no text: every read of it fails the assertion "string not valid".

#include <string>

#include "Platform/CoreFoundation/SystemText.h"

class QV_String {
public:
    // From zero-terminated text in the system encoding.
    explicit QV_String(const char* text);
    // From UTF-8; invalid UTF-8 throws utf8::exception.
    explicit QV_String(std::string text);
    // A copy of a string without text has no text.
    QV_String(const QV_String& other);
    // Takes over the other string's buffer; the other string is left without text.
    QV_String(QV_String&& other) noexcept;
    QV_String& operator=(const QV_String&) = delete;
    virtual ~QV_String();

    // Appends count bytes of system text; bytes the encoding cannot read append count "?" instead.
    void appendSystemText(const char* bytes, long count);
    // Appends zero-terminated UTF-16. When the buffer cannot grow, the string loses its text.
    void appendUTF16(const char16_t* text);
    void append(const QV_String& other);

    long length() const;
    // A new platform string with the code units.
    Platform::CoreFoundation::PlatformString createCFString() const;
    // Writes the text from code unit start in the system encoding ("?" for what it cannot hold): at most size
    // bytes of whole characters, then a zero, so buffer needs size + 1 bytes.
    void getSystemText(char* buffer, long size, long start) const;
    // "QV_String:" and at most 32 bytes of the text, in one buffer shared by all strings (one thread only).
    virtual const char* describe();

    // The raw units, or null for a string without text.
    const char16_t* units() const { return text_; }

private:
    void requireText() const;
    // Grows the buffer by count units and copies them in; frees everything when the buffer cannot grow.
    void appendUnits(const char16_t* units, long count);

    char16_t* text_ = nullptr;
};

namespace QV_STD {
// Code units before the zero unit (0 for null).
long lengthUTF16(const char16_t* text);
// Copies at most count units, stopping after a zero unit; the rest of the count units are zeroed.
char16_t* copyUTF16(char16_t* target, const char16_t* source, long count);
}  // namespace QV_STD
