// The editor's menus: one flat table per view manager filled by controls, menu models or the graphics and
// button-action lists, and the delivery of the chosen entry.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Controls/Base/QV_EditorMenuLists.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {


// The builder a control gets while no menu is being built: it begins the view manager's menu for the control,
// fills the table once it is building (adds before that go nowhere) and shows it.
class QV_ViewManPopupOpener final : public QV_IMenuBuilder {
public:
    explicit QV_ViewManPopupOpener(QV_ViewMan& viewMan) : viewMan_(viewMan) {}

    void beginMenu(QV_ViewControl* control, float x, float y, int kind) override {
        const vecT<float> point{x, y};
        viewMan_.beginMenu(control, &point, kind);
    }
    int addMenuItem(int menu, int value, const char* text, unsigned long icon, int flags, void* data) override {
        QV_MenuTable& table = viewMan_.getMenuTable();
        return table.isBuilding() ? table.addMenuItem(menu, value, text, icon, flags, data) : 0;
    }
    int beginSubMenu(int parentMenu, const char* text, unsigned long icon, bool copyText) override {
        QV_MenuTable& table = viewMan_.getMenuTable();
        return table.isBuilding() ? table.beginSubMenu(parentMenu, text, icon, copyText) : 0;
    }
    bool showMenu() override { return viewMan_.showBuiltMenu(); }
    void addGraphicsItems(int menu, int value) override {
        if (viewMan_.getMenuTable().isBuilding()) viewMan_.addGraphicsMenu(menu, value);
    }

private:
    QV_ViewMan& viewMan_;
};

}  // namespace

QV_IMenuBuilder* QV_ViewMan::getMenuBuilder() {
    if (menuTable_.isBuilding()) return &menuTable_;
    if (!popupOpener_) popupOpener_ = std::make_shared<QV_ViewManPopupOpener>(*this);
    return popupOpener_.get();
}

bool QV_ViewMan::showBuiltMenu() {
    if (!menuTable_.isBuilding()) return false;
    lastMenuHandled_ = false;
    showMenu(0);
    // A platform that shows no menu leaves it built: nothing was chosen.
    if (menuTable_.isBuilding()) endMenu();
    return lastMenuHandled_;
}

void QV_ViewMan::beginMenu(QV_ViewControl* owner, const vecT<float>* where, int32_t kind) {
    menuOwner_ = owner;
    menuPoint_ = where ? *where : vecT<float>{};
    menuTable_.begin(kind);
}

int32_t QV_ViewMan::addMenuItem(int32_t parent, int32_t value, const char* text, QV_Graphic* icon, uint32_t flags,
                                uint64_t data) {
    return menuTable_.addItem(parent, value, text, icon, flags, data);
}

int32_t QV_ViewMan::beginSubMenu(int32_t parent, const char* text, QV_Graphic* icon, bool copyText) {
    return menuTable_.addSubMenu(parent, text, icon, copyText);
}

void QV_ViewMan::sortMenus() { QV_STD::printMessage("QV_ViewMan::sortMenus() is not yet ready to go (Cocoa menu Index bug)"); }

void QV_ViewMan::addMenuModel(QV_Menu::Menu* model, int32_t initial) {
    if (model) {
        int32_t counter = 0;
        model->buildItems(menuTable_, 0, QV_Menu::kModelMenuType, &counter);
        // The table points into the model's entries: the editor keeps them until the menu ends.
        menuModel_ = std::make_unique<QV_Menu::Menu>(std::move(*model));
    }
    showMenu(initial);
}

void QV_ViewMan::openMenu(const vecT<float>* where, int32_t initial, QV_Menu::Menu* model) {
    beginMenu(nullptr, where, 0);
    addMenuModel(model, initial);
}

bool QV_ViewMan::handleMenuResult(QV_ViewControl* owner, const vecT<float>* where, int32_t kind, int32_t index,
                                  QV_MenuItemRecord* record) {
    const bool handled = deliverMenuResult(owner, where, kind, index, record);
    lastMenuHandled_ = handled && index != 0;
    return handled;
}

bool QV_ViewMan::deliverMenuResult(QV_ViewControl* owner, const vecT<float>* where, int32_t kind, int32_t index,
                                   QV_MenuItemRecord* record) {
    if (menuModel_) {
        // A dismissed menu comes back with the main record, whose value (the menu kind) no action carries: the
        // result callbacks hear false. A callback may open a menu of its own, which takes the view manager's slot
        // and ends with its own model; this one is held here until it has run.
        std::unique_ptr<QV_Menu::Menu> running = std::move(menuModel_);
        const bool ran = record && running->trigger(record->id);
        if (!menuModel_) menuModel_ = std::move(running);
        if (!owner || ran) return true;
    }
    if (!owner) return false;
    const vecT<float> point = where ? *where : menuPoint_;
    if (owner->isSelected() && record && (record->flags & QV_MenuTable::kToSelection)) {
        bool taken = false;
        for (QV_ViewControl* selected = selection_; selected; selected = selected->getNextSelected())
            taken = selected->performMenuCommand(point, kind, index != 0, record) || taken;
        if (taken) return true;
    }
    return owner->performMenuCommand(point, kind, index != 0, record);
}

void QV_ViewMan::endMenu() {
    menuTable_.end();
    menuModel_.reset();
}

// --- Graphics by group.

int32_t QV_ViewMan::findGraphicGroup(const char* name) { return QV_EditorMenuLists::findGraphicGroup(name); }

const char* QV_ViewMan::getGraphicGroupName(int32_t index) { return QV_EditorMenuLists::graphicGroupName(index); }

void QV_ViewMan::addGraphicsMenu(int32_t parent, int32_t value) {
    std::vector<QV_Graphic*> graphics;
    if (QV_ObjectRegistry* objects = objectRegistry_.get()) {
        for (int32_t i = 0; i < objects->getCount(); ++i) {
            QV_Object* object = objects->entryAt(i).object;
            if (!object || object == this) continue;
            if (auto* graphic = dynamic_cast<QV_Graphic*>(object)) graphics.push_back(graphic);
        }
    }
    std::stable_sort(graphics.begin(), graphics.end(), [](const QV_Graphic* a, const QV_Graphic* b) {
        return strcasecmp(a->getName(), b->getName()) < 0;
    });
    int32_t groupMenus[kGraphicGroupCount] = {parent};
    for (int32_t group = 1; group < kGraphicGroupCount; ++group)
        groupMenus[group] = beginSubMenu(parent, QV_EditorMenuLists::graphicGroupName(group), nullptr, false);
    for (QV_Graphic* graphic : graphics) {
        int32_t group = graphic->getPathIndex();
        if (group < 0 || group >= kGraphicGroupCount) group = 0;
        auto* icon = dynamic_cast<QV_Graphic*>(graphic->firstChild);
        addMenuItem(groupMenus[group], value, graphic->getName(), icon ? icon : graphic, 0,
                    uint64_t(reinterpret_cast<uintptr_t>(graphic)));
    }
}

// --- Button actions.

const std::array<QV_ViewMan::ButtonAction, QV_ViewMan::kButtonActionCount>& QV_ViewMan::getButtonActionList() {
    return QV_EditorMenuLists::buttonActions();
}

void QV_ViewMan::addButtonActionMenuItems(int32_t parent, int32_t value) {
    for (const ButtonAction& action : getButtonActionList())
        addMenuItem(parent, value, action.name, nullptr, 0, uint64_t(reinterpret_cast<uintptr_t>(&action)));
}

void QV_ViewMan::loadMidiAssignFile() {
    const QV_ProcessDescription* description = getProcessDescription();
    std::optional<boost::filesystem::path> path;
    if (description) path = getMidiAssignPath(description->manufacturer, description->main, description->sub);
    QV_PreferencesView* preferences = getPreferencesView();
    if (!path || !preferences) {
        QV_STD::printMessage("ERROR: Can't load MIDI assign file.");
        return;
    }
    QV_AudioMan* engine = viewInterface_ ? viewInterface_->getAudioMan() : nullptr;
    preferences->loadMidiAssignMap(*path, engine);
}
