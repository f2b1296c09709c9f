#pragma once
// Collects everything the log writes while the object lives. Threads the code under test starts may log while a test
// asks: the questions and the appending take a lock (text() is for tests whose threads have ended).
#include <mutex>
#include <string>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(const std::string& piece) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_.find(piece) != std::string::npos;
    }
    // How often the piece occurs (overlaps counted).
    size_t count(const std::string& piece) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t found = 0;
        for (size_t at = text_.find(piece); at != std::string::npos; at = text_.find(piece, at + 1)) ++found;
        return found;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.clear();
    }

private:
    static void append(void* context, const char* piece);
    mutable std::mutex mutex_;
    std::string text_;
};
