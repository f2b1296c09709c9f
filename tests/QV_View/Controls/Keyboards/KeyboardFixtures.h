#pragma once
// An engine with the voice circuit's keyboard parameters (meters, internal key and velocity, held keys, the
// scale mask and a parameter mode), and a drawing context that records the lines, circles and alphas drawn.
#include <cstring>
#include <string>
#include <vector>

#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace KeyboardFixtures {

enum Id : int32_t { kKeyMeter = 1, kVelMeter, kNote, kVelocity, kHeld, kScale, kMode };

struct KeyboardRig : MenuPicking::PickingEditor {
    KeyboardRig() {
        using ControlFixtures::parameter;
        engine.add("Voice", parameter(kKeyMeter, "KeyM", "Key Meter", 3, 0, 127));
        engine.add("Voice", parameter(kVelMeter, "VelM", "Velocity Meter", 3, 0, 127));
        engine.add("Voice", parameter(kNote, "RNote", "InternalNote", 0, 0, 127));
        // One above the engine's 127, so that what the keyboard computes arrives unclamped.
        engine.add("Voice", parameter(kVelocity, "RVel", "InternalVel", 0, 0, 128));
        engine.add("Voice", parameter(kHeld, "KeyP", "KeyPressed", 0x104, 0, 16));
        engine.texts[kHeld] = std::string(16, '\0');
        engine.add("Voice", parameter(kScale, "QtzKeys", "Quantize Key Bits", 0, 0, 4095));
        engine.values[kScale] = 4085;
        engine.add("Voice", parameter(kMode, "PMode", "Parameter Mode", 0, 0, 1));
    }
    // Binds the ports of the listed parameters (port i to the i-th id; 0 leaves the port unbound).
    void bind(QV_ViewControl* keyboard, std::vector<int32_t> ids) {
        for (size_t port = 0; port < ids.size(); ++port)
            if (ids[port] != 0) keyboard->connectParameterPort(int(port), engine.getParameterInfo(ids[port], false));
    }
    void hold(int note, bool held = true) {
        char& byte = engine.texts[kHeld][size_t(note / 8)];
        byte = char(held ? (byte | (1 << (note % 8))) : (byte & ~(1 << (note % 8))));
    }
    // The (note, velocity) pairs sent, in order.
    std::vector<std::pair<float, float>> notesSent() const {
        std::vector<std::pair<float, float>> out;
        float note = -1.0f;
        for (const auto& [id, value] : engine.sent) {
            if (id == kNote) note = value;
            if (id == kVelocity) out.push_back({note, value});
        }
        return out;
    }
};

struct DrawnLine {
    vecT<float> a, b;
    float width;
};

class RecordingKeyContext : public TextControlFixtures::RecordingTextContext {
public:
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        lines.push_back({a, b, width});
    }
    void setColour(float r, float g, float b, float a) override {
        alpha = a;
        SoftwareContext::setColour(r, g, b, a);
    }
    void fillCircle(const vecT<float>& centre, float radius) override { circles.push_back({centre, radius, alpha, true}); }
    void strokeCircle(const vecT<float>& centre, float radius, float) override {
        circles.push_back({centre, radius, alpha, false});
    }
    struct Circle {
        vecT<float> centre;
        float radius;
        float alpha;
        bool filled;
    };
    std::vector<DrawnLine> lines;
    std::vector<Circle> circles;
    float alpha = 1.0f;
};

// A graphic of a fixed size that records where and at which alpha it is painted.
class SizedGraphic : public QV_Graphic {
public:
    SizedGraphic(const char* name, float width, float height) : width_(width), height_(height) { setName(name); }
    float getWidth() const override { return width_; }
    float getHeight() const override { return height_; }
    void paint(QV_Context*, const QV_Rect* rect, int, int, float, float, float alpha) override {
        painted.push_back({*rect, alpha});
    }
    struct Paint {
        QV_Rect rect;
        float alpha;
    };
    std::vector<Paint> painted;

private:
    float width_;
    float height_;
};

}  // namespace KeyboardFixtures
