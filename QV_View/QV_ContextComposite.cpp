// Compositing one drawing context's pixels into another's.
#include "QV_View/QV_ContextComposite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "QV_View/QV_BlendPixel.h"
#include "QV_View/QV_Context.h"

namespace QV_Composite {

// Picks the sampler from the size difference and the blend mode. The destination must have a
// positive size, because the ratios divide by it; compositeInto returns early otherwise.
Path choosePath(int sourceWidth, int sourceHeight, const QV_Rect& d, int mode) {
    const bool nearSize = std::fabs(d.w - float(sourceWidth)) <= 0.2f && std::fabs(d.h - float(sourceHeight)) <= 0.2f;
    if (!nearSize) return Path::Bilinear;
    // The ratio test is stricter than the 0.2 pixel test for small images. A 10 pixel source on a
    // width of 10.15 gives 0.985 and goes to Nearest, while 100 on 100.15 gives 0.9985 and may be
    // copied. Other blend modes must not take the copy path, since straightCopy knows only the
    // normal blend.
    const float sx = float(sourceWidth) / d.w, sy = float(sourceHeight) / d.h;
    if (std::fabs(sx - 1.0f) < 0.01f && std::fabs(sy - 1.0f) < 0.01f && mode == QV_Blend::kNormal)
        return Path::StraightCopy;
    return Path::Nearest;
}

}  // namespace QV_Composite

namespace compositing {

// Target pixels, with right and bottom exclusive.
struct PixelBox {
    int left, top, right, bottom;
};

struct SourceImage {
    const uint8_t* pixels;
    int width, height, rowLength;
    // Pixels outside the image read as transparent black.
    const uint8_t* at(int x, int y) const {
        static constexpr uint8_t kTransparent[4] = {0, 0, 0, 0};
        // The samplers rely on this check, as rounding or the x0 + 1 neighbour can step one pixel
        // past the image.
        if (x < 0 || y < 0 || x >= width || y >= height) return kTransparent;
        return pixels + (size_t(y) * size_t(rowLength) + size_t(x)) * 4;
    }
};

// Blends one source pixel onto one target pixel with the source alpha, without scaling. The box is
// first cut to the image's extent, so the row pointers can advance without a bounds check. With
// dx0 = 5, a width of 10 and a box from 0 to 12, it writes columns 5 to 11 from source columns 0
// to 6.
void straightCopy(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0) {
    const int left = std::max(box.left, dx0), right = std::min(box.right, dx0 + src.width);
    const int top = std::max(box.top, dy0), bottom = std::min(box.bottom, dy0 + src.height);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* s = src.at(left - dx0, y - dy0);
        uint8_t* d = dst + (size_t(y) * size_t(dstRow) + size_t(left)) * 4;
        const int n = right - left;
        for (int i = 0; i < n; ++i, s += 4, d += 4) {
            const uint32_t sa = s[3];
            for (int k = 0; k < 4; ++k) d[k] = QV_Blend::normalByte(d[k], s[k], sa);
        }
    }
}

void nearest(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0, float sx,
             float sy, int mode) {
    for (int y = box.top; y < box.bottom; ++y) {
        const int row = int(float(y - dy0) * sy + 0.5f);
        // The half makes the truncation below round to the nearest column. At sx = 1 the values
        // run 0.5, 1.5, 2.5 and select columns 0, 1, 2.
        float column = float(box.left - dx0) * sx + 0.5f;
        uint8_t* d = dst + (size_t(y) * size_t(dstRow) + size_t(box.left)) * 4;
        for (int x = box.left; x < box.right; ++x, d += 4, column += sx)
            QV_Blend::blendPixel(d, src.at(int(column), row), mode);
    }
}

void bilinear(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0, float sx,
              float sy, int mode) {
    for (int y = box.top; y < box.bottom; ++y) {
        const float fy0 = float(y - dy0) * sy;
        const int y0 = int(fy0);
        const int fy = int((fy0 - float(y0)) * 255.0f);
        uint8_t* d = dst + (size_t(y) * size_t(dstRow) + size_t(box.left)) * 4;
        for (int x = box.left; x < box.right; ++x, d += 4) {
            const float fx0 = float(x - dx0) * sx;
            const int x0 = int(fx0);
            const int fx = int((fx0 - float(x0)) * 255.0f);
            // The four weights add up to at most 254, which keeps the rounded sum below within a
            // byte. For a 2 pixel source drawn 4 wide, offset 1 lands at 0.5, so fx is 127 and the
            // upper weights at fy = 0 are 127 and 126.
            const int w[4] = {((255 - fx) * (255 - fy)) >> 8, (fx * (255 - fy)) >> 8, ((255 - fx) * fy) >> 8,
                              (fx * fy) >> 8};
            // At the last column or row the missing neighbours are transparent, so the image's
            // edge fades out there.
            const uint8_t* p[4] = {src.at(x0, y0), src.at(x0 + 1, y0), src.at(x0, y0 + 1), src.at(x0 + 1, y0 + 1)};
            uint8_t sample[4];
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int i = 0; i < 4; ++i) sum += (w[i] * p[i][k] + 127) >> 8;
                sample[k] = uint8_t(sum);
            }
            QV_Blend::blendPixel(d, sample, mode);
        }
    }
}

}  // namespace compositing

void QV_Context::drawInto(QV_Context* target, const QV_Rect* destination, int blendMode) {
    if (!target) return;
    // Mode 0 stands for the target's current blend mode.
    if (blendMode == 0) blendMode = target->getBlendMode();
    if (getPixels() && target->getPixels()) compositeInto(target, destination, blendMode);
}

void QV_Context::compositeInto(QV_Context* target, const QV_Rect* rect, int mode) {
    if (!target || !rect) return;
    uint8_t* dst = target->getPixels();
    const uint8_t* pixels = getPixels();
    if (!dst || !pixels) return;
    if (mode == 0) mode = target->getBlendMode();
    // Only the target's origin is added to the rectangle, while the clip below is multiplied by
    // the target's scale.
    const QV_Rect d{rect->x + target->origin_.x, rect->y + target->origin_.y, rect->w, rect->h};
    // Written as a negated comparison so that a NaN size is refused too; the divisions below need
    // a positive size.
    if (!(d.w > 0.0f) || !(d.h > 0.0f)) return;

    const QV_Rect clip = *target->getClipRect();
    const float scale = target->getScale();
    compositing::PixelBox box{};
    // Floor and ceil widen the box to every pixel touched: x = 10.4 with width 5 covers columns 10
    // to 15, so right is 16.
    box.left = int(std::floor(std::max(clip.x * scale, d.x)));
    box.top = int(std::floor(std::max(clip.y * scale, d.y)));
    box.right = int(std::ceil(std::min((clip.x + clip.w) * scale, d.x + d.w)));
    box.bottom = int(std::ceil(std::min((clip.y + clip.h) * scale, d.y + d.h)));
    // Only pixels that exist in the target are written.
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, target->getPixelWidth());
    box.bottom = std::min(box.bottom, target->getPixelHeight());
    if (box.right <= box.left || box.bottom <= box.top) return;

    const compositing::SourceImage src{pixels, getPixelWidth(), getPixelHeight(), getPixelRowLength()};
    const float sx = float(src.width) / d.w, sy = float(src.height) / d.h;
    // The box starts at or after both dx0 and 0, so the samplers' offsets are never negative and
    // their int conversions round down.
    const int dx0 = int(d.x), dy0 = int(d.y);
    const int dstRow = target->getPixelRowLength();
    switch (QV_Composite::choosePath(src.width, src.height, d, mode)) {
        case QV_Composite::Path::StraightCopy: compositing::straightCopy(src, dst, dstRow, box, dx0, dy0); break;
        case QV_Composite::Path::Nearest: compositing::nearest(src, dst, dstRow, box, dx0, dy0, sx, sy, mode); break;
        case QV_Composite::Path::Bilinear: compositing::bilinear(src, dst, dstRow, box, dx0, dy0, sx, sy, mode); break;
    }
}
