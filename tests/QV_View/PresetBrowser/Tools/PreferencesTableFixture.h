#pragma once
// A preferences table in an editor whose preference store is the test's own, with preferences and their allowed
// values added by the test, and the table's rows as drawn.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace PreferencesTableFixture {

using ShownRows = std::vector<std::string>;

// An editor whose preference store is one of the test's own.
class PreferencesViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_PreferencesView* getPreferencesView() override { return store; }
    // The screen, when the test gives one: the editor at most this large.
    bool getViewSafeSize(float* width, float* height) override {
        *width = safeWidth;
        *height = safeHeight;
        return safeWidth > 0.0f;
    }
    QV_PreferencesView* store = nullptr;
    float safeWidth = 0.0f, safeHeight = 0.0f;
};

struct TableRig : TextControlFixtures::BasicTextEditor<MenuPicking::StateEngine, PreferencesViewMan> {
    QV_PreferencesView* store = QV_PreferencesView::getInstance("PreferencesTableTest");
    std::vector<std::unique_ptr<char[][QV_PreferenceEntry::kTextSize]>> valueLists;
    QV_View_PreferencesMenu* table = nullptr;

    TableRig() : BasicTextEditor({0, 0, 600, 400}) {
        host.store = store;
        table = make<QV_View_PreferencesMenu>("PreferencesMenu", {10, 10, 430, 300});
    }
    ~TableRig() { QV_PreferencesView::destroy(store); }

    void add(const char* group, const char* key, const char* value, std::vector<std::string> allowed) {
        store->setPreference(group, key, value, 0, 1, nullptr, false, false);
        valueLists.emplace_back(new char[allowed.size() + 1][QV_PreferenceEntry::kTextSize]());
        for (size_t i = 0; i < allowed.size(); ++i) std::strncpy(valueLists.back()[i], allowed[i].c_str(), 31);
        QV_PreferenceUIDescription description{key, valueLists.back().get(), int32_t(allowed.size())};
        for (int i = 0; i < store->getNumberOfPreferences(); ++i)
            if (std::strcmp(store->getPreferenceAt(i)->key, key) == 0)
                store->setPreferenceUIInf(store->getPreferenceAt(i), allowed.empty() ? nullptr : &description);
    }
    // Group headers and rows as drawn: headers as "[name]", rows as "name=value".
    ShownRows shown() {
        table->setVisible(true, QV_ViewControl::kAllLayers, false);
        TextControlFixtures::RecordingTextContext context;
        table->draw(&context);
        ShownRows out;
        for (size_t i = 0; i < context.drawn.size(); ++i) {
            const std::string& text = context.drawn[i].text;
            const bool isHeader = context.drawn[i].rect.h == 15.0f;
            if (isHeader) out.push_back("[" + text + "]");
            else if (i + 1 < context.drawn.size()) out.push_back(text + "=" + context.drawn[++i].text);
        }
        return out;
    }
    // Opens the value menu of the n-th value cell drawn.
    void clickValue(size_t n) {
        ASSERT_LT(n, table->getValueCells().size());
        const QV_Rect& cell = table->getValueCells()[n].rect;
        table->mouseDown({10 + cell.x + cell.w / 2, 10 + cell.y + cell.h / 2}, 0);
    }
};

}  // namespace PreferencesTableFixture
