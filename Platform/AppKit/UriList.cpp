#include "Platform/AppKit/UriList.h"

#include <optional>
#include <string_view>

namespace Platform::AppKit {
namespace {

int uriListHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A byte the URI syntax never carries raw. A raw NUL would end the path where the file is opened while the name
// after it still decided what the file was taken for.
bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The path of a local file URI; none for other URIs, bad escapes, a NUL (escaped or raw), another raw control
// byte or a relative path.
std::optional<std::string> uriListFilePath(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (isControlByte(rest[i])) return std::nullopt;
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = uriListHexValue(rest[i + 1]);
        const int low = uriListHexValue(rest[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

}  // namespace

std::vector<std::string> parseFileUriList(const std::string& text) {
    std::vector<std::string> paths;
    const std::string_view all(text);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        if (std::optional<std::string> path = uriListFilePath(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::string makeFileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    uri.reserve(7 + path.size() + path.size() / 4);
    uri += "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::string makeFileUriList(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        list += makeFileUri(path);
        list += "\r\n";
    }
    return list;
}

}  // namespace Platform::AppKit
