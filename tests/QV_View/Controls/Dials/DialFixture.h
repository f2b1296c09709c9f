#pragma once
// An engine and editor with a dial of the type made over them; the values a port sent, in order; a drawing context
// that keeps its rectangle and circle primitives with the alpha they were drawn at.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"

#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace DialFixture {

template <typename Dial>
struct Bench : KnobFixture::HostBench {
    Dial& make(QV_Rect bounds = {0, 0, 64, 64}) {
        open();
        dial = std::make_unique<Dial>(host.get(), bounds);
        dial->setVisible(true, QV_ViewControl::kAllLayers, false);
        return *dial;
    }
    void bind(int port, int id) { ASSERT_TRUE(dial->connectParameterPort(port, parameter(id))); }
    std::vector<float> sentTo(int id) const {
        std::vector<float> out;
        for (const auto& s : engine.sent)
            if (s.index == id) out.push_back(s.value);
        return out;
    }
    std::unique_ptr<Dial> dial;
};

class ShapeContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    void setColour(float, float, float, float a) override { alpha = a; }
    void fillRect(const QV_Rect& r) override { add("fillRect", r.x, r.w, 0); }
    void strokeRect(const QV_Rect& r, float width) override { add("strokeRect", r.x, r.w, width); }
    void fillCircle(const vecT<float>&, float radius) override { add("fillCircle", 0, radius, 0); }
    void strokeCircle(const vecT<float>&, float radius, float width) override {
        add("strokeCircle", 0, radius, width);
    }
    struct Shape {
        std::string kind;
        float x, size, width, alpha;
    };
    std::vector<Shape> shapes;

private:
    void add(const char* kind, float x, float size, float width) { shapes.push_back({kind, x, size, width, alpha}); }
    float alpha = 1.0f;
};

}  // namespace DialFixture
