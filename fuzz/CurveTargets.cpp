// Curve texts and pastes, module files and WAV files: the wavetable and curve readers of the engine side.
#include <memory>
#include <optional>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/WaveFiles/QV_WaveSource.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

// A clipboard that holds the text as a module-file script and as plain text, and no SVG reader.
class TextClipboard : public UnoSpline::PasteClipboard {
public:
    explicit TextClipboard(std::string text, bool asScript) : text_(std::move(text)), asScript_(asScript) {}
    std::optional<std::string> getPath(int) const override { return std::nullopt; }
    std::optional<std::string> getString(int kind) const override {
        if (kind == (asScript_ ? kKRMScript : kText)) return text_;
        return std::nullopt;
    }
    std::optional<UnoSpline::Array> curveFromSVG(const std::string&) const override { return std::nullopt; }

private:
    std::string text_;
    bool asScript_;
};

// The curve pasted into: the low four bits of the byte give its point count, the high four which of every four
// points are selected.
UnoSpline::Array targetCurve(uint8_t shape) {
    UnoSpline::Array curve;
    const int count = shape & 0x0F;
    for (int i = 0; i < count; ++i) {
        UnoSpline::Point point;
        point.XY = {count > 1 ? float(i) / float(count - 1) : 0.5f, (i % 2) ? 1.0f : 0.0f};
        const int k = UnoSpline::addPoint(curve, point, -1);
        if (k >= 0 && (shape >> (4 + i % 4) & 1) != 0) curve.Points[k].flags |= UnoSpline::PointFlag::selected;
    }
    return curve;
}

void loadSource(const uint8_t* data, size_t size, const char* fileName) {
    quietLog();
    const std::string path = scratchFolder() + "/" + fileName;
    writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    auto source = std::make_unique<QV_WaveSource>();
    QV_WaveFileReference reference;
    if (QV_WavLoader::loadWaveSource(*source, reference, nullptr, path.c_str()) != 0) return;
    if (source->frameCount == 0 || source->samplesPerFrame == 0 ||
        uint64_t(source->frameCount) * source->samplesPerFrame > source->totalSamples)
        broken("a loaded wave source claims more samples than it holds");
    volatile float sum = 0.0f;
    for (uint32_t i = 0; i < source->totalSamples; ++i) sum = sum + source->data[i];
}

}  // namespace

void curveText(const uint8_t* data, size_t size) {
    quietLog();
    if (size == 0) return;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    UnoSpline::Array curve;
    UnoSpline::curveFromText(text.c_str(), curve);
    for (bool asScript : {true, false}) {
        UnoSpline::Array target = targetCurve(data[0]);
        UnoSpline::pasteCurveText(TextClipboard(text, asScript), target, nullptr);
        if (target.validCount() != target.count) broken("a paste left a point count outside the curve");
    }
}

void moduleFile(const uint8_t* data, size_t size) { loadSource(data, size, "in.krm"); }

void waveFile(const uint8_t* data, size_t size) { loadSource(data, size, "in.wav"); }

}  // namespace FuzzTargets
