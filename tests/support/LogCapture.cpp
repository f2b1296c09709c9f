#include "support/LogCapture.h"

#include "VoxarumFrame/QV_STD.h"

LogCapture::LogCapture() { QV_STD::setLogSink(&LogCapture::append, this); }
LogCapture::~LogCapture() { QV_STD::setLogSink(nullptr, nullptr); }
void LogCapture::append(void* context, const char* piece) { static_cast<LogCapture*>(context)->text_ += piece; }
