#pragma once
// A URL as the file and drag-and-drop code needs it: made from a file path or parsed from text, with the
// percent encoding of its path.
#include <optional>
#include <string>

namespace Platform::Foundation {

class URL {
public:
    // A file URL for an absolute path (a relative one is taken from the current folder). With isDirectory
    // true the URL ends in "/"; without the flag the URL says nothing about what the path names.
    static URL fileURLWithPath(const std::string& path, std::optional<bool> isDirectory = std::nullopt);
    // Any URL text with a scheme ("scheme:..."); none without one.
    static std::optional<URL> fromString(const std::string& text);

    // The URL in its file-path form; none when it is not a file URL of this machine.
    std::optional<URL> filePathURL() const;
    const std::string& absoluteString() const { return text_; }
    // True, false, or unknown (a file URL made without the flag).
    std::optional<bool> isDirectory() const { return isDirectory_; }

private:
    URL(std::string text, std::optional<bool> isDirectory) : text_(std::move(text)), isDirectory_(isDirectory) {}
    std::string text_;
    std::optional<bool> isDirectory_;
};

// "%XX" escapes decoded; none when an escape is malformed or the result is not valid UTF-8.
std::optional<std::string> removingPercentEncoding(const std::string& text);
// Every byte outside the characters a URL path may hold becomes "%XX".
std::string addingPathPercentEncoding(const std::string& path);

}  // namespace Platform::Foundation
