// The platform drawing layer: PNG decode with pre-render, a label drawn with FreeType into an RGBA buffer, and a
// full editor redraw through cairo in the host form.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/QV_View/Controls/Base/BenchViewMan.h"
#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"

namespace {

// The font benchmarks depend on this file being installed on the machine.
constexpr const char* kBenchFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GammaBenchViewMan : public BenchViewMan {
public:
    int32_t getGraphicsGamma() override { return 3; }
};

// A 512 x 512 picture with some transparency, written once per process.
const std::string& benchPngPath() {
    // The lambda runs on the first call only, and the language makes that initialisation
    // thread-safe; later calls return the same path without writing again.
    static const std::string path = [] {
        // mkdtemp replaces the six X in place, so it needs a writable array and not a string
        // literal.
        char folder[] = "/tmp/cgbenchXXXXXX";
        const std::string file = std::string(mkdtemp(folder)) + "/picture.png";
        std::vector<uint8_t> rgba(512 * 512 * 4);
        for (size_t i = 0; i < 512 * 512; ++i) {
            // Red follows the column, green the row (i >> 9 divides by the width of 512), each cut
            // to 8 bits, and the first 16 columns are half transparent. Pixel 1034 is row 2,
            // column 10: red 10, green 2, blue 7238 mod 256 = 70, alpha 128.
            rgba[i * 4] = uint8_t(i);
            rgba[i * 4 + 1] = uint8_t(i >> 9);
            rgba[i * 4 + 2] = uint8_t(i * 7);
            rgba[i * 4 + 3] = uint8_t(i % 512 < 16 ? 128 : 255);
        }
        png_image image;
        // libpng's simplified interface wants the struct zeroed and its version set before use.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = image.height = 512;
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 tells libpng that the rows follow each other without padding.
        png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr);
        return file;
    }();
    return path;
}

void BM_PngDecodeAndPreRender512(benchmark::State& state) {
    GammaBenchViewMan viewMan;
    for (auto _ : state) {
        // The last graphic of a file releases the cache, so every round decodes again.
        QV_CG_Graphic graphic(&viewMan, benchPngPath(), 0);
        benchmark::DoNotOptimize(graphic.getCGImage());
    }
}
BENCHMARK(BM_PngDecodeAndPreRender512)->Unit(benchmark::kMillisecond);

void BM_Label100CharactersIntoRGBA(benchmark::State& state) {
    // The context is given only the address of the font, so the font is declared first and
    // outlives it.
    QV_Font font("DejaVuSans", kBenchFontPath);
    QV_CG_Context bitmap(900, 24);
    bitmap.setFont(&font);
    bitmap.setFontSize(12);
    bitmap.setTextAntialiasing(true);
    bitmap.setColour(0x202020FFu);
    const std::string text(
        "The quick brown fox jumps over the lazy dog; Pack my box with five dozen liquor jugs! 0123456789 ABCDEF");
    const QV_Rect rect{0, 0, 900, 24};
    for (auto _ : state) bitmap.drawText(text.c_str(), &rect, 0, 1);
    // The text is plain ASCII, so its size in bytes is its number of characters; the time per
    // character can be worked out from it.
    state.counters["characters"] = double(text.size());
}
BENCHMARK(BM_Label100CharactersIntoRGBA)->Unit(benchmark::kMicrosecond);

// 192 controls of a 1200 x 800 editor: panel, frame, value arc, knob picture and label each.
void BM_HostRedraw1200x800Cairo(benchmark::State& state) {
    QV_Font font("DejaVuSans", kBenchFontPath);
    // The surface stays owned here while the context gets the bare pointer; declared earlier, it
    // is destroyed after the context.
    auto surface = Platform::CoreGraphics::CairoContext::createOffscreen(1200, 800);
    QV_CG_Context host(nullptr, nullptr, nullptr);
    host.setCGContextRef(surface.get(), 800, 1);
    host.setScale(1, 1200, 800);
    host.setFont(&font);
    host.setFontSize(10);
    auto knob = std::make_shared<Platform::CoreGraphics::Image>();
    knob->width = knob->height = 32;
    knob->pixels.assign(32 * 32 * 4, 0);
    // % and * bind equally and from the left, so this is (i % 32) * 8: column 5 gets 40 and column
    // 31 gets 248. Red equals alpha and the rest is 0, so no colour value exceeds its alpha, as
    // premultiplied pixels require.
    for (size_t i = 0; i < 32 * 32; ++i) knob->pixels[i * 4 + 3] = knob->pixels[i * 4] = uint8_t(i % 32 * 8);
    for (auto _ : state) {
        // Paired with restoreState at the end of the round, so the clip set here doesn't carry
        // over into the next one.
        host.saveState();
        host.setClipRect({0, 0, 1200, 800});
        host.setColour(0x303030FFu);
        host.fillRect({0, 0, 1200, 800});
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 16; ++column) {
                // Cells repeat every 74 x 66 units; the last one starts at 1115, 731 and ends at
                // 1185, 793, inside the 1200 x 800 surface.
                const float x = 5.0f + 74.0f * float(column), y = 5.0f + 66.0f * float(row);
                host.setColour(0x404858FFu);
                host.fillRect({x, y, 70, 62});
                host.setColour(0x8090A0FFu);
                host.strokeRect({x, y, 70, 62}, 1);
                host.setColour(0xE0A030FFu);
                // The sweep grows by 4 per column and row, from 0 in the first cell to 4 * 26 =
                // 104 in the last, so the arcs differ.
                host.fillArc({x + 35, y + 24}, 14, 18, 220, 220 + 4.0f * float(column + row));
                host.drawCGImage(knob, {x + 19, y + 8, 32, 32});
                host.setColour(0xF0F0F0FFu);
                const QV_Rect label{x, y + 44, 70, 16};
                host.drawText("Cutoff", &label, 1, 1);
            }
        host.restoreState();
    }
}
BENCHMARK(BM_HostRedraw1200x800Cairo)->Unit(benchmark::kMillisecond);

}  // namespace
