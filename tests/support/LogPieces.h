#pragma once
// Records every piece the log writes, one entry per piece, and starts each test with a fresh log state whose
// destination is standard error (no desktop), so that pieces, counts and line breaks can be checked exactly.
#include <string>
#include <vector>

#include "Platform/Foundation/DesktopFolder.h"
#include "VoxarumFrame/Base/QV_STD.h"

class LogPieces {
public:
    LogPieces() {
        Platform::Foundation::setDesktopFolderForTesting("");
        QV_STD::resetLogForTesting();
        QV_STD::setLogSink(&LogPieces::record, this);
    }
    ~LogPieces() {
        QV_STD::setLogSink(nullptr, nullptr);
        QV_STD::resetLogForTesting();
        Platform::Foundation::setDesktopFolderForTesting(nullptr);
    }
    LogPieces(const LogPieces&) = delete;
    LogPieces& operator=(const LogPieces&) = delete;

    const std::vector<std::string>& pieces() const { return pieces_; }
    std::string text() const {
        std::string all;
        for (const std::string& piece : pieces_) all += piece;
        return all;
    }
    void clear() { pieces_.clear(); }

private:
    static void record(void* context, const char* piece) { static_cast<LogPieces*>(context)->pieces_.push_back(piece); }
    std::vector<std::string> pieces_;
};
