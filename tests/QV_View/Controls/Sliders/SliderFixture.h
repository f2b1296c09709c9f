#pragma once
// An editor over a table engine with one control of the kind under test bound to new parameters, graphics that
// keep what they paint, and a drawing context that keeps its filled rectangles and polylines.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace SliderFixture {

// The editor is a control host without a view manager unless the bench says otherwise.
template <typename Control, typename Editor = KnobFixture::HostBench>
struct Bench : Editor {
    // Parameters first (addParameter), then make: the control at those bounds, visible, in an open editor.
    Control& make(const QV_Rect& bounds) {
        this->open();
        made = std::make_unique<Control>(this->editor(), bounds);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        return *made;
    }
    void bind(int port, int id) { made->connectParameterPort(port, this->parameter(id)); }
    // The bytes of a binary or record parameter as the engine holds them.
    char* bytes(int id) { return this->engine.texts[size_t(id)].data(); }
    std::unique_ptr<Control> made;
};

// What the control writes as its CONTROL and PROPERTY lines.
inline std::string scriptOf(QV_ViewControl& control) {
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    control.outputControl(file);
    std::fclose(file);
    std::string written(text, size);
    std::free(text);
    return written;
}

// A graphic of a fixed size that keeps every paint (rectangle and value).
class RecordingGraphic : public QV_Graphic {
public:
    RecordingGraphic(float width, float height) {
        setWidth(width);
        setHeight(height);
    }
    void paint(QV_Context*, const QV_Rect* rect, int32_t, int32_t, float value, float, float) override {
        painted.push_back({*rect, value});
    }
    std::vector<std::pair<QV_Rect, float>> painted;
};

// A graphic of n frames that keeps every paint.
class FramesGraphic : public QV_MultiFrameGraphic {
public:
    explicit FramesGraphic(int frames) : frames_(frames) {}
    int getFrameCount() const override { return frames_; }
    void paint(QV_Context*, const QV_Rect* rect, int32_t, int32_t, float value, float, float) override {
        painted.push_back({*rect, value});
    }
    std::vector<std::pair<QV_Rect, float>> painted;

private:
    int frames_;
};

// A themed picture stand-in of a fixed size: a filled rectangle of 0xRRGGBB whose opacity follows the value.
class ShadeGraphic : public QV_Graphic {
public:
    ShadeGraphic(float width, float height, uint32_t rgb) : rgb_(rgb) {
        setWidth(width);
        setHeight(height);
    }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float, float) override {
        const float a = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        context->setColour(rgb_ << 8 | uint32_t(40.0f + 215.0f * a));
        context->fillRect(*rect);
    }

private:
    uint32_t rgb_;
};

class RectContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    void fillRect(const QV_Rect& rect) override { filled.push_back(rect); }
    void strokePath(const vecT<float>* points, int count, bool, float width) override {
        strokes.push_back({std::vector<vecT<float>>(points, points + count), width});
    }
    void fillPath(const vecT<float>* points, int count) override {
        paths.emplace_back(points, points + count);
    }
    struct Stroke {
        std::vector<vecT<float>> points;
        float width;
    };
    std::vector<QV_Rect> filled;
    std::vector<Stroke> strokes;
    std::vector<std::vector<vecT<float>>> paths;
};

}  // namespace SliderFixture
