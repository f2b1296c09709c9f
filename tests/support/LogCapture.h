#pragma once
// Collects everything the log writes while the object lives.
#include <string>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(const std::string& piece) const { return text_.find(piece) != std::string::npos; }
    // How often the piece occurs (overlaps counted).
    size_t count(const std::string& piece) const {
        size_t found = 0;
        for (size_t at = text_.find(piece); at != std::string::npos; at = text_.find(piece, at + 1)) ++found;
        return found;
    }
    void clear() { text_.clear(); }

private:
    static void append(void* context, const char* piece);
    std::string text_;
};
