// The pads at work: drawing each pad at scale 2, one multi-XY drag step with its value hint, and a context menu
// built from 256 named-command records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/XYPads/QV_NamedCommands.h"
#include "QV_View/Controls/XYPads/QV_View_MetaRange.h"
#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"
#include "QV_View/Controls/XYPads/QV_View_MultiXY.h"
#include "QV_View/Controls/XYPads/QV_View_XY.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/XYPads/MetaFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace MetaFixture {

namespace {

// Builds all four pads for each benchmark that uses it, though each draws or drags only one. The
// constructor adds its parameters first, then calls openAs, and only after that uses the host to
// make controls and connect their ports.
struct PadsBench : CoreBench {
    PadsBench() {
        for (int i = 0; i < QV_View_MultiXY::kMaxHandles; ++i) {
            // The returned IDs are kept by handle number, so xs[i] and ys[i] belong to handle i
            // when the ports are connected below.
            xs.push_back(addParameter(("HX" + std::to_string(i)).c_str(), 1, 0, 127, 64));
            ys.push_back(addParameter(("HY" + std::to_string(i)).c_str(), 1, 0, 127, 64));
        }
        target = addParameter("Tgt", 1, -50, 50, 0);
        openAs("Talvin3");
        multi = std::make_unique<QV_View_MultiXY>(host.get(), QV_Rect{0, 0, 128, 128});
        multi->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (int i = 0; i < QV_View_MultiXY::kMaxHandles; ++i) {
            multi->connectParameterPort(multi->xPort(i), parameter(xs[size_t(i)]));
            multi->connectParameterPort(multi->yPort(i), parameter(ys[size_t(i)]));
            // Spreads the handles along a falling diagonal so that they do not lie on top of each
            // other: handle 0 gets 0 and 127, handle 3 gets 45 and 82, handle 7 gets 105 and 22,
            // all within the parameters' 0 to 127.
            engineValue(xs[size_t(i)], float(i * 15));
            engineValue(ys[size_t(i)], float(127 - i * 15));
        }
        xy = std::make_unique<QV_View_XY>(host.get(), QV_Rect{0, 0, 167, 167});
        xy->connectParameterPort(QV_View_XY::kXPort, parameter(axes[0]));
        xy->connectParameterPort(QV_View_XY::kYPort, parameter(axes[1]));
        range = std::make_unique<QV_View_MetaRange>(host.get(), QV_Rect{0, 0, 167, 167});
        range->connectParameterPort(0, parameter(linkId(ML, 1, 1)));
        range->connectParameterPort(1, parameter(linkId(MR, 1, 1)));
        range->connectParameterPort(2, parameter(linkId(MT, 1, 1)));
        // The value sent here is the ID of the "Tgt" parameter, not a setting of it: this link
        // parameter names its target by number.
        engineValue(linkId(MT, 1, 1), float(target));
        // Each control is asked for its own number of slots, so both pads have every colour set,
        // and all slots share the one colour object.
        for (QV_ViewControl* control : {static_cast<QV_ViewControl*>(xy.get()), static_cast<QV_ViewControl*>(range.get())})
            for (int slot = 0; slot < control->getNumColours(); ++slot) control->setColour(&colour, slot);
        colour.setRGBA(0.3f, 0.6f, 0.9f, 1.0f);
        meta = std::make_unique<QV_View_MetaXY>(host.get(), QV_Rect{0, 0, 167, 167});
        meta->connectParameterPort(0, parameter(axes[2]));
        meta->connectParameterPort(4, parameter(axes[3]));
        meta->setColour(&colour, 0);
        meta->displayMode = QV_View_MetaXY::kPanWidth;
    }
    std::vector<int> xs, ys;
    int target = 0;
    // Declared before the pads that are given its address, so it is destroyed after them.
    QV_Colour colour;
    std::unique_ptr<QV_View_MultiXY> multi;
    std::unique_ptr<QV_View_XY> xy;
    std::unique_ptr<QV_View_MetaRange> range;
    std::unique_ptr<QV_View_MetaXY> meta;
};

// The context is 334 pixels square, which is 167 units at scale 2. The multi-XY pad is only 128
// units wide and takes up 256 of those pixels. The context is made once, outside the timing.
void drawAtScale2(benchmark::State& state, QV_ViewControl& control) {
    SoftwareContext context;
    context.setScale(2, 167 * 2, 167 * 2);
    context.setSize(167 * 2, 167 * 2);
    for (auto _ : state) {
        control.draw(&context);
        benchmark::ClobberMemory();
    }
}

void BM_DrawMultiXYEightHandlesScale2(benchmark::State& state) {
    PadsBench bench;
    drawAtScale2(state, *bench.multi);
}
BENCHMARK(BM_DrawMultiXYEightHandlesScale2)->Unit(benchmark::kMicrosecond);

void BM_DrawXYPadScale2(benchmark::State& state) {
    PadsBench bench;
    drawAtScale2(state, *bench.xy);
}
BENCHMARK(BM_DrawXYPadScale2)->Unit(benchmark::kMicrosecond);

void BM_DrawMetaRangeScale2(benchmark::State& state) {
    PadsBench bench;
    drawAtScale2(state, *bench.range);
}
BENCHMARK(BM_DrawMetaRangeScale2)->Unit(benchmark::kMicrosecond);

void BM_DrawMetaXYPanWidthScale2(benchmark::State& state) {
    PadsBench bench;
    drawAtScale2(state, *bench.meta);
}
BENCHMARK(BM_DrawMetaXYPanWidthScale2)->Unit(benchmark::kMicrosecond);

void BM_MultiXYDragStepWithHint(benchmark::State& state) {
    PadsBench bench;
    QV_View_MultiXY& pad = *bench.multi;
    // The press lands exactly on handle 3, so the drag steps that follow have a handle to move.
    const vecT<float> start = pad.getHandlePosition(3);
    pad.mouseDown(start, 0);
    int i = 0;
    for (auto _ : state) {
        // Each position is measured from the start and not from the last step, so the drag never
        // drifts away. Step 45 is 5 to the right and 15 up, and the pattern repeats after 120
        // steps, the least common multiple of 40 and 30.
        pad.mouseDrag({start.x + float(i % 40), start.y - float(i % 30)}, 0);
        // Emptied now and then so that the list does not grow with the number of iterations. The
        // clearing is timed too, but spread over 4096 steps.
        if (++i % 4096 == 0) bench.engine.sent.clear();
    }
    pad.mouseUp(start, 0);
}
BENCHMARK(BM_MultiXYDragStepWithHint)->Unit(benchmark::kMicrosecond);

void BM_ContextMenuFrom256NamedCommands(benchmark::State& state) {
    using namespace QV_NamedCommands;
    std::vector<uint8_t> records(256 * kRecordSize, 0);
    for (int i = 0; i < 256; ++i) {
        // The index goes into both halves of the word: record 5 starts as 0x00050005 before any
        // flag is added.
        uint32_t word = uint32_t(i) | uint32_t(i) << 16;
        // Groups of sixteen: records 0, 16, 32 and so on carry the submenu bit, and records 15,
        // 31, 47 and so on close one level, so the levels opened and closed balance over the 256
        // records.
        if (i % 16 == 0) word |= kSubMenuBit;
        if (i % 16 == 15) word |= 1u << kCloseLevelsShift;
        // Stored lowest byte first, whatever the machine's own order: 0x00050005 becomes 05 00 05
        // 00.
        for (int b = 0; b < 4; ++b) records[size_t(i) * kRecordSize + size_t(b)] = uint8_t(word >> (8 * b));
        const std::string name = "Command " + std::to_string(i);
        // The name follows the four bytes of the word. No terminator is copied; the bytes after
        // the name keep the zeros the vector was filled with.
        std::copy(name.begin(), name.end(), records.begin() + i * kRecordSize + 4);
    }
    for (auto _ : state) {
        // A new menu each time, so items do not pile up; making and destroying it is part of the
        // measured time.
        QV_Menu::Menu menu;
        addMenus(&menu, records.data(), 256, [](uint32_t, const std::string&) {});
        benchmark::DoNotOptimize(menu.getNumItems());
    }
}
BENCHMARK(BM_ContextMenuFrom256NamedCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace MetaFixture
