// Text layout over the subclass's text engine: the base measures nothing and draws nothing itself.
#include <algorithm>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

float QV_Context::measureText(const char*) { return 0.0f; }

// measureText works in device units; dividing by the scale gives user units.
float QV_Context::getTextWidth(const std::string& text) { return measureText(text.c_str()) / getScale(); }

// The result lives in textBuffer_, so the next call overwrites it, and a text longer than the
// buffer is cut even when its width fits.
const char* QV_Context::abbreviateMiddle(const char* text, float maxWidth) {
    const float w = measureText(text) - 8.0f;
    constexpr int kLongest = int(sizeof textBuffer_) - 1;
    if (maxWidth >= w) {
        QV_STD::snprintf(textBuffer_, sizeof textBuffer_, "%s", text);
        return textBuffer_;
    }
    // w > maxWidth here; a text no wider than the margin has nothing to divide by.
    const size_t length = std::strlen(text);
    // Keeps the share of characters that the width allows: 20 characters with w at 100 and
    // maxWidth at 50 leave 10. The clamp below turns a negative width into 0 and leaves room for
    // the closing zero.
    int characters = w > 0.0f ? int(maxWidth / w * float(length)) : 0;
    characters = std::clamp(characters, 0, kLongest);
    const int written = QV_STD::shortenMiddle(textBuffer_, text, characters);
    std::memset(textBuffer_ + written, 0, sizeof textBuffer_ - size_t(written));
    return textBuffer_;
}

std::string QV_Context::abbreviateFront(const char* text, float maxWidth) {
    std::string result = text;
    std::string working = text;
    const float scale = getScale();
    // Both sides are in device units here. One byte goes from the front per round, so "abcd"
    // becomes "...bcd", then "...cd"; if nothing fits, the loop ends with "..." alone.
    while (!working.empty() && measureText(result.c_str()) - 8.0f * scale > scale * maxWidth) {
        working.erase(0, 1);
        result = "..." + working;
    }
    return result;
}

void QV_Context::drawTextDirect(const char* text, const QV_Rect* rect, int hAlign, int vAlign) {
    if (!getPixels()) drawText(text, rect, hAlign, vAlign);
}

void QV_Context::drawText(const char*, const QV_Rect*, int, int) {}

float QV_Context::drawTextBlock(const char* text, const QV_Rect* rect, int hAlign, float lineHeight) {
    // A line is drawn if at least about half of it fits: with y 0, height 55 and lines of 20 the
    // limit is 45, so tops at 0, 20 and 40 are drawn.
    const float limit = rect->y + rect->h - 0.5f * lineHeight;
    QV_Rect lineRect{rect->x, rect->y, rect->w, lineHeight};
    float height = 0.0f;
    saveState();
    setClipRect(*rect);
    const char* p = text;
    int lines = 0;
    while (*p) {
        if (++lines > 2000) {
            QV_STD::printMessage("lots of iterations...");
            break;
        }
        char line[128];
        int length = 0;
        int lastBlank = -1;
        const char* start = p;
        const char* next = nullptr;
        bool cutAtBlank = false;
        while (!next) {
            const char c = *p;
            if (c == 0 || c == '\n' || c == '\r' || c == ' ') {
                line[length] = 0;
                if (measureText(line) / getScale() > rect->w) {
                    // Goes back to the last blank that still fitted: if "aaa bbb" is too wide, the
                    // line is "aaa" and the next starts at "bbb". A single word too wide for the
                    // rectangle is kept whole.
                    if (lastBlank >= 0) {
                        line[lastBlank] = 0;
                        cutAtBlank = true;
                        next = start + lastBlank + 1;
                    } else {
                        next = p;
                    }
                    break;
                }
                if (c == 0) {
                    next = p;
                    break;
                }
                if ((c == '\n' && p[1] == '\r') || (c == '\r' && p[1] == '\n')) {
                    next = p + 2;
                    break;
                }
                if (c != ' ') {
                    next = p + 1;
                    break;
                }
                lastBlank = length;
            }
            line[length++] = c;
            ++p;
            // Index 127 is kept for the closing zero, so longer runs are split here.
            if (length == 127) next = p;
        }
        if (!cutAtBlank) line[length] = 0;
        p = next;
        // No character was used, as when a negative width rejects even an empty line; going on
        // would repeat the same step.
        if (p == start) break;
        if (lineRect.y < limit) drawText(line, &lineRect, hAlign, 0);
        lineRect.y += lineHeight;
        height += lineHeight;
        if (!*p || lineRect.y > limit) break;
    }
    restoreState();
    return height;
}
