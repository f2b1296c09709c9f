#pragma once
// Hands out the lines of a text in memory one at a time; the readers of preference, assignment, tuning and
// module files all go through it.

#include <cstdint>

class QV_TextScanner {
public:
    // `text` is zero-terminated, not copied, and must outlive the scanner. With `stripComments`, leading blanks
    // and tabs, "//" comments and "/*" ... "*/" comments are dropped.
    QV_TextScanner(const char* text, bool stripComments);

    // Copies the next line into `buffer` (room for maxLength characters and a terminating zero); the rest of a
    // longer line is skipped. Returns 0 when no line is left, else the number of stored characters plus one.
    int nextLine(char* buffer, int maxLength);

    // Lines handed out so far, plus the line breaks inside skipped block comments.
    int linesRead() const { return linesRead_; }
    // 1 plus the number of newlines in the whole text.
    int lineCount() const { return lineCount_; }

private:
    void skipBlockComment();

    const char* text_;
    int32_t position_ = 0;
    int32_t linesRead_ = 0;
    bool stripComments_;
    int32_t lineCount_ = 1;
};
