/*
 * Registers itself as the log's sink while it lives and appends each piece to its text under the
 * lock.
 */
#include "support/LogCapture.h"

#include "VoxarumFrame/Base/QV_STD.h"

LogCapture::LogCapture() { QV_STD::setLogSink(&LogCapture::append, this); }
LogCapture::~LogCapture() { QV_STD::setLogSink(nullptr, nullptr); }
void LogCapture::append(void* context, const char* piece) {
    auto* capture = static_cast<LogCapture*>(context);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    capture->text_ += piece;
}
