// Every text the product's editor draws on its pages is legible: at least 4.5:1 against what it is drawn on (the
// contrast ratio of the relative luminances, as the accessibility guidelines define it), in both themes and at GUI
// scale 1 and 2. The pages are painted through the real editor into a context that, just before each text, takes
// the colour the text is drawn in and the backdrop under the text's rectangle (its most common pixel) from the
// very pixels painted so far. Inactive controls (a palette's unavailable entries) are left out, as the
// guidelines leave them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

constexpr double kLegible = 4.5;
constexpr float kUnavailableAlpha = 0.26f;

struct Rgb {
    double r, g, b;
};

double channelLuminance(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const Rgb& c) {
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) + 0.0722 * channelLuminance(c.b);
}

double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct DrawnText {
    std::string text;
    QV_Rect rect;  // device pixels, rows top first
    Rgb colour;
    Rgb backdrop;
    double ratio;
};

// A bitmap context that measures each text against the pixels already painted under it.
class ContrastRecorder : public QV_CG_Context {
public:
    ContrastRecorder(int width, int height) : QV_CG_Context(width, height) {}

    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        measure(text, rect);
        QV_CG_Context::drawText(text, rect, hAlign, vAlign);
    }
    void drawTextDirect(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        measure(text, rect);
        QV_CG_Context::drawTextDirect(text, rect, hAlign, vAlign);
    }
    float drawTextBlock(const char* text, const QV_Rect* rect, int hAlign, float lineHeight) override {
        measure(text, rect);
        return QV_CG_Context::drawTextBlock(text, rect, hAlign, lineHeight);
    }

    std::vector<DrawnText> texts;

private:
    void measure(const char* text, const QV_Rect* rect) {
        if (!text || !rect || std::string(text).find_first_not_of(" \t\n") == std::string::npos) return;
        const QV_Colour* colour = getCurrentColour();
        // A text drawn in a clear colour (an icon button's label) shows nothing to read; one drawn at a quarter of
        // its colour's strength is a palette entry shown as not available now, which the guidelines leave out of
        // the rule as an inactive control.
        if (!colour || colour->getAlpha() <= kUnavailableAlpha) return;
        Platform::CoreGraphics::Rect device;
        toDeviceRect(*rect, &device);
        const int width = getWidth(), height = getHeight();
        // The device rectangle has its origin at the bottom; the pixels have their first row at the top.
        const int x0 = std::max(0, int(std::floor(device.origin.x)));
        const int x1 = std::min(width, int(std::ceil(device.origin.x + device.size.width)));
        const int y0 = std::max(0, int(std::floor(height - device.origin.y - device.size.height)));
        const int y1 = std::min(height, int(std::ceil(height - device.origin.y)));
        if (x1 <= x0 || y1 <= y0) return;
        const uint8_t* pixels = getPixels();
        std::map<uint32_t, int> counts;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                // Premultiplied over the editor's black window: the bytes are what shows.
                ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
            }
        const uint32_t most =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        const Rgb backdrop{((most >> 16) & 255) / 255.0, ((most >> 8) & 255) / 255.0, (most & 255) / 255.0};
        const double a = colour->getAlpha();
        const Rgb shown{a * colour->getRed() + (1 - a) * backdrop.r, a * colour->getGreen() + (1 - a) * backdrop.g,
                        a * colour->getBlue() + (1 - a) * backdrop.b};
        texts.push_back({text, QV_Rect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)}, shown, backdrop,
                         contrast(shown, backdrop)});
    }
};

std::string hex(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                  int(std::lround(c.b * 255)));
    return text;
}

// One preview per sixth tick for the oscillator's sixteen curves, then the animations (curve strips, palettes
// fading their items in) settle: the page as it stays on screen.
constexpr int kContrastSettleTicks = 16 * 6 + 24;

// The texts of one page, painted whole at the editor's scale.
std::vector<DrawnText> pageTexts(EditorHarness::Harness& harness, const char* page, int scale) {
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    if (!tabs || !tabs->selectLayerByName(page)) return {};
    harness.tick(kContrastSettleTicks);
    QV_ViewControl* root = rootOf(harness);
    const QV_Rect whole = root->getBounds();
    ContrastRecorder recorder(int(whole.w) * scale, int(whole.h) * scale);
    recorder.setScale(float(scale), whole.w * float(scale), whole.h * float(scale));
    recorder.setUpdateRect(whole);
    recorder.setClipRect(whole);
    root->paintInRect(&recorder, whole, true, true, true);
    return recorder.texts;
}

TEST(ProductEditorContrast, EveryTextOnEveryPageIsLegibleInBothThemesAtBothScales) {
    for (const char* theme : {"", "Light"})
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(std::string(*theme ? theme : "Dark") + " @" + std::to_string(scale) + "x");
            EditorHarness::HarnessOptions options = productOptions(theme);
            options.scale = scale;
            OpenedEditor opened = openProductEditor(options);
            ASSERT_TRUE(opened.harness) << opened.error;
            for (const char* page : {"OSC", "MOD", "VOICE", "FX"}) {
                SCOPED_TRACE(page);
                const std::vector<DrawnText> texts = pageTexts(*opened.harness, page, scale);
                EXPECT_GT(texts.size(), 20u) << "hardly a text was measured";
                std::ostringstream illegible;
                for (const DrawnText& t : texts)
                    if (t.ratio < kLegible)
                        illegible << "\"" << t.text << "\" " << hex(t.colour) << " on " << hex(t.backdrop) << " "
                                  << t.ratio << ":1 at " << t.rect.x << "," << t.rect.y << "\n";
                EXPECT_EQ(illegible.str(), "");
            }
        }
}

}  // namespace
