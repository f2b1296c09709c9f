/*
 * Composites glyph coverage and scaled images into a borrowed RGBA buffer. Both drawing calls map
 * user coordinates through the current transformation to device points with y up, take the clip
 * from clipBox as whole rows and columns counted from the top, and blend the remaining pixels one
 * by one. Source pixels are premultiplied before they are blended, by source-over or by the
 * function given at creation. Transformation, clip, alpha and blend mode sit in one state value
 * that is saved and restored as a whole.
 */
#include "Platform/CoreGraphics/RGBAContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/CoreText/Line.h"

namespace Platform::CoreGraphics {

namespace {

// Rounds to nearest, so 0.5 gives 128; the clamp keeps the cast from wrapping.
uint8_t toByte(double unit) { return uint8_t(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0)); }

// The premultiplied source pixel of one text colour at every glyph coverage. Text comes in few colours, so each
// thread keeps the last colour's table instead of scaling four channels at every covered pixel.
struct CoverageColours {
    uint32_t colour = 0;
    // Tells a table built for colour 0 from one never built, as both hold 0 in colour.
    bool filled = false;
    uint8_t source[256][4];
};

const CoverageColours& coverageColours(uint32_t red, uint32_t green, uint32_t blue, uint32_t opacity) {
    thread_local CoverageColours table;
    const uint32_t colour = (red << 24) | (green << 16) | (blue << 8) | opacity;
    // Callers share the thread's one table: a later call with another colour rewrites what an
    // earlier reference sees.
    if (table.filled && table.colour == colour) return table;
    for (uint32_t k = 0; k < 256; ++k) {
        table.source[k][0] = uint8_t((red * k + 127) / 255);
        table.source[k][1] = uint8_t((green * k + 127) / 255);
        table.source[k][2] = uint8_t((blue * k + 127) / 255);
        table.source[k][3] = uint8_t((opacity * k + 127) / 255);
    }
    table.colour = colour;
    table.filled = true;
    return table;
}

}  // namespace

// The context keeps the bare pointer, so the buffer must outlive it and hold width * height * 4
// bytes without row padding.
std::unique_ptr<RGBAContext> RGBAContext::create(uint8_t* pixels, int width, int height, BlendFunction blend) {
    if (!pixels || width < 1 || height < 1) return nullptr;
    return std::unique_ptr<RGBAContext>(new RGBAContext(pixels, width, height, blend));
}

void RGBAContext::saveGState() { saved_.push_back(state_); }

void RGBAContext::restoreGState() {
    // A restore without a matching save leaves the state as it is.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

// All four corners are needed because a rotation can make any of them the extreme one.
void RGBAContext::deviceBounds(const Rect& rect, double& left, double& bottom, double& right, double& top) const {
    const Point corners[4] = {state_.ctm.apply(rect.origin),
                              state_.ctm.apply({rect.origin.x + rect.size.width, rect.origin.y}),
                              state_.ctm.apply({rect.origin.x, rect.origin.y + rect.size.height}),
                              state_.ctm.apply({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height})};
    left = right = corners[0].x;
    bottom = top = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
}

void RGBAContext::clipToRect(const Rect& rect) {
    double left, bottom, right, top;
    deviceBounds(rect, left, bottom, right, top);
    // Each clip can only narrow the last one. The limits are device coordinates, so later
    // transformations do not move them.
    state_.clipLeft = std::max(state_.clipLeft, left);
    state_.clipRight = std::min(state_.clipRight, right);
    state_.clipBottom = std::max(state_.clipBottom, bottom);
    state_.clipTop = std::min(state_.clipTop, top);
}

void RGBAContext::clipBox(int& left, int& top, int& right, int& bottom) const {
    // A pixel column x has its centre at x + 0.5; a row r at height - r - 0.5.
    left = int(std::max(0.0, std::ceil(std::max(-1e9, state_.clipLeft) - 0.5)));
    // The right limit is exclusive: a clip ending at 20.5 gives 20, leaving out column 20, whose
    // centre lies exactly on the edge. A clip starting at 20.5 includes that column, so adjoining
    // clips never share a pixel.
    right = int(std::min(double(width_), std::ceil(std::min(1e9, state_.clipRight) - 0.5)));
    top = int(std::max(0.0, std::ceil(double(height_) - std::min(1e9, state_.clipTop) - 0.5)));
    bottom = int(std::min(double(height_), std::ceil(double(height_) - std::max(-1e9, state_.clipBottom) - 0.5)));
}

void RGBAContext::put(uint8_t* d, const uint8_t* s) const {
    if (state_.blend != BlendMode::Normal && blend_) {
        blend_(d, s, state_.blend);
        return;
    }
    // With source alpha 100, a destination byte of 200 keeps (200 * 155 + 127) / 255 = 122 before
    // the source is added. The sum stays within 255 as long as no source channel exceeds its
    // alpha.
    const uint32_t keep = 255u - s[3];
    for (int i = 0; i < 4; ++i) d[i] = uint8_t((d[i] * keep + 127u) / 255u + s[i]);
}

void RGBAContext::showLine(const CoreText::Line& line, Point position) {
    const CoreText::FontRef& font = line.font().font;
    if (!font) return;
    int clipLeft, clipTop, clipRight, clipBottom;
    clipBox(clipLeft, clipTop, clipRight, clipBottom);
    if (clipLeft >= clipRight || clipTop >= clipBottom) return;
    // Only the line's start is transformed; glyph offsets are added to it as they are, in device
    // pixels.
    const Point pen = state_.ctm.apply(position);
    const Color& c = line.color();
    const double alpha = std::clamp(c.a * state_.alpha, 0.0, 1.0);
    // Colours are multiplied by alpha before rounding to bytes, so the table's entries come out
    // premultiplied.
    const CoverageColours& colours =
        coverageColours(toByte(c.r * alpha), toByte(c.g * alpha), toByte(c.b * alpha), toByte(alpha));
    const bool normal = state_.blend == BlendMode::Normal || !blend_;
    const long baseline = std::lround(pen.y);
    for (const CoreText::Line::Glyph& glyph : line.glyphs()) {
        const CoreText::GlyphBitmap& bitmap =
            font->renderGlyph(glyph.index, line.font().pixelSize, state_.antialias);
        const long x0 = std::lround(pen.x + glyph.x) + bitmap.left;
        // Turns y up into rows from the top: height 100, baseline 20 and bitmap top 12 put the
        // first row at 68.
        const long row0 = long(height_) - (baseline + bitmap.top);
        // The glyph's rows and columns inside the clip, so the pixel loop tests nothing but coverage.
        const long firstRow = std::max(0L, long(clipTop) - row0);
        const long endRow = std::min(long(bitmap.rows), long(clipBottom) - row0);
        // A glyph at column -3 with the clip at 0 starts from its own column 3. Wholly outside,
        // the end is not above the start and the loop does nothing.
        const long firstColumn = std::max(0L, long(clipLeft) - x0),
                   endColumn = std::min(long(bitmap.width), long(clipRight) - x0);
        for (long gy = firstRow; gy < endRow; ++gy) {
            uint8_t* destinationRow = pixels_ + size_t(row0 + gy) * size_t(width_) * 4;
            const uint8_t* coverage = bitmap.coverage.data() + size_t(gy) * size_t(bitmap.width);
            for (long gx = firstColumn; gx < endColumn; ++gx) {
                const uint8_t k = coverage[gx];
                if (k == 0) continue;
                uint8_t* d = destinationRow + size_t(x0 + gx) * 4;
                const uint8_t* s = colours.source[k];
                if (!normal) {
                    blend_(d, s, state_.blend);
                } else if (s[3] == 255) {
                    // Opaque: the blend keeps nothing of the destination.
                    std::memcpy(d, s, 4);
                } else {
                    // The same sum as in put; the two must stay alike for text and images to blend
                    // equally.
                    const uint32_t keep = 255u - s[3];
                    for (int i = 0; i < 4; ++i) d[i] = uint8_t((d[i] * keep + 127u) / 255u + s[i]);
                }
            }
        }
    }
}

void RGBAContext::drawImage(const Rect& rect, const ImageRef& image) {
    if (!image || image->width < 1 || image->height < 1 || !(rect.size.width > 0) || !(rect.size.height > 0)) return;
    Affine inverse;
    // Pixels are mapped back into the rectangle, which a transformation without an inverse does
    // not allow.
    if (!state_.ctm.inverse(inverse)) return;
    // The destination pixels the transformed rectangle covers, inside the clip.
    double left, bottom, right, top;
    deviceBounds(rect, left, bottom, right, top);
    int clipLeft, clipTop, clipRight, clipBottom;
    clipBox(clipLeft, clipTop, clipRight, clipBottom);
    // Rounded outwards, so this is only a candidate range; the test on u and v below decides for
    // each pixel.
    const int x0 = std::max(clipLeft, int(std::floor(left)));
    const int x1 = std::min(clipRight, int(std::ceil(right)));
    const int r0 = std::max(clipTop, int(std::floor(double(height_) - top)));
    const int r1 = std::min(clipBottom, int(std::ceil(double(height_) - bottom)));
    if (x0 >= x1 || r0 >= r1) return;

    const int w = image->width, h = image->height;
    const bool opaque = image->alphaInfo == AlphaInfo::NoneSkipLast;
    const uint32_t globalAlpha = toByte(state_.alpha);
    const double toImageX = double(w) / rect.size.width, toImageY = double(h) / rect.size.height;
    // Pixels whose centres fall inside the rectangle sample the picture, clamped at its edges.
    const auto texel = [&](int x, int y, int channel) -> uint32_t {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (opaque && channel == 3) return 255;
        return image->pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(channel)];
    };
    for (int row = r0; row < r1; ++row) {
        uint8_t* destinationRow = pixels_ + size_t(row) * size_t(width_) * 4;
        for (int x = x0; x < x1; ++x) {
            const Point user = inverse.apply({x + 0.5, double(height_) - row - 0.5});
            // Image coordinates: columns from the left edge, rows from the top edge (the rectangle's top is up).
            const double u = (user.x - rect.origin.x) * toImageX;
            // With a rectangle from y 10 to 30 and an image 20 rows high, a pixel centre at 29.5
            // gives v = 0.5, the middle of the top row.
            const double v = (rect.origin.y + rect.size.height - user.y) * toImageY;
            if (u < 0 || v < 0 || u >= w || v >= h) continue;
            // Texel centres lie at halves, so u = 0.5 reads column 0 alone. For u = 0.2, ix is
            // -0.3, and floor gives column -1 with fx 0.7; texel clamps -1 to 0, which repeats the
            // edge.
            const double ix = u - 0.5, iy = v - 0.5;
            const int sx = int(std::floor(ix)), sy = int(std::floor(iy));
            const double fx = ix - sx, fy = iy - sy;
            uint8_t source[4];
            for (int ch = 0; ch < 4; ++ch) {
                const double top2 = texel(sx, sy, ch) * (1 - fx) + texel(sx + 1, sy, ch) * fx;
                const double bottom2 = texel(sx, sy + 1, ch) * (1 - fx) + texel(sx + 1, sy + 1, ch) * fx;
                const double value = top2 * (1 - fy) + bottom2 * fy;
                // Global alpha scales all four channels, since the colours are premultiplied.
                source[ch] = uint8_t((uint32_t(std::lround(value)) * globalAlpha + 127) / 255);
            }
            if (source[3] == 0 && source[0] == 0 && source[1] == 0 && source[2] == 0) continue;
            put(destinationRow + size_t(x) * 4, source);
        }
    }
}

// Copies the buffer, so the image neither changes with later drawing nor depends on the owner's
// memory.
ImageRef RGBAContext::createImage() {
    auto image = std::make_shared<Image>();
    image->width = width_;
    image->height = height_;
    image->pixels.assign(pixels_, pixels_ + size_t(width_) * size_t(height_) * 4);
    return image;
}

}  // namespace Platform::CoreGraphics
