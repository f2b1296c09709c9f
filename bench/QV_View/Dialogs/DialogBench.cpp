// Laying out and making the views of a dialog of 200 controls, and drawing the test dialog at scale 2 (glyphs
// cached after the first pass).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Dialogs/QV_DialogLayout.h"
#include "QV_View/Linux/QV_DialogLinuxDelegate.h"
#include "QV_View/Dialogs/QV_DialogParse.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// A VStack of rows, each an HStack of a label, a field and a button: 1 + rows * 4 controls.
std::string rowsDialog(int rows) {
    std::string controls;
    // A comma goes before each row but the first, so the joined text stays a valid JSON array;
    // rows = 0 leaves that array empty. In the format string doubled braces stand for literal
    // ones, and the six single pairs take the comma and then i five times.
    for (int i = 0; i < rows; ++i)
        controls += fmt::format(R"({}{{"Type": "HStack", "Controls": [{{"Type": "Label", "Text": "Row {}"}},
            {{"Type": "TextInput", "Tag": "Field{}", "Text": "value {}"}},
            {{"Type": "Button", "Text": "Set {}", "Action": "Set{}"}}]}})",
                                i ? "," : "", i, i, i, i, i);
    // The closing "]}}" ends the Controls array, the VStack and the dialog, in that order.
    return R"({"Type": "Dialog", "Width": 600, "Controls": {"Type": "VStack", "Controls": [)" + controls + "]}}";
}

constexpr const char* kTestDialog = R"({"Type": "Dialog", "Width": 320, "Controls": {"Type": "VStack", "Controls": [
    {"Type": "Label", "Text": "Name of the preset:", "HAlign": "Leading"},
    {"Type": "TextInput", "Tag": "Name", "Text": "Warm Pad"},
    {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep tags", "HAlign": "Leading"},
    {"Type": "HStack", "Controls": [{"Type": "Spacer"}, {"Type": "Button", "Text": "Cancel", "Action": "Cancel"},
        {"Type": "Button", "Text": "Save", "Action": "Save", "Default": true}]}]}})";

void BM_DialogLayoutAndViews200(benchmark::State& state) {
    // A sink that drops each line keeps log output out of the measured time. The null sink set
    // after the loop takes it off again, so later benchmarks don't inherit it.
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    // Parsing happens once, outside the loop, and isn't measured; 50 rows give 1 + 50 * 4 = 201
    // controls.
    const QV_Dialog::DialogDescription parsed =
        QV_Dialog::parseDescription(nlohmann::json::parse(rowsDialog(50)), "Bench", {}, nullptr);
    for (auto _ : state) {
        // Each round starts from a copy of the const parse result, not from a description the
        // previous round has already laid out. The copy is part of the measured time.
        QV_Dialog::DialogDescription description = parsed;
        QV_Dialog::Impl::LinuxDelegate delegate(nullptr, nullptr);
        QV_Dialog::layoutDialog(description, delegate);
        // The root takes the description's rect as it stands after layoutDialog, so the layout has
        // to come first.
        delegate.createRoot(description.rect, description.text);
        QV_Dialog::createViews(description.root, delegate);
        benchmark::DoNotOptimize(delegate.getViews().size());
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_DialogLayoutAndViews200)->Unit(benchmark::kMicrosecond);

void BM_DialogDrawTestDialogScale2(benchmark::State& state) {
    QV_Dialog::DialogDescription description =
        QV_Dialog::parseDescription(nlohmann::json::parse(kTestDialog), "Bench", {}, nullptr);
    QV_Dialog::Impl::LinuxDelegate delegate(nullptr, nullptr);
    QV_Dialog::layoutDialog(description, delegate);
    delegate.createRoot({20, 16, description.rect.w, description.rect.h}, description.text);
    QV_Dialog::createViews(description.root, delegate);
    delegate.show();
    // At scale 2 the 720 x 320 pixels cover 360 x 160 units, which leaves room for a dialog 320
    // wide placed at x = 20: it ends at 340.
    QV_CG_Context bitmap(720, 320);
    bitmap.setScale(2.0f, 720.0f, 320.0f);
    delegate.draw(bitmap, 1.0f);
    for (auto _ : state) {
        delegate.draw(bitmap, 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DialogDrawTestDialogScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
