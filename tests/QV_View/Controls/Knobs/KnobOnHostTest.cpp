// A knob whose editor is a control host without a view manager: what the user does reaches the engine through the
// host's view interface, and a gesture leaves one undo step with the host.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "tests/QV_View/Controls/Host/FakeControlHost.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceDoubles.h"

namespace KnobOnHostTests {

namespace {

struct HostBench {
    HostBench() { module = engine.addModule({"OSC1"}, "Oscillator 1"); }
    // A 48 x 48 knob at the origin on a new parameter of that range, at that value.
    QV_View_Knob& knob(float minimum, float maximum, float value) {
        id = engine.add(module, {"P0"}, 1, minimum, maximum).ParamID;
        engine.publishModules();
        engine.reflect = true;
        host = std::make_unique<FakeControlHost>(&engine);
        made = std::make_unique<QV_View_Knob>(host.get(), QV_Rect{0, 0, 48, 48});
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->connectParameterPort(0, engine.getParameterInfo(id, false));
        engine.values[size_t(id)] = value;
        engine.extern_setParameter(id, &value, false);
        return *made;
    }
    float sentValue() const { return engine.values[size_t(id)]; }

    ViewInterfaceFixture::TableInterface engine;
    std::unique_ptr<FakeControlHost> host;
    std::unique_ptr<QV_View_Knob> made;
    int module = 0;
    int id = 0;
};

}  // namespace

TEST(KnobOnHost, DragsReachTheEngineThroughTheHost) {
    const struct {
        const char* what;
        float start, up, expected;
    } cases[] = {{"plain", 50, 10, 55}, {"clamped at the maximum", 95, 30, 100}};
    for (const auto& c : cases) {
        HostBench bench;
        QV_View_Knob& knob = bench.knob(0, 100, c.start);
        knob.mouseDown({24, 100}, 0);
        knob.mouseDrag({24, 100 - c.up}, 0);
        knob.mouseUp({24, 100 - c.up}, 0);
        EXPECT_NEAR(bench.sentValue(), c.expected, 1e-4f) << c.what;
    }
}

TEST(KnobOnHost, AWheelGestureIsOneUndoStep) {
    HostBench bench;
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    knob.mouseWheelBegin();
    knob.mouseWheel({24, 24}, 0, 1, 0, 0);
    EXPECT_NEAR(bench.sentValue(), 51, 1e-4f);
    knob.mouseWheel({24, 24}, 0, 1, 0, 0);
    EXPECT_NEAR(bench.sentValue(), 52, 1e-4f);
    EXPECT_EQ(bench.host->steps.size(), 1u);
}

}  // namespace KnobOnHostTests
