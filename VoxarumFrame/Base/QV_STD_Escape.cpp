// The backslash escapes of patch texts and preset meta data.
#include <cstring>

#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace QV_STD {
namespace {

// Decodes at most length bytes (a zero byte ends early) into out and returns the bytes written. The output is
// never longer than the input, so out may be the input itself.
size_t unescapeInto(const char* in, size_t length, char* out) {
    size_t written = 0;
    // A line break escape just written: its partner of a "\n\r" or "\r\n" pair adds nothing, because old texts
    // stored both and a line must not come back doubled.
    char pendingBreak = 0;
    size_t i = 0;
    while (i < length && in[i] != 0) {
        char c = in[i];
        char next = (i + 1 < length) ? in[i + 1] : 0;
        if (c != '\\' || next == 0) {
            out[written++] = c;
            pendingBreak = 0;
            ++i;
            continue;
        }
        switch (next) {
            case '"':
            case '\'':
            case '\\':
            case '/':  // meta blocks write "*/" inside a value as "*\/"
                out[written++] = next;
                pendingBreak = 0;
                break;
            case 't': out[written++] = '\t'; pendingBreak = 0; break;
            case 'n':
            case 'r':
                if (pendingBreak != 0 && pendingBreak != next) {
                    pendingBreak = 0;
                } else {
                    out[written++] = '\r';
                    pendingBreak = next;
                }
                break;
            default:
                // Unknown escape: keep the backslash; the next character is read normally on the next turn.
                out[written++] = c;
                pendingBreak = 0;
                ++i;
                continue;
        }
        i += 2;
    }
    return written;
}

}  // namespace

std::string escapeString(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t': result += "\\t"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '"': result += "\\\""; break;
            case '\'': result += "\\'"; break;
            case '\\': result += "\\\\"; break;
            default: result += c;
        }
    }
    return result;
}

char* unescapeString(char* text) {
    size_t length = unescapeInto(text, std::strlen(text), text);
    text[length] = 0;
    return text;
}

std::string unescapeText(const char* text, size_t length) {
    std::string result(length, '\0');
    result.resize(unescapeInto(text, length, result.data()));
    return result;
}

}  // namespace QV_STD
