/*
 * Stores an image as horizontal runs of its pixels that are not fully transparent, and copies
 * those runs into another context at an offset. compress scans a context row by row and appends
 * runs, paint clips and copies them, and clear deletes them. The object owns its runs.
 */
#include "QV_View/QV_ViewCompressedImageData.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "QV_View/QV_Context.h"
#include "VoxarumFrame/QV_MemoryRecord.h"
#include "VoxarumFrame/QV_STD.h"

QV_ViewPixelRun::QV_ViewPixelRun(int32_t x, int32_t y, const uint32_t* pixels, uint16_t count) : x_(x), y_(y) {
    if (count == 0) {
        QV_STD::printMessage("error: QV_ViewPixelRun::QV_ViewPixelRun -> dataLengthInPixels == 0");
        return;
    }
    pixels_ = static_cast<uint32_t*>(QV_ALLOCATE(size_t(count) * sizeof(uint32_t)));
    if (!pixels_) return;
    std::memcpy(pixels_, pixels, size_t(count) * sizeof(uint32_t));
    // Set only once the pixels are copied, so the count never promises memory that could not be
    // allocated.
    count_ = count;
}

QV_ViewPixelRun::~QV_ViewPixelRun() {
    if (pixels_) QV_FREE(pixels_);
}

QV_ViewCompressedImageData::~QV_ViewCompressedImageData() { clear(); }

void QV_ViewCompressedImageData::clear() {
    for (QV_ViewPixelRun* run : runs_) delete run;
    runs_.clear();
    compressed_ = false;
    painted_ = false;
}

// Adds to the runs already held, so call clear first to replace an image. Without a source it adds
// none but still marks the object compressed.
void QV_ViewCompressedImageData::compress(const QV_Context* source) {
    // The context's getters are not const; reading them changes nothing.
    auto* context = const_cast<QV_Context*>(source);
    const uint8_t* pixels = context ? context->getPixels() : nullptr;
    const int w = pixels ? context->getPixelWidth() : 0, h = pixels ? context->getPixelHeight() : 0;
    const size_t row = pixels ? size_t(context->getPixelRowLength()) : 0;
    collected_.reserve(size_t(std::max(0, std::min(w, int(std::numeric_limits<uint16_t>::max())))));
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = pixels + size_t(y) * row * 4;
        int first = 0;
        auto endRun = [&] {
            if (collected_.empty()) return;
            runs_.push_back(new QV_ViewPixelRun(first, y, collected_.data(), uint16_t(collected_.size())));
            collected_.clear();
        };
        for (int x = 0; x < w; ++x, p += 4) {
            if (p[3] == 0) {
                endRun();
                continue;
            }
            // A run holds at most 65,535 pixels: a longer opaque stretch continues in the next run.
            if (collected_.size() == std::numeric_limits<uint16_t>::max()) endRun();
            if (collected_.empty()) first = x;
            uint32_t word;
            std::memcpy(&word, p, 4);
            collected_.push_back(word);
        }
        // Closes the run at the row's end, since a run has a single y.
        endRun();
    }
    compressed_ = true;
}

void QV_ViewCompressedImageData::paint(QV_Context* target, int dx, int dy) {
    uint8_t* pixels = target ? target->getPixels() : nullptr;
    if (pixels) {
        const int64_t w = target->getPixelWidth(), h = target->getPixelHeight();
        const size_t row = size_t(target->getPixelRowLength());
        for (const QV_ViewPixelRun* run : runs_) {
            // Computed in 64 bits so that large offsets cannot overflow before the clip test.
            const int64_t y = int64_t(dy) + run->getY();
            if (y < 0 || y >= h || run->getCount() == 0) continue;
            const int64_t x0 = int64_t(dx) + run->getX();
            // Clips the run to the target's width. With x0 = -2, 10 pixels and w = 5, from is 2
            // and to is 7, which fills columns 0 to 4.
            const int64_t from = std::max<int64_t>(0, -x0), to = std::min<int64_t>(run->getCount(), w - x0);
            if (to <= from) continue;
            // Replaces the target pixels without blending, even where the stored ones are partly
            // transparent.
            std::memcpy(pixels + (size_t(y) * row + size_t(x0 + from)) * 4, run->getPixels() + from,
                        size_t(to - from) * 4);
        }
    }
    painted_ = true;
}
