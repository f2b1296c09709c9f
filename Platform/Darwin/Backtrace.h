#pragma once
// Symbol lines of the calling thread's stack, one per return address.

namespace Platform::Darwin {

class BacktraceLines {
public:
    // Captures at most maxFrames return addresses (up to 128) and turns them into text lines.
    explicit BacktraceLines(int maxFrames);
    ~BacktraceLines();
    BacktraceLines(const BacktraceLines&) = delete;
    BacktraceLines& operator=(const BacktraceLines&) = delete;

    int count() const { return count_; }
    const char* line(int index) const { return symbols_[index]; }

private:
    char** symbols_ = nullptr;
    int count_ = 0;
};

}  // namespace Platform::Darwin
