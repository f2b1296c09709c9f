// What the view manager answers to the preset library through its door (QV_EditorServices): preferences, the
// engine and deferred work.
#include "QV_View/ViewMan/QV_ViewMan.h"

#include "QV_View/Interface/QV_View_Interface.h"

#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

// Null means either no store or no such entry; only the missing store is logged.
const char* QV_ViewMan::getPreferenceValue(const char* section, const char* key, int number) {
    QV_PreferencesView* store = getPreferencesView();
    if (!store) {
        QV_STD::printMessage("no Inst rec to provide for prefs");
        return nullptr;
    }
    return store->findPreference(section, key, number);
}

void QV_ViewMan::setPreferenceValue(const char* section, const char* key, const char* value, int number, int kind,
                                    bool write) {
    // The final true tells the listeners about the change.
    setPreferenceEntry(section, key, value, number, kind, write, true);
}

void QV_ViewMan::setPreferenceEntry(const char* group, const char* key, const char* value, int type, int kind,
                                    bool write, bool notify) {
    QV_PreferencesView* store = getPreferencesView();
    if (!store) return;
    const QV_ProcessDescription* description = getProcessDescription();
    // Without a product description the value is still stored, but the request to write the file
    // is dropped.
    store->setPreference(group, key, value, type, kind, description, write && description != nullptr, notify);
}

QV_PresetEngine* QV_ViewMan::getPresetEngine() {
    return getViewInterface();
}

void QV_ViewMan::runOnNextTick(std::function<void(QV_EditorServices&)> work, uint64_t key) {
    // Queuing twice with the same key before the tick runs only the later work, and Repeat::No
    // makes it run once. The work is moved into the item, so it outlives this call.
    addExec({[work = std::move(work)](QV_ControlHost* shownOn) {
                 // The unchecked cast relies on the item being run with a view manager as its
                 // host.
                 work(*static_cast<QV_ViewMan*>(shownOn));
                 return QV_Exec::Repeat::No;
             },
             key, int32_t(QV_Exec::Kind::LastOfKey)});
}
