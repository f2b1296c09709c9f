#pragma once
// An editor over a table of parameters with a root control of 400 x 300, for the value display and the radio
// group: helpers add parameters, bind a display to one and read menus built as models.
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Displays/QV_View_Radio.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace DisplayFixture {

// Keeps the entries of every menu shown and chooses the entry of the text in `pick`.
class MenuViewMan : public ViewInterfaceFixture::RecordingViewMan {
public:
    using RecordingViewMan::RecordingViewMan;
    int32_t showMenu(int32_t) override {
        shown.clear();
        ++menusShown;
        QV_MenuTable& table = getMenuTable();
        int32_t chosen = 0;
        for (int32_t i = 1; i <= table.getCount(); ++i) {
            QV_MenuItemRecord* r = table.getRecord(i);
            if (!r || !r->text) continue;
            shown.emplace_back(r->text);
            if (chosen || pick.empty() || pick != r->text || (r->flags & 0x10000)) continue;
            const vecT<float> where = getMenuPoint();
            handleMenuResult(getMenuOwner(), &where, table.getRecord(0)->id, i, r);
            chosen = i;
        }
        pick.clear();
        endMenu();
        return chosen;
    }
    std::string pick;
    std::vector<std::string> shown;
    int menusShown = 0;
};

struct Editor {
    Editor() { module = engine.addModule({"OSC1"}, "Oscillator 1"); }
    // The recording editor deletes its root itself.
    ~Editor() {
        if (host) host->setRootControl(nullptr);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    // Call once the parameters were added: the editor sees the modules from now on.
    void open() {
        engine.publishModules();
        engine.reflect = true;
        host = std::make_unique<MenuViewMan>(&engine);
        host->registerControlTypes();
        root = new ViewInterfaceFixture::RecordingViewMan::Root(host.get(), *host);
        root->setBounds({0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        root->setEditMode(false);
        host->root = root;
        host->setRootControl(root);
    }
    int add(const char* name, int32_t style, float minimum, float maximum, float defaultValue = 0.0f,
            int inModule = -1, const char* longName = nullptr) {
        QV_ParameterInfo& record = engine.add(inModule < 0 ? module : inModule, {name}, style, minimum, maximum, longName);
        record.defaultValue = defaultValue;
        engine.values.back() = defaultValue;
        return record.ParamID;
    }
    QV_ParameterInfo* parameter(int id) { return engine.getParameterInfo(id, false); }
    template <class Control = QV_View_Display>
    Control* place(const QV_Rect& bounds) {
        auto* control = static_cast<Control*>(Control::create(host.get(), bounds));
        control->setEditMode(false);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
        return control;
    }
    QV_View_Display* display(int id, const QV_Rect& bounds = {10, 10, 64, 12}) {
        QV_View_Display* d = place(bounds);
        d->connectParameterPort(0, parameter(id));
        float v = engine.values[size_t(id)];
        d->setParameterValue(0, &v);
        return d;
    }
    // The engine holds the value and the bound controls hear of it.
    void engineValue(int id, float value) {
        engine.values[size_t(id)] = value;
        engine.extern_setParameter(id, &value, false);
    }
    float value(int id) const { return engine.values[size_t(id)]; }

    ViewInterfaceFixture::TableInterface engine;
    std::unique_ptr<MenuViewMan> host;
    QV_ViewControl* root = nullptr;
    int module = 0;
};

// The entries of a menu model as texts: "-" for a separator, "[x] " before a checked entry, "name >" for a submenu.
inline std::vector<std::string> texts(const QV_Menu::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.getItems()) {
        if (dynamic_cast<const QV_Menu::Separator*>(item.get())) out.push_back("-");
        else if (auto* action = dynamic_cast<const QV_Menu::Action*>(item.get()))
            out.push_back((action->isChecked() ? "[x] " : "") + action->getName());
        else out.push_back(item->getName() + " >");
    }
    return out;
}

inline QV_Menu::Menu* submenu(const QV_Menu::Menu& menu, const std::string& name) {
    for (const auto& item : menu.getItems())
        if (auto* sub = dynamic_cast<QV_Menu::Menu*>(item.get()); sub && sub->getName() == name) return sub;
    return nullptr;
}

inline QV_Menu::Action* action(const QV_Menu::Menu& menu, const std::string& name) {
    for (const auto& item : menu.getItems())
        if (auto* a = dynamic_cast<QV_Menu::Action*>(item.get()); a && a->getName() == name) return a;
    return nullptr;
}

}  // namespace DisplayFixture
