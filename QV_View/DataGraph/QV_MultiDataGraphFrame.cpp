// The multi data graph's pictures: the frame with its trails, the cached series lines, the background and the
// mask, and how draw puts them together.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_TRAIL_AVX2 1
#endif

#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/DataGraph/QV_View_MultiDataGraph.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"

namespace {

// Start and end amounts of the four smear passes of "glow", "fire" and "wind".
constexpr float kMultiGraphSmear[3][2][4] = {{{0.2f, 0.2f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.1f, 0.1f}},
                                             {{0.1f, 0.1f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.8f, 0.8f}},
                                             {{0.4f, 0.4f, 0.4f, 0.4f}, {0.4f, 0.4f, 0.4f, 0.4f}}};

// Scales one channel and cuts the result to a whole byte, clamping before the cast so that an
// overbright product cannot wrap: 200 at factor 1.5 is 300 and gives 255, 101 at factor 0.5 is
// 50.5 and gives 50.
uint8_t multiGraphTinted(uint8_t value, float factor, uint8_t limit) {
    return uint8_t(std::min(float(limit), std::min(255.0f, float(value) * factor)));
}

#if defined(QV_TRAIL_AVX2)
// Eight pixels at a time with the four-pixel steps' arithmetic in every lane, where the processor has the wide
// registers (asked once). Returns how many pixels it did; the caller finishes the rest.
__attribute__((target("avx2"))) int multiGraphTintAvx2(uint8_t* line, int w, const float (&tint)[4]) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (!avx2) return 0;
    // One factor per channel, repeated because each register holds two pixels.
    const __m256 factors = _mm256_setr_ps(tint[0], tint[1], tint[2], tint[3], tint[0], tint[1], tint[2], tint[3]);
    const __m256 most = _mm256_set1_ps(255.0f);
    // packs and packus work per 128-bit half: they leave pixels 0, 2, 4, 6 in the low half and 1, 3, 5, 7 in the
    // high one.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    // Stops before a group would run past the row. A row of 21 pixels returns 16 and leaves 5 to
    // the caller.
    for (; x + 8 <= w; x += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(line + size_t(x) * 4);
        __m256i tinted[4];
        for (int n = 0; n < 4; ++n) {
            // Two pixels, one to each half.
            const __m256i words = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + size_t(x) * 4 + size_t(n) * 8)));
            // The cap at 255 comes before the conversion, which drops the fraction just as the
            // byte cast in multiGraphTinted does. The packing below then has nothing left to
            // saturate, and the vector and table paths agree.
            tinted[n] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(words), factors), most));
        }
        // Picks the pixels alternately from the two halves, restoring the order 0 to 7 before they
        // go back to memory.
        const __m256i out = _mm256_permutevar8x32_epi32(
            _mm256_packus_epi16(_mm256_packs_epi32(tinted[0], tinted[1]), _mm256_packs_epi32(tinted[2], tinted[3])),
            order);
        // Each pixel's alpha over its four bytes caps the colour (and leaves the alpha as it is).
        __m256i alpha = _mm256_srli_epi32(out, 24);
        // Two doublings spread the alpha: 0x00000040 becomes 0x00004040 and then 0x40404040.
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 8));
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        _mm256_storeu_si256(at, _mm256_min_epu8(out, alpha));
    }
    return x;
}
#endif

}  // namespace

// Redraws the series into the cached offscreen only when the record calls for it, then composites
// that cache onto the target on each successful call. It works on the record_ that readRecord
// left, so renderFrame reads the record first. Without a target, a render data parameter or an
// offscreen it returns false and draws nothing.
bool QV_View_MultiDataGraph::renderLines(QV_Context* target) {
    using namespace QV_MultiGraphRecord;
    if (!target || !getParamInfo(kRenderData)) return false;
    const QV_Rect area{0, 0, bounds_.w, bounds_.h};
    // Noted before fit, which creates a missing offscreen; a new one is cleared before anything is
    // composited from it.
    const bool made = lines_ != nullptr;
    if (!QV_PaneOffscreen::fit(lines_, *this, area)) return false;
    if (!made) lines_->clear();
    if (record_) {
        uint8_t hasVersion = record_[kHasVersion];
        uint32_t version = 0;
        std::memcpy(&version, record_ + kVersion, 4);
        // The cached lines are kept only if they were drawn before and both the last record and
        // this one carry a version, with equal numbers. A record without a version is redrawn at
        // each call.
        if (!(linesValid_ && hasVersion && hasLastVersion_ && version == lastVersion_)) {
            lastVersion_ = version;
            hasLastVersion_ = hasVersion != 0;
            linesValid_ = true;
            ++linePasses;
            lines_->clear();
            uint32_t count = 0;
            std::memcpy(&count, record_ + kSeriesCount, 4);
            // The count comes straight from the record, so the loop has its own upper bound of
            // 4096 series.
            for (uint32_t i = 0; i < count && i < 4096; ++i) {
                uint8_t enabled = 0;
                uint32_t colourIndex = 0, style = 0;
                if (!seriesField(int(i), kEnabled, 1, &enabled) || !enabled) continue;
                seriesField(int(i), kColour, 4, &colourIndex);
                seriesField(int(i), kStyle, 4, &style);
                // Only slots 0 to 10 can colour a series; one with a higher index, or with an
                // empty slot, is not drawn.
                QV_Colour* colour = colourIndex <= 10 ? getColour(int(colourIndex)) : nullptr;
                if (!colour) continue;
                // points_ is scratch space shared by all the series, so its contents hold only
                // until the next series is mapped.
                const int n = mapPoints(int(i), points_);
                if (n <= 0) continue;
                lines_->setColour(colour);
                const float h = bounds_.h;
                // For style 2 the area is filled first so that the trace stays visible on top. An
                // unknown style draws nothing.
                switch (style) {
                    case 0: lines_->strokeTrace(points_.data(), n, false, lineWidthNormal); break;
                    case 1: lines_->strokeTrace(points_.data(), n, true, lineWidthNormal); break;
                    case 2:
                        lines_->fillCurveArea(points_.data(), n);
                        lines_->strokeTrace(points_.data(), n, false, lineWidthNormal);
                        break;
                    case 3:
                    case 4:
                        // Bars up from below the bottom edge, or in from the left edge, to each point.
                        lineEnds_.clear();
                        for (int k = 0; k < n; ++k) {
                            const vecT<float> p = points_[size_t(k)];
                            // Each point adds a pair of ends, so 3 points give 6 entries. Vertical
                            // bars start 2 units past the height, which keeps their lower ends out
                            // of the picture.
                            lineEnds_.push_back(style == 3 ? vecT<float>{p.x, h + 2.0f} : vecT<float>{0.0f, p.y});
                            lineEnds_.push_back(p);
                        }
                        lines_->drawLines(lineEnds_.data(), int(lineEnds_.size()), lineWidthNormal);
                        break;
                    default: break;
                }
            }
        }
    }
    QV_PaneOffscreen::composite(lines_.get(), target, area, 0);
    return true;
}

// Turns the previous picture into a trail: every pixel is multiplied by the colour in slot 14,
// then the whole frame is smeared. Without that colour all factors are 0 and the old picture
// vanishes. It must run before the new lines are drawn, or they would be faded too.
void QV_View_MultiDataGraph::tintFrame() {
    float tint[4] = {0, 0, 0, 0};
    if (QV_Colour* blur = getColour(14)) {
        const std::array<float, 4> rgba = blur->getRGBA();
        // The colour factors are doubled, so a component of 0.5 leaves a channel unchanged and
        // 0.75 gives 1.5. Alpha is not doubled: at 0.9 an opaque pixel goes from 255 to 229 and
        // then to 206 in the next frame.
        for (int c = 0; c < 3; ++c) tint[c] = 2.0f * rgba[size_t(c)];
        tint[3] = rgba[3];
    }
    uint8_t* pixels = frame_->getPixels();
    if (!pixels) return;
    // The row length counts pixels, not bytes, and is kept apart from the width; addresses use
    // row, loops use w.
    const int w = frame_->getPixelWidth(), h = frame_->getPixelHeight(), row = frame_->getPixelRowLength();
    // A channel's tinted value depends on its byte alone, and capping it at the alpha after the cut to a byte
    // gives the same byte as capping before, so four tables of 256 stand in for the float work per pixel.
    uint8_t tinted[4][256];
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 256; ++v) tinted[c][v] = multiGraphTinted(uint8_t(v), tint[c], 255);
    // The new alpha is worked out before anything is written, so source and target may be the same
    // pixel. With factors of 1.5 for colour and 0.5 for alpha, a red of 200 under an alpha of 200
    // becomes 255 and is then capped at the new alpha, 100.
    auto tintPixel = [&](const uint8_t* from, uint8_t* to) {
        const uint8_t a = tinted[3][from[3]];
        for (int c = 0; c < 3; ++c) to[c] = std::min(tinted[c][from[c]], a);
        to[3] = a;
    };
    if (graphMode() == kWind) {
        // Walking backwards reads every source pixel before it is overwritten.
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                uint8_t* p = pixels + (size_t(y) * size_t(row) + size_t(x)) * 4;
                if (x == w - 1 || y >= h - 2) continue;
                // The picture moves two pixels right and two down, so pixel (5, 7) takes its
                // colour from (3, 5). The first two rows and columns have no such source and
                // become transparent.
                if (x < 2 || y < 2)
                    std::memset(p, 0, 4);
                else
                    tintPixel(pixels + (size_t(y - 2) * size_t(row) + size_t(x - 2)) * 4, p);
            }
        // The loop above skips the bottom row, which still holds the old picture; it is emptied
        // before the smear can spread it.
        for (int x = 0; x < w; ++x) std::memset(pixels + (size_t(h - 1) * size_t(row) + size_t(x)) * 4, 0, 4);
        for (int y = 0; y < h; ++y) std::memset(pixels + size_t(y) * size_t(row) * 4, 0, 4);
    } else {
        // Here each pixel is its own source, so the direction does not matter. The widest step
        // goes first and each later one continues at x: of 23 pixels, 16 are done in eights, 4 as
        // a group and 3 through the tables.
        for (int y = 0; y < h; ++y) {
            uint8_t* line = pixels + size_t(y) * size_t(row) * 4;
            int x = 0;
#if defined(QV_TRAIL_AVX2)
            x = multiGraphTintAvx2(line, w, tint);
#endif
#if defined(__SSE2__)
            // Four pixels at a time with the tables' own float steps, which give the same bytes.
            const __m128 factors = _mm_setr_ps(tint[0], tint[1], tint[2], tint[3]), most = _mm_set1_ps(255.0f);
            const __m128i zero = _mm_setzero_si128();
            auto tinted4 = [&](__m128i channels) {
                return _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(channels), factors), most));
            };
            for (; x + 4 <= w; x += 4) {
                __m128i* at = reinterpret_cast<__m128i*>(line + size_t(x) * 4);
                const __m128i v = _mm_loadu_si128(at);
                const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
                const __m128i first = _mm_packs_epi32(tinted4(_mm_unpacklo_epi16(low, zero)),
                                                      tinted4(_mm_unpackhi_epi16(low, zero)));
                const __m128i second = _mm_packs_epi32(tinted4(_mm_unpacklo_epi16(high, zero)),
                                                       tinted4(_mm_unpackhi_epi16(high, zero)));
                const __m128i out = _mm_packus_epi16(first, second);
                // Each pixel's alpha over its four bytes caps the colour (and leaves the alpha as it is).
                __m128i alpha = _mm_srli_epi32(out, 24);
                alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
                alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
                _mm_storeu_si128(at, _mm_min_epu8(out, alpha));
            }
#endif
            for (; x < w; ++x) tintPixel(line + size_t(x) * 4, line + size_t(x) * 4);
        }
    }
    // The index fits only modes from kGlow on, which is why renderFrame calls this method only for
    // modes above kFast.
    const float(&smear)[2][4] = kMultiGraphSmear[graphMode() - kGlow];
    frame_->blurRamped(smear[0][0], smear[0][1], smear[0][2], smear[0][3], smear[1][0], smear[1][1], smear[1][2],
                       smear[1][3]);
}

// Builds the next frame from the last one: it reads the record, clears or fades the old picture,
// puts the lines on top and applies the mask last, so that the mask cuts lines and trails alike.
void QV_View_MultiDataGraph::renderFrame() {
    if (!getParamInfo(kRenderData)) return;
    readRecord();
    const QV_Rect area{0, 0, bounds_.w, bounds_.h};
    if (!QV_PaneOffscreen::fit(frame_, *this, area)) return;
    // With nothing to show, the frame is emptied at once instead of letting the trail fade out.
    if (!record_ || !anySeriesEnabled()) {
        frame_->clear();
        return;
    }
    frame_->setClipRect(area);
    // A text that matches none of the modes leaves the current mode as it is.
    if (const char* text = controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kMultiDataGraphMode.group, QV_PreferenceKeys::kMultiDataGraphMode.key, 0))
        for (int i = 0; i < QV_MultiGraphModePreference::kModes; ++i)
            if (std::strcmp(text, modePreference().values[i]) == 0) graphMode() = i;
    if (graphMode() <= kFast)
        frame_->clear();
    else
        tintFrame();
    renderLines(frame_.get());
    if (QV_Graphic* mask = getGraphic(1)) {
        const bool made = mask_ != nullptr;
        if (!QV_PaneOffscreen::fit(mask_, *this, area)) return;
        // The mask picture is painted only for a new offscreen or another graphic; applying it
        // below happens for every frame.
        if (!made || mask != maskSource_) {
            maskSource_ = mask;
            mask_->clear();
            mask->paint(mask_.get(), &area, 0, 0, 0.0f, 0.0f, 1.0f);
        }
        frame_->applyMask(mask_.get(), false, 1.0f);
    }
}

// Stacks colour and picture in an offscreen of its own and hands the result to the context in one
// step.
void QV_View_MultiDataGraph::drawBackground(QV_Context* context) {
    const QV_Rect area{0, 0, bounds_.w, bounds_.h};
    if (!QV_PaneOffscreen::fit(background_, *this, area)) return;
    background_->setClipRect(area);
    background_->clear();
    if (QV_Colour* colour = getColour(10)) {
        background_->setColour(colour);
        background_->fillRect(area);
    }
    if (QV_Graphic* picture = getGraphic(0)) {
        // A parameter value of 50 gives a blur of 5; without the parameter the picture stays
        // sharp.
        const float blur = getParamInfo(kBlur) ? getValue(kBlur) * 0.1f : 0.0f;
        // The picture is painted at its own size, but at least 1 by 1, so that an empty graphic
        // still gives a usable area.
        const QV_Rect pictureArea{0, 0, std::max(1.0f, picture->getWidth()), std::max(1.0f, picture->getHeight())};
        if (QV_PaneOffscreen::fit(blurred_, *this, pictureArea, 1.0f)) {
            blurred_->clear();
            picture->paint(blurred_.get(), &pictureArea, 0, 0, 0.0f, 0.0f, 1.0f);
            // Blurred before it joins the background, so the fill colour is not affected.
            if (blur > 0.0f) blurred_->gaussianBlur(blur);
            QV_PaneOffscreen::composite(blurred_.get(), background_.get(), area, 0);
        }
    }
    QV_PaneOffscreen::composite(background_.get(), context, bounds_, 0);
}

// Draws from back to front: background, border, extras, then the frame with the lines. The frame
// is rendered here only if none exists yet; otherwise the stored one is shown as it is.
void QV_View_MultiDataGraph::draw(QV_Context* context) {
    if (getFont()) context->setFont(getFont());
    context->setFontSize(getFontSize());
    // Remembers whether the frame is older than this call, since the border below goes to a
    // different place in that case.
    const bool hadFrame = frame_ != nullptr;
    if (!hadFrame) renderFrame();
    QV_Colour* background = getColour(10);
    QV_Graphic* picture = getGraphic(0);
    if (frame_) {
        if (background || picture) drawBackground(context);
    } else {
        if (background) {
            context->setColour(background);
            context->fillRect(bounds_);
        }
        if (picture) picture->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    }
    if (QV_Colour* border = getColour(11)) {
        // An older frame takes the border into its own pixels, in coordinates starting at 0;
        // otherwise the border goes to the context at the control's position. The half-unit inset
        // centres the line inside the edge: a width of 100 runs from 0.5 to 99.5.
        if (hadFrame && frame_) {
            frame_->setColour(border);
            frame_->strokeRect({0.5f, 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
        } else {
            context->setColour(border);
            context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
        }
    }
    drawExtras(context);
    if (frame_) QV_PaneOffscreen::composite(frame_.get(), context, bounds_, 0);
}
