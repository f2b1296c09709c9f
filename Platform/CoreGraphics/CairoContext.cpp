/*
 * Draws paths, gradients, images and glyphs through a cairo context whose matrix is flipped once
 * at construction. Colours, alpha, shadow and the clip's bookkeeping live in state_, while the
 * matrix, line settings, operator and real clip live in cairo, so both are saved and restored
 * together. Painting goes through withShadow, which first runs the same drawing into a blurred
 * mask when a shadow is on. The current path is cairo's own; pathIsStroke_ beside it says that the
 * path stands for its stroked outline. Direct writes to the surface's memory go between
 * beginPixelAccess and endPixelAccess.
 */
#include "Platform/CoreGraphics/CairoContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Platform/CoreText/Line.h"

namespace Platform::CoreGraphics {

namespace {

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::Normal: break;
    }
    // Normal, and a value outside the enumeration, leave the switch and get plain compositing.
    return CAIRO_OPERATOR_OVER;
}

// Three box passes per direction over the alpha bytes approximate a Gaussian of the shadow's blur.
void blurAlpha(cairo_surface_t* surface, double blur) {
    // A blur of 6 gives radius 2, so each box averages 5 pixels; the radius is never below 1.
    const int radius = std::max(1, int(std::lround(blur / 3.0)));
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The alpha goes into a packed copy without row padding, so a column can be walked in steps of
    // w. The line buffer holds one row or one column, hence the larger of the two sizes.
    std::vector<uint8_t> alpha(size_t(w) * size_t(h)), line(size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = uint8_t(reinterpret_cast<uint32_t*>(data + y * stride)[x] >> 24);
    // Slides a window along a row (step 1) or a column (step w), reading from the copy in line
    // because first is overwritten on the way. Pixels beyond the ends count as 0. With radius 2 a
    // lone 255 becomes (255 + 2) / 5 = 51 in each pixel whose window covers it; adding span / 2
    // rounds to nearest.
    const auto pass = [&](uint8_t* first, int count, int step) {
        for (int i = 0; i < count; ++i) line[size_t(i)] = first[ptrdiff_t(i) * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < count) ? line[size_t(i)] : 0;
        const int span = 2 * radius + 1;
        for (int i = 0; i < count; ++i) {
            first[ptrdiff_t(i) * step] = uint8_t((sum + span / 2) / span);
            // Prepares the sum for i + 1: with radius 2 at i = 4, pixel 2 leaves the window and
            // pixel 7 enters.
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < count) sum += line[size_t(in)];
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) pass(&alpha[size_t(y) * size_t(w)], w, 1);
        for (int x = 0; x < w; ++x) pass(&alpha[size_t(x)], h, w);
    }
    // Only alpha is written back, with the colour bits zero, because the result serves as a mask
    // and cairo takes just the alpha of a mask.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = uint32_t(alpha[size_t(y) * size_t(w) + size_t(x)])
                                                                 << 24;
    cairo_surface_mark_dirty(surface);
}

}  // namespace

std::unique_ptr<CairoContext> CairoContext::createOffscreen(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through a surface in an error state, not through null, so the status
    // has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto context = createForSurface(surface, width, height);
    // The context holds its own reference by now, so this drops the one from creation and leaves
    // the context as owner.
    cairo_surface_destroy(surface);
    return context;
}

std::unique_ptr<CairoContext> CairoContext::createForSurface(cairo_surface_t* surface, int width, int height) {
    if (!surface || width < 1 || height < 1 || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::unique_ptr<CairoContext>(new CairoContext(surface, width, height));
}

CairoContext::CairoContext(cairo_surface_t* surface, int width, int height)
    : surface_(cairo_surface_reference(surface)), cr_(cairo_create(surface)), width_(width), height_(height) {
    // On a surface 100 high, y = 10 becomes -10 by the scale and then 90 by the translation. Cairo
    // applies the transformation added last to a point first, so the translation has to be added
    // before the scale.
    cairo_translate(cr_, 0, height);
    cairo_scale(cr_, 1, -1);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

CairoContext::~CairoContext() {
    cairo_destroy(cr_);
    for (auto& entry : images_) cairo_surface_destroy(entry.second.surface);
    cairo_surface_destroy(surface_);
}

std::vector<uint8_t> CairoContext::rgbaPixels() {
    std::vector<uint8_t> out(size_t(width_) * size_t(height_) * 4);
    // A surface that is not an image has no pixels to read here; the result keeps its full size
    // and stays zero.
    if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // An ARGB32 pixel is one native-endian word with alpha in the top byte, so shifting
            // picks the channels whatever the byte order. The colours stay premultiplied.
            const uint32_t argb = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            uint8_t* p = &out[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            p[0] = uint8_t(argb >> 16);
            p[1] = uint8_t(argb >> 8);
            p[2] = uint8_t(argb);
            p[3] = uint8_t(argb >> 24);
        }
    return out;
}

void CairoContext::saveGState() {
    // This stack and cairo's own must keep the same depth, so they are pushed and popped in pairs.
    // The path and pathIsStroke_ are in neither and are not brought back by a restore.
    saved_.push_back(state_);
    cairo_save(cr_);
}

void CairoContext::restoreGState() {
    // A restore without a save would put the cairo context into a lasting error state, so a
    // surplus call ends here.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
}

void CairoContext::translateCTM(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void CairoContext::rotateCTM(double radians) { cairo_rotate(cr_, radians); }

// Clips in cairo and, while the matrix neither turns nor shears, narrows clipBox to match, which
// beginPixelAccess reads later.
void CairoContext::clipToRect(const Rect& r) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0.0 || m.yx != 0.0) {
        // The flag stays set until restoreGState brings back a state saved without it; later
        // upright clips do not clear it.
        state_.clipNotABox = true;
    } else {
        double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
        cairo_surface_get_device_scale(surface_, &scaleX, &scaleY);
        cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
        double xs[2] = {offsetX + scaleX * (m.xx * r.origin.x + m.x0),
                        offsetX + scaleX * (m.xx * (r.origin.x + r.size.width) + m.x0)};
        double ys[2] = {offsetY + scaleY * (m.yy * r.origin.y + m.y0),
                        offsetY + scaleY * (m.yy * (r.origin.y + r.size.height) + m.y0)};
        // The flipped y axis reverses the order: on an unscaled surface 100 high, y from 10 to 30
        // gives 90 and 70, swapped to 70 and 90.
        if (xs[1] < xs[0]) std::swap(xs[0], xs[1]);
        if (ys[1] < ys[0]) std::swap(ys[0], ys[1]);
        double* box = state_.clipBox;
        box[0] = std::max(box[0], xs[0]);
        box[1] = std::max(box[1], ys[0]);
        box[2] = std::min(box[2], xs[1]);
        box[3] = std::min(box[3], ys[1]);
    }
    // cairo_clip consumes the current path, so the caller's path is set aside and put back. The
    // matrix does not change in between, so it returns to the same place.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

void CairoContext::setBlendMode(BlendMode mode) { cairo_set_operator(cr_, operatorFor(mode)); }
void CairoContext::setLineWidth(double width) { cairo_set_line_width(cr_, width); }

void CairoContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void CairoContext::setMiterLimit(double limit) { cairo_set_miter_limit(cr_, limit); }

void CairoContext::setShadow(Size offset, double blur, const Color& color) {
    // The shadow stays on until restoreGState brings back a state saved without one. Offset and
    // blur are later applied without the current matrix, so they do not scale or turn with the
    // drawing.
    state_.shadow = true;
    state_.shadowOffset = offset;
    state_.shadowBlur = blur;
    state_.shadowColor = color;
}

void CairoContext::beginPath() {
    cairo_new_path(cr_);
    pathIsStroke_ = false;
}
void CairoContext::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
void CairoContext::addLineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }
void CairoContext::addCurveTo(Point c1, Point c2, Point end) {
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void CairoContext::addArc(Point c, double radius, double start, double end, bool clockwise) {
    // With y up, cairo's increasing angles run counter-clockwise.
    if (clockwise) cairo_arc_negative(cr_, c.x, c.y, radius, start, end);
    else cairo_arc(cr_, c.x, c.y, radius, start, end);
}

void CairoContext::closeSubpath() { cairo_close_path(cr_); }

Rect CairoContext::getPathBoundingBox() {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Stroke extents depend on the line width, join and miter limit, so these must be set before
    // an outline is measured. Path extents ignore them.
    if (pathIsStroke_) cairo_stroke_extents(cr_, &x1, &y1, &x2, &y2);
    else cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
    return {{x1, y1}, {x2 - x1, y2 - y1}};
}

void CairoContext::clip() {
    if (pathIsStroke_) {
        // The path is copied in user space and replayed by drawLinearGradient, so the matrix and
        // line width in force at that time shape the stroke. Saved states share the copy, and its
        // last holder frees it.
        state_.strokeClip = std::shared_ptr<cairo_path_t>(cairo_copy_path(cr_), cairo_path_destroy);
        cairo_new_path(cr_);
    } else {
        cairo_clip(cr_);
        // The path's shape is not examined, so even a rectangular one rules out pixel access until
        // the state is restored.
        state_.clipNotABox = true;
    }
    pathIsStroke_ = false;
}

// With a shadow on, draw runs twice, on the mask's context and then on cr_, so it must set its own
// source and give the same result both times. What it paints first counts only by its alpha: a
// half transparent fill casts a half strength shadow.
template <typename Draw>
void CairoContext::withShadow(Draw&& draw) {
    if (!state_.shadow) {
        draw(cr_);
        return;
    }
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* shadowContext = cairo_create(shadow);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // A new cairo context starts from defaults; without the same matrix and stroke settings the
    // mask's shape would differ from the drawing.
    cairo_set_matrix(shadowContext, &matrix);
    cairo_set_line_width(shadowContext, cairo_get_line_width(cr_));
    cairo_set_line_join(shadowContext, cairo_get_line_join(cr_));
    cairo_set_miter_limit(shadowContext, cairo_get_miter_limit(cr_));
    cairo_set_fill_rule(shadowContext, CAIRO_FILL_RULE_WINDING);
    cairo_append_path(shadowContext, path);
    draw(shadowContext);
    cairo_destroy(shadowContext);
    blurAlpha(shadow, state_.shadowBlur);

    cairo_save(cr_);
    // The mask was drawn through the flipped matrix already, so its rows match the surface's.
    // Laying it down through that matrix again would turn it upside down.
    cairo_identity_matrix(cr_);
    const Color& c = state_.shadowColor;
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    // The offset is y up; the surface's rows run down.
    cairo_mask_surface(cr_, shadow, state_.shadowOffset.width, -state_.shadowOffset.height);
    cairo_restore(cr_);
    cairo_surface_destroy(shadow);

    // The path is put back for the real drawing, which consumes it as the first run consumed the
    // mask context's copy.
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
    draw(cr_);
}

void CairoContext::fillPath() {
    const Color c = state_.fill;
    const double alpha = state_.alpha;
    const bool stroke = pathIsStroke_;
    withShadow([&](cairo_t* cr) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        // After replacePathWithStrokedPath the outline is painted by stroking the path, in the
        // fill colour rather than the stroke colour.
        if (stroke) cairo_stroke(cr);
        else cairo_fill(cr);
    });
    // Cairo's fill and stroke leave the path empty, so the mark on it is cleared too and the next
    // path starts as a plain one.
    pathIsStroke_ = false;
}

void CairoContext::strokePath() {
    const Color c = state_.stroke;
    const double alpha = state_.alpha;
    withShadow([&](cairo_t* cr) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        cairo_stroke(cr);
    });
    pathIsStroke_ = false;
}

void CairoContext::setKeptArea(const Rect* area) {
    hasKeptArea_ = area != nullptr;
    // The area is copied, so the caller's rectangle need not outlive the call.
    if (area) keptArea_ = *area;
}

bool CairoContext::cutToKeptArea(Rect& r) const {
    if (!hasKeptArea_ || state_.shadow) return true;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // A shadow is blurred from the whole shape, and a turned rectangle is no longer one on the surface.
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx == 0.0 || m.yy == 0.0) return true;
    // Takes the kept area back to user space by undoing scale and translation. With the plain flip
    // on a surface 100 high, rows 20 to 50 become (20 - 100) / -1 = 80 and (50 - 100) / -1 = 50,
    // hence the swap that follows.
    double ax0 = (keptArea_.origin.x - m.x0) / m.xx, ax1 = (keptArea_.origin.x + keptArea_.size.width - m.x0) / m.xx;
    double ay0 = (keptArea_.origin.y - m.y0) / m.yy, ay1 = (keptArea_.origin.y + keptArea_.size.height - m.y0) / m.yy;
    if (ax1 < ax0) std::swap(ax0, ax1);
    if (ay1 < ay0) std::swap(ay0, ay1);
    double x0 = r.origin.x, x1 = r.origin.x + r.size.width, y0 = r.origin.y, y1 = r.origin.y + r.size.height;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    x0 = std::max(x0, ax0);
    x1 = std::min(x1, ax1);
    y0 = std::max(y0, ay0);
    y1 = std::min(y1, ay1);
    // Written as negated comparisons so that a rectangle containing NaN is dropped along with an
    // empty overlap.
    if (!(x1 > x0) || !(y1 > y0)) return false;
    r = {{x0, y0}, {x1 - x0, y1 - y0}};
    return true;
}

void CairoContext::fillRect(const Rect& rect) {
    Rect r = rect;
    if (!cutToKeptArea(r)) return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
    // Cleared before fillPath, which would otherwise stroke the rectangle's outline if an earlier
    // path had been marked.
    pathIsStroke_ = false;
    fillPath();
}

void CairoContext::drawLinearGradient(const Gradient& g, Point start, Point end, bool extendAfter) {
    if (g.count < 1) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (int i = 0; i < g.count; ++i) {
        const Gradient::Stop& stop = g.stops[size_t(i)];
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a * state_.alpha);
    }
    // Pad carries the first and last colours past both ends of the line; none leaves the area
    // beyond them unpainted.
    cairo_pattern_set_extend(pattern, extendAfter ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    const std::shared_ptr<cairo_path_t> strokeClip = state_.strokeClip;
    cairo_new_path(cr_);
    // With a stroke clip, the gradient is painted by stroking the saved path; otherwise it covers
    // the whole clip. Either way the path under construction is discarded.
    if (strokeClip) cairo_append_path(cr_, strokeClip.get());
    withShadow([&](cairo_t* cr) {
        cairo_set_source(cr, pattern);
        if (strokeClip) cairo_stroke(cr);
        else cairo_paint(cr);
    });
    // Freed only here because the drawing above uses the pattern in each of its runs.
    cairo_pattern_destroy(pattern);
}

cairo_surface_t* CairoContext::imageSurface(const ImageRef& image) {
    // Dead entries go before the lookup because the key is a bare address: a new image allocated
    // where an old one lay would otherwise be drawn with the old one's pixels.
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.image.expired()) {
            cairo_surface_destroy(it->second.surface);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
    auto found = images_.find(image.get());
    // The map owns the surface, so callers must not destroy it.
    if (found != images_.end()) return found->second.surface;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool opaque = image->alphaInfo == AlphaInfo::NoneSkipLast;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const uint8_t* p = &image->pixels[(size_t(y) * size_t(image->width) + size_t(x)) * 4];
            // The fourth byte of a NoneSkipLast image is ignored and the pixel made opaque. Bytes
            // 10 20 30 with alpha FF, in hexadecimal, pack to FF102030. Colours are not multiplied
            // by alpha here, so they have to arrive premultiplied, as ARGB32 expects.
            const uint32_t a = opaque ? 255u : p[3];
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(surface);
    // Stored only once the copy is complete, so a failed creation is tried again at the next draw.
    // The weak reference lets the image die while its copy is cached.
    images_[image.get()] = {image, surface};
    return surface;
}

void CairoContext::drawImage(const Rect& r, const ImageRef& image) {
    // The negated comparisons reject NaN sizes as well as zero and negative ones.
    if (!image || image->width < 1 || image->height < 1 || !(r.size.width > 0) || !(r.size.height > 0)) return;
    cairo_surface_t* surface = imageSurface(image);
    if (!surface) return;
    const double alpha = state_.alpha;
    withShadow([&](cairo_t* cr) {
        cairo_save(cr);
        // Moves to the rectangle's top edge and scales y downwards, so that the image's first row
        // lands on top. An image 100 high in a rectangle 50 high gets a y scale of -0.5, and its
        // bottom edge falls on r.origin.y.
        cairo_translate(cr, r.origin.x, r.origin.y + r.size.height);
        cairo_scale(cr, r.size.width / image->width, -r.size.height / image->height);
        cairo_set_source_surface(cr, surface, 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface has just made, so it
        // must be set after that call.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    });
}

void CairoContext::showLine(const CoreText::Line& line, Point position) {
    const CoreText::FontRef& font = line.font().font;
    cairo_font_face_t* face = font ? font->cairoFace() : nullptr;
    if (!face || line.glyphs().empty()) return;
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(line.glyphs().size());
    // Glyph x positions come from the line and y is 0, which puts them all on the baseline through
    // position.
    for (const CoreText::Line::Glyph& glyph : line.glyphs()) glyphs.push_back({glyph.index, glyph.x, 0.0});
    // Text takes its colour from the line, not from the state's fill colour; only the state's
    // alpha applies.
    const Color c = line.color();
    const double alpha = state_.alpha;
    const bool antialias = state_.antialias;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // The face's lock is held through both runs of the drawing, since the font that owns the face
    // may be used elsewhere too.
    std::lock_guard<std::mutex> guard(font->faceLock());
    withShadow([&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, position.x, position.y);
        // Undoes the flip for the glyphs, which cairo draws with y down; without it the text would
        // be mirrored top to bottom.
        cairo_scale(cr, 1, -1);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, line.font().pixelSize);
        cairo_set_font_options(cr, options);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        cairo_restore(cr);
    });
    cairo_font_options_destroy(options);
}

// Offers the surface's memory for direct drawing, but only where plain compositing under an
// upright, evenly scaled matrix applies. On false the caller has to draw through the other methods
// and must not use the pixel fields.
bool CairoContext::beginPixelAccess(PixelAccess& access) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    (void)access;
    return false;
#else
    if (state_.shadow || cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER) return false;
    if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(surface_, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    const double scale = scaleX * m.xx;
    // Accepts only equal scales with y flipped: a device scale of 2 with matrix scales 1 and -1
    // gives 2 and -2, which passes. The first test is negated so that NaN fails.
    if (m.xy != 0.0 || m.yx != 0.0 || !(scale > 0.0) || scaleY * m.yy != -scale) return false;
    // These three are filled in before the clip is tested, so they are set even when the clip
    // alone makes the call return false.
    access.scale = scale;
    access.originX = offsetX + scaleX * m.x0;
    access.originY = offsetY + scaleY * m.y0;
    if (state_.clipNotABox) return false;
    // The pixels whose centres lie inside the clip: the clip's own when it lies on whole pixels, as the editor's
    // do; a clip between pixels is cut hard here where cairo would shade its edge.
    const int pixelWidth = cairo_image_surface_get_width(surface_);
    const int pixelHeight = cairo_image_surface_get_height(surface_);
    // Gives the first pixel whose centre is at or after the edge: 2.5 gives 2, 2.6 gives 3.
    // Clamping comes before the conversion because the initial box of 1e30 would not fit an int.
    const auto firstCentre = [](double edge, int limit) {
        return int(std::clamp(std::ceil(edge - 0.5), 0.0, double(limit)));
    };
    access.x0 = firstCentre(state_.clipBox[0], pixelWidth);
    access.y0 = firstCentre(state_.clipBox[1], pixelHeight);
    // The far bounds are exclusive: a right edge of 5 gives 5, so pixel 4 is the last. An empty
    // clip gives x1 equal to x0, never less.
    access.x1 = std::max(access.x0, firstCentre(state_.clipBox[2], pixelWidth));
    access.y1 = std::max(access.y0, firstCentre(state_.clipBox[3], pixelHeight));
    // Cairo must finish any pending drawing before the memory is touched directly.
    cairo_surface_flush(surface_);
    access.pixels = cairo_image_surface_get_data(surface_);
    access.rowBytes = cairo_image_surface_get_stride(surface_);
    access.strokeColor = state_.stroke;
    access.strokeColor.a *= state_.alpha;
    return access.pixels != nullptr;
#endif
}

// Tells cairo that the memory changed behind its back. Call it after the direct writes and before
// the next cairo drawing, or cairo may go on using stale contents.
void CairoContext::endPixelAccess() { cairo_surface_mark_dirty(surface_); }

}  // namespace Platform::CoreGraphics
