// The test table of 10,000 rows in the Linux editor: one whole draw at GUI scale 2 (only the rows shown are drawn),
// and wheel steps through the list without drawing.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Table/QV_View_MidiAssignMenu.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace TableBenches {

using namespace TableFixtures;

namespace {

const std::vector<Column> kColumns = {Column::Delete, Column::Channel, Column::Mode,
                                      Column::Level,  Column::Amount,  Column::LevelText};

void BM_TableDrawTenThousandRowsAtScaleTwo(benchmark::State& state) {
    TableEditor editor;
    TestTable* table = editor.add("T1", kColumns, true, 10000);
    QV_ViewMan& host = *editor.rig.host;
    table->setColourByName(host.findColour("grey20"), "Background");
    table->setColourByName(host.findColour("orange"), "ValueMeter");
    table->setColourByName(host.findColour("white"), "SliderHandle");
    table->setFirstRow(5000);
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const int w = int(table->getBounds().w), h = int(table->getBounds().h);
    QV_CG_Context bitmap(w * 2, h * 2);
    bitmap.setScale(2.0f, float(w * 2), float(h * 2));
    bitmap.setFont(&font);
    bitmap.setTextAntialiasing(true);
    for (auto _ : state) {
        table->draw(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TableDrawTenThousandRowsAtScaleTwo)->Unit(benchmark::kMillisecond);

void BM_TableThousandWheelSteps(benchmark::State& state) {
    TableEditor editor;
    TestTable* table = editor.add("T1", kColumns, true, 10000);
    for (auto _ : state) {
        table->setFirstRow(0);
        for (int i = 0; i < 500; ++i) table->mouseWheel({}, 0, -2.0f, 0, 0);
        for (int i = 0; i < 500; ++i) table->mouseWheel({}, 0, 2.0f, 0, 0);
        benchmark::DoNotOptimize(table->getFirstRow());
    }
}
BENCHMARK(BM_TableThousandWheelSteps)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A page of the MIDI-assign table over a map of 1,024 records, drawn at scale 2 in the Linux editor.
void BM_MidiAssignPageOf1024RecordsAtScaleTwo(benchmark::State& state) {
    TableEditor editor;
    QV_ViewMan& host = *editor.rig.host;
    auto* table = static_cast<QV_View_MidiAssignMenu*>(QV_View_MidiAssignMenu::create(&host, {0, 0, 430, 240}));
    table->setName("MidiAssignMenu");
    editor.root->addControl(table, QV_ViewControl::kAllLayers, false);
    table->setEditMode(false);
    if (MidiAssignMap* map = table->controlHost().preferences().midiAssignMap()) {
        MidiAssignMap::Edit edit(*map);
        for (int i = 0; i < 1024; ++i)
            map->addAssign(MidiAssignRecord{uint8_t(1 + i % 16), uint8_t(i % 128), i % 64, 1, 0, 2, 0, 0});
    }
    table->setColourByName(host.findColour("grey20"), "Background");
    table->setColourByName(host.findColour("white"), "Text");
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const int w = int(table->getBounds().w), h = int(table->getBounds().h);
    QV_CG_Context bitmap(w * 2, h * 2);
    bitmap.setScale(2.0f, float(w * 2), float(h * 2));
    bitmap.setFont(&font);
    bitmap.setTextAntialiasing(true);
    table->draw(&bitmap);
    table->setFirstRow(500);
    for (auto _ : state) {
        table->draw(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MidiAssignPageOf1024RecordsAtScaleTwo)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace TableBenches
