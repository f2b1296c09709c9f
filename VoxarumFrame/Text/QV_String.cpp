/*
 * Keeps text as a heap buffer of UTF-16 units and converts it from and to the system encoding. The
 * constructors that take text start with an empty buffer and append to it, and every append ends
 * in appendUnits, the one place where the buffer grows. No length is stored, so each operation
 * that needs it counts up to the zero unit. Reading and appending check first that a buffer
 * exists, since a move or a failed allocation leaves none.
 */
#include "VoxarumFrame/Text/QV_String.h"

#include <utf8.h>

#include <cstdlib>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr char kDescribePrefix[] = "QV_String:";
constexpr long kDescribeBytes = 32;
// The prefix size includes its zero, so this holds 10 prefix characters, 32 bytes of text and the
// final zero.
char gDescribeBuffer[sizeof kDescribePrefix + kDescribeBytes] = {};

char16_t* allocateEmpty() {
    char16_t* text = static_cast<char16_t*>(std::malloc(sizeof(char16_t)));
    if (text) text[0] = 0;
    return text;
}
}  // namespace

namespace QV_STD {

long lengthUTF16(const char16_t* text) {
    long length = 0;
    if (text) {
        while (text[length]) ++length;
    }
    return length;
}

char16_t* copyUTF16(char16_t* target, const char16_t* source, long count) {
    long i = 0;
    for (; i < count && source[i]; ++i) target[i] = source[i];
    // A source of count units or more leaves the target without a zero unit.
    for (; i < count; ++i) target[i] = 0;
    return target;
}

}  // namespace QV_STD

QV_String::QV_String(const char* text) {
    QV_ASSERT(text != nullptr, "parameter error");
    text_ = allocateEmpty();
    appendSystemText(text, static_cast<long>(std::strlen(text)));
}

QV_String::QV_String(std::string text) {
    std::u16string units = utf8::utf8to16(text);
    text_ = allocateEmpty();
    // Appending measures up to the first zero unit, so text behind an embedded zero is not kept.
    appendUTF16(units.c_str());
}

QV_String::QV_String(const QV_String& other) {
    if (!other.text_) return;
    const size_t bytes = (static_cast<size_t>(QV_STD::lengthUTF16(other.text_)) + 1) * sizeof(char16_t);
    text_ = static_cast<char16_t*>(std::malloc(bytes));
    if (text_) std::memcpy(text_, other.text_, bytes);
}

QV_String::QV_String(QV_String&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

QV_String::~QV_String() { std::free(text_); }

void QV_String::requireText() const { QV_ASSERT(text_ != nullptr, "string not valid"); }

void QV_String::appendUnits(const char16_t* units, long count) {
    requireText();
    const long existing = QV_STD::lengthUTF16(text_);
    const size_t bytes = (static_cast<size_t>(existing) + static_cast<size_t>(count) + 1) * sizeof(char16_t);
    char16_t* grown = static_cast<char16_t*>(std::realloc(text_, bytes));
    if (!grown) {
        // A failed realloc leaves the old block allocated, so it has to be freed before the
        // pointer is cleared.
        std::free(text_);
        text_ = nullptr;
        return;
    }
    std::memcpy(grown + existing, units, static_cast<size_t>(count) * sizeof(char16_t));
    grown[existing + count] = 0;
    text_ = grown;
}

void QV_String::appendSystemText(const char* bytes, long count) {
    if (count <= 0) return requireText();
    auto units = Platform::CoreFoundation::decodeSystemText(bytes, static_cast<size_t>(count));
    if (units) return appendUnits(units->data(), static_cast<long>(units->size()));
    // One mark stands for each byte, not for each character.
    std::u16string marks(static_cast<size_t>(count), u'?');
    appendUnits(marks.data(), count);
}

void QV_String::appendUTF16(const char16_t* text) {
    QV_ASSERT(text != nullptr, "parameter error");
    appendUnits(text, QV_STD::lengthUTF16(text));
}

void QV_String::append(const QV_String& other) { appendUTF16(other.text_); }

long QV_String::length() const {
    requireText();
    return QV_STD::lengthUTF16(text_);
}

Platform::CoreFoundation::PlatformString QV_String::createCFString() const {
    requireText();
    return Platform::CoreFoundation::PlatformString(text_);
}

void QV_String::getSystemText(char* buffer, long size, long start) const {
    requireText();
    const long units = QV_STD::lengthUTF16(text_);
    if (start < 0) start = 0;
    // A start beyond the end gives an empty result instead of reading past the buffer.
    if (start > units) start = units;
    size_t written = 0;
    if (size > 0) {
        written = Platform::CoreFoundation::encodeSystemText(text_ + start, static_cast<size_t>(units - start),
                                                             buffer, static_cast<size_t>(size));
    }
    // With a size of 0 or less nothing is encoded, but this zero is still written, so the buffer
    // needs at least one byte.
    buffer[written] = 0;
}

const char* QV_String::describe() {
    // The prefix goes in without its zero, so the text written next follows it directly and brings
    // the terminator.
    std::memcpy(gDescribeBuffer, kDescribePrefix, sizeof kDescribePrefix - 1);
    getSystemText(gDescribeBuffer + sizeof kDescribePrefix - 1, kDescribeBytes, 0);
    return gDescribeBuffer;
}
