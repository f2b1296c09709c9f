/*
 * Registers itself as the log sink and gathers each piece into one string; appends and searches
 * take the same mutex, so a test may query while other threads log.
 */
#pragma once
// Collects the log while alive, from any number of threads at once.
#include <mutex>
#include <string>

#include "VoxarumFrame/Base/QV_STD.h"

class LockedLogCapture {
public:
    LockedLogCapture() { QV_STD::setLogSink(&LockedLogCapture::append, this); }
    ~LockedLogCapture() { QV_STD::setLogSink(nullptr, nullptr); }
    // A copy's destructor would clear the sink while the original was still collecting.
    LockedLogCapture(const LockedLogCapture&) = delete;
    LockedLogCapture& operator=(const LockedLogCapture&) = delete;

    bool contains(const std::string& piece) {
        std::lock_guard<std::mutex> guard(lock_);
        return text_.find(piece) != std::string::npos;
    }

    size_t count(const std::string& piece) {
        std::lock_guard<std::mutex> guard(lock_);
        size_t n = 0;
        // Resumes one character past each match, so overlaps count: "aa" is found twice in "aaa".
        for (size_t at = text_.find(piece); at != std::string::npos; at = text_.find(piece, at + 1)) ++n;
        return n;
    }

private:
    static void append(void* context, const char* piece) {
        auto* self = static_cast<LockedLogCapture*>(context);
        std::lock_guard<std::mutex> guard(self->lock_);
        self->text_ += piece;
    }
    std::mutex lock_;
    std::string text_;
};
