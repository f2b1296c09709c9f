// Writing 1,000 copied presets of four entries each (file, product, sub-product, module type) to the process's
// pasteboard and reading them back into a clipboard: a large copy and paste between two editors.
#include <benchmark/benchmark.h>

#include "Platform/AppKit/Pasteboard.h"
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"

namespace {

void BM_PasteboardRoundTrip1000Presets(benchmark::State& state) {
    QV_Clipboard::Clipboard copied;
    for (int i = 0; i < 1000; ++i) {
        QV_Clipboard::Item item;
        item.addPath(boost::filesystem::path("/presets/User/Preset " + std::to_string(i) + ".kfp"),
                     QV_Clipboard::kKFPPreset);
        item.addString("Pindra3", QV_Clipboard::kProduct);
        item.addString("Pindra3", QV_Clipboard::kSubProduct);
        item.addString("main", QV_Clipboard::kShortModuleType);
        copied.addItem(std::move(item));
    }
    Platform::AppKit::Pasteboard& pasteboard = Platform::AppKit::Pasteboard::general();
    size_t read = 0;
    for (auto _ : state) {
        pasteboard.clearContents();
        pasteboard.writeObjects(QV_LinuxPasteboard::createPasteboardItems(copied, nullptr));
        QV_Clipboard::Clipboard pasted;
        QV_LinuxPasteboard::addItemsFromPasteboard(&pasted, pasteboard.items());
        read = pasted.getItems().size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["items"] = double(read);
}
BENCHMARK(BM_PasteboardRoundTrip1000Presets)->Unit(benchmark::kMillisecond);

}  // namespace
