#include "Platform/Foundation/URL.h"

#include <utf8.h>

#include <cctype>
#include <filesystem>

namespace Platform::Foundation {

namespace {

// Gives -1 for anything that is no hex digit; the decoder tests for a negative result to reject an
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '%' is not in the set, so a literal percent sign becomes "%25" and survives decoding; '/' is, so
// separators stay.
bool allowedInPath(unsigned char c) {
    if (std::isalnum(c)) return true;
    static const std::string kAllowed = "-._~!$&'()*+,;=:@/";
    return kAllowed.find(static_cast<char>(c)) != std::string::npos;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<std::string> removingPercentEncoding(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, since one character may span several escapes: "%C3%A9" gives
    // the bytes 195 and 169, which are valid only together.
    if (!utf8::is_valid(decoded.begin(), decoded.end())) return std::nullopt;
    return decoded;
}

std::string addingPathPercentEncoding(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so that the shift gives a table index from 0 to 15 for bytes above 127 too; a
    // space (32) gives 2 and 0, hence "%20".
    for (unsigned char c : path) {
        if (allowedInPath(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

URL URL::fileURLWithPath(const std::string& path, std::optional<bool> isDirectory) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        std::string base = std::filesystem::current_path(error).string();
        absolute = base + (absolute.empty() ? "" : "/" + absolute);
    }
    if (isDirectory.value_or(false) && absolute.back() != '/') absolute += '/';
    return URL("file://" + addingPathPercentEncoding(absolute), isDirectory);
}

std::optional<URL> URL::fromString(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    std::optional<bool> isDirectory;
    // Only for the file scheme does a trailing slash decide the flag; for other schemes it stays
    // unknown.
    if (lowerCase(text.substr(0, colon)) == "file") isDirectory = !text.empty() && text.back() == '/';
    return URL(text, isDirectory);
}

std::optional<URL> URL::filePathURL() const {
    // Only "file://" followed by an absolute path of this machine ("file:///..." or "file://localhost/...").
    std::string lower = lowerCase(text_);
    if (lower.rfind("file:///", 0) == 0) return *this;
    if (lower.rfind("file://localhost/", 0) == 0)
        return URL("file://" + text_.substr(std::string("file://localhost").size()), isDirectory_);
    return std::nullopt;
}

}  // namespace Platform::Foundation
