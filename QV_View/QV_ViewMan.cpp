// The preference access that the code below the editor calls on its view manager; it lives with that code
// because those layers link it, while the rest of the view manager belongs to the editor layer.
#include "QV_View/QV_ViewMan.h"

#include "ObjectLibrary/QV_PreferencesView.h"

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
    setPreferenceEntry(section, key, value, number, kind, write, true);
}

void QV_ViewMan::setPreferenceEntry(const char* group, const char* key, const char* value, int type, int kind,
                                    bool write, bool notify) {
    QV_PreferencesView* store = getPreferencesView();
    if (!store) return;
    const QV_ProcessDescription* description = getProcessDescription();
    store->setPreference(group, key, value, type, kind, description, write && description != nullptr, notify);
}
