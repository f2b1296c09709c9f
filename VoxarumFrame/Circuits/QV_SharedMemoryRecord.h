#pragma once
// A block of working memory that several modules share (tracked, 16-byte aligned); the last module that
// lets go frees it.

#include <cstdint>

class QV_AudioObject;

struct QV_SharedMemoryRecord {
    void* data = nullptr;
    int32_t size = 0;
    QV_AudioObject* owner = nullptr;
    int32_t referenceCount = 0;
};
