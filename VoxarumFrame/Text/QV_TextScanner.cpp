#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace {
bool isLineEnd(char c) { return c == 0 || c == '\n' || c == '\r'; }
}  // namespace

QV_TextScanner::QV_TextScanner(const char* text, bool stripComments) : text_(text), stripComments_(stripComments) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') ++lineCount_;
    }
}

int QV_TextScanner::nextLine(char* buffer, int maxLength) {
    if (stripComments_) {
        while (text_[position_] == ' ' || text_[position_] == '\t') ++position_;
    }
    if (text_[position_] == 0) return 0;

    int stored = 0;
    bool endedByComment = false;
    while (!isLineEnd(text_[position_])) {
        const char c = text_[position_];
        if (stripComments_ && c == '/' && text_[position_ + 1] == '/') {
            while (!isLineEnd(text_[position_])) ++position_;
            break;
        }
        if (stripComments_ && c == '/' && text_[position_ + 1] == '*') {
            // What follows the comment on the same physical line comes back as a line of its own.
            skipBlockComment();
            endedByComment = true;
            break;
        }
        if (stored < maxLength) buffer[stored++] = c;
        ++position_;
    }
    buffer[stored] = 0;
    ++linesRead_;
    if (!endedByComment && (text_[position_] == '\n' || text_[position_] == '\r')) ++position_;
    return stored + 1;
}

// Steps past the closing "*/" (an unclosed comment runs to the end of the text), counting its line breaks.
// The search starts right after the opening "/*", so "/**/" is a whole comment.
void QV_TextScanner::skipBlockComment() {
    position_ += 2;
    while (text_[position_] != 0) {
        if (text_[position_] == '*' && text_[position_ + 1] == '/') {
            position_ += 2;
            return;
        }
        if (text_[position_] == '\n') ++linesRead_;
        ++position_;
    }
}
