// The menu model at the size of the largest menus: 10,000 actions in 100 submenus built and flattened into the
// view manager's entry table, the last action triggered, and 10,000 names sorted.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Input/QV_MenuTable.h"

namespace {

// Times three operations on QV_Menu::Menu models filled from one repeatable list of random names.
// The first two benchmarks use fillModel for the nested menu, while the sort benchmark puts all
// 10,000 names into a single flat menu. Flattening runs between the table's begin and end calls
// and advances a counter, from which the trigger benchmark derives the id of the last entry.
constexpr int kSubMenus = 100;
constexpr int kActionsPerSubMenu = 100;

// The fixed seed gives the same names on every run, so timings stay comparable.
std::vector<std::string> benchNames(size_t count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> names(count);
    for (std::string& name : names) {
        for (int i = 0; i < 12; ++i) name.push_back(char(letter(random)));
        // The extra draw gives about half of the names a capital first letter, so sorting meets
        // mixed case.
        if (random() & 1) name[0] = char(name[0] - 'a' + 'A');
    }
    return names;
}

// The actions keep the hits pointer, so the counter must outlive the menu. The names need at least
// 10,000 entries: the last action (s = 99, a = 99) reads index 9,999. Submenu titles reuse the
// first 100 names.
void fillModel(QV_Menu::Menu& menu, const std::vector<std::string>& names, int* hits) {
    for (int s = 0; s < kSubMenus; ++s) {
        QV_Menu::Menu* sub = menu.addSubMenu(names[size_t(s)], true);
        for (int a = 0; a < kActionsPerSubMenu; ++a)
            sub->addAction(names[size_t(s * kActionsPerSubMenu + a)], true, [hits] { ++*hits; });
    }
}

void BM_MenuModelBuildAndFlatten10000(benchmark::State& state) {
    const std::vector<std::string> names = benchNames(kSubMenus * kActionsPerSubMenu);
    QV_MenuTable table;
    int hits = 0;
    for (auto _ : state) {
        QV_Menu::Menu menu;
        fillModel(menu, names, &hits);
        table.begin(0);
        int32_t counter = 0;
        menu.buildItems(table, 0, QV_Menu::kModelMenuType, &counter);
        table.end();
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_MenuModelBuildAndFlatten10000)->Unit(benchmark::kMillisecond);

void BM_MenuModelTriggerLast(benchmark::State& state) {
    const std::vector<std::string> names = benchNames(kSubMenus * kActionsPerSubMenu);
    QV_MenuTable table;
    int hits = 0;
    QV_Menu::Menu menu;
    fillModel(menu, names, &hits);
    table.begin(0);
    int32_t counter = 0;
    menu.buildItems(table, 0, QV_Menu::kModelMenuType, &counter);
    // An item id carries the entry's counter value above bit 16 and the menu type below it. The
    // counter ends one past the last entry, hence the minus one.
    const int32_t last = ((counter - 1) << 16) | QV_Menu::kModelMenuType;
    for (auto _ : state) benchmark::DoNotOptimize(menu.trigger(last));
    table.end();
    // Guards the measurement: an id that matched no action would otherwise time a failed lookup.
    if (hits == 0) state.SkipWithError("the last action never ran");
}
BENCHMARK(BM_MenuModelTriggerLast)->Unit(benchmark::kMicrosecond);

void BM_MenuModelSortRecursive10000(benchmark::State& state) {
    const std::vector<std::string> names = benchNames(kSubMenus * kActionsPerSubMenu);
    for (auto _ : state) {
        state.PauseTiming();
        QV_Menu::Menu menu;
        for (const std::string& name : names) menu.addAction(name, true, [] {});
        state.ResumeTiming();
        menu.sort(true);
        // The filled menu is moved into a local that dies here, to keep the destruction of 10,000
        // actions out of the measured time.
        state.PauseTiming();
        {
            QV_Menu::Menu gone(std::move(menu));
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuModelSortRecursive10000)->Unit(benchmark::kMillisecond);

}  // namespace
