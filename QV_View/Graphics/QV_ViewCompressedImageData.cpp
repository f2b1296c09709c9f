#include "QV_View/Graphics/QV_ViewCompressedImageData.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compressedImage {
namespace {

// The first column from x on whose alpha is not 0, or w. Cable images are mostly transparent: the gaps are
// skipped four pixels at a time.
int nextVisible(const uint8_t* line, int x, int w) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + size_t(x) * 4));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(four, zero)) & 0x8888) != 0x8888) break;
    }
#endif
    while (x < w && line[size_t(x) * 4 + 3] == 0) ++x;
    return x;
}

}  // namespace
}  // namespace compressedImage

QV_ViewPixelRun::QV_ViewPixelRun(int32_t x, int32_t y, const uint32_t* pixels, uint16_t count) : x_(x), y_(y) {
    if (count == 0) {
        QV_STD::printMessage("error: QV_ViewPixelRun::QV_ViewPixelRun -> dataLengthInPixels == 0");
        return;
    }
    pixels_ = static_cast<uint32_t*>(QV_ALLOCATE(size_t(count) * sizeof(uint32_t)));
    if (!pixels_) return;
    std::memcpy(pixels_, pixels, size_t(count) * sizeof(uint32_t));
    count_ = count;
}

QV_ViewPixelRun::~QV_ViewPixelRun() {
    if (pixels_) QV_FREE(pixels_);
}

QV_ViewCompressedImageData::~QV_ViewCompressedImageData() { clear(); }

void QV_ViewCompressedImageData::clear() {
    // Newest first: the tracked allocator looks a freed block up from its latest allocation backwards, so freeing
    // in allocation order would walk its whole table for every run.
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) delete *run;
    runs_.clear();
    compressed_ = false;
    painted_ = false;
}

void QV_ViewCompressedImageData::compress(const QV_Context* source) {
    // The context's getters are not const; reading them changes nothing.
    auto* context = const_cast<QV_Context*>(source);
    const uint8_t* pixels = context ? context->getPixels() : nullptr;
    const int w = pixels ? context->getPixelWidth() : 0, h = pixels ? context->getPixelHeight() : 0;
    const size_t row = pixels ? size_t(context->getPixelRowLength()) : 0;
    constexpr int kLongestRun = std::numeric_limits<uint16_t>::max();
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = pixels + size_t(y) * row * 4;
        int x = 0;
        while (x < w) {
            x = compressedImage::nextVisible(line, x, w);
            if (x == w) break;
            const int first = x;
            // A run holds at most 65,535 pixels: a longer visible stretch continues in the next run.
            while (x < w && x - first < kLongestRun && line[size_t(x) * 4 + 3] != 0) ++x;
            const uint32_t* words = reinterpret_cast<const uint32_t*>(line + size_t(first) * 4);
            runs_.push_back(new QV_ViewPixelRun(first, y, words, uint16_t(x - first)));
        }
    }
    compressed_ = true;
}

void QV_ViewCompressedImageData::paint(QV_Context* target, int dx, int dy) {
    uint8_t* pixels = target ? target->getPixels() : nullptr;
    if (pixels) {
        const int64_t w = target->getPixelWidth(), h = target->getPixelHeight();
        const size_t row = size_t(target->getPixelRowLength());
        for (const QV_ViewPixelRun* run : runs_) {
            const int64_t y = int64_t(dy) + run->getY();
            if (y < 0 || y >= h || run->getCount() == 0) continue;
            const int64_t x0 = int64_t(dx) + run->getX();
            const int64_t from = std::max<int64_t>(0, -x0), to = std::min<int64_t>(run->getCount(), w - x0);
            if (to <= from) continue;
            std::memcpy(pixels + (size_t(y) * row + size_t(x0 + from)) * 4, run->getPixels() + from,
                        size_t(to - from) * 4);
        }
    }
    painted_ = true;
}
