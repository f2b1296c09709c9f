#pragma once
// The editor's view manager as the code below the editor sees it: graphics and texts by name, the modal alerts,
// the editor's preferences, its root control, its view interface, and the timer that ticks the registered timer
// clients. The editor's own view manager implements these; tests use a scripted double.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QV_View/QV_Exec.h"
#include "QV_View/QV_TimerClient.h"

class QV_Colour;
class QV_Graphic;
class QV_Object;
class QV_PreferencesView;
class QV_View_Interface;
struct QV_ProcessDescription;

class QV_ViewMan : public QV_TimerClientList {
public:
    // One modal alert as the platform is asked to show it; texts are already translated.
    struct AlertRequest {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
        int style = 3;  // 2 informational, 3 the platform's default, 4 critical
    };

    virtual ~QV_ViewMan() = default;

    // The graphic registered under exactly that name; null when there is none.
    virtual QV_Graphic* findGraphic(const char* name) = 0;
    // The colour registered under exactly that name; null when there is none. Generated colour names ask it to
    // stay unique.
    virtual QV_Colour* findColour(const char* name) {
        (void)name;
        return nullptr;
    }
    // The translation of the key in the current locale; the key itself when the tables have none.
    virtual const std::string& getLocaleString(const std::string& key) = 0;
    // Shows the alert and waits for the user; answers the index of the button pressed.
    virtual int runModalAlert(const AlertRequest& request) = 0;

    // The top of the editor's control tree, through which framework messages reach every control; null before the
    // tree exists.
    virtual QV_Object* getRootControl() { return nullptr; }
    // The editor's preference store; null when the editor has none.
    virtual QV_PreferencesView* getPreferencesView() { return nullptr; }
    // The product the editor runs for: what the preference file is written for (null keeps changes in memory
    // only) and the names under which the product's folders are found.
    virtual const QV_ProcessDescription* getProcessDescription() const { return nullptr; }
    // The bridge to the engine; null when the editor is not attached.
    virtual QV_View_Interface* getViewInterface() { return nullptr; }

    // The stored text of an editor preference; null when none is stored or there is no store.
    const char* getPreferenceValue(const char* section, const char* key, int number);
    // Stores an editor preference and tells its listeners; with write, the preference file is written too.
    void setPreferenceValue(const char* section, const char* key, const char* value, int number, int kind,
                            bool write);

    // The unique-id counter: answers the running object number, then increments it. Every editor object takes
    // one at construction, so generated names ("Knob 12") stay unique within one editor.
    int32_t nextUniqueId() { return objectInstance_++; }

    // What the locale asks of its editor. The defaults suit a view manager without a timer, mouse or product.
    // Queues work on the deferred-work list that the view timer runs on its next tick.
    virtual void addExec(QV_Exec::Item&& item) { (void)item; }
    // How many mouse presses the editor has seen; counted before each press is handled.
    virtual uint64_t getMouseDownCount() const { return 0; }
    // What the preset lists ask of the editor. The defaults suit a view manager without controls or undo history.
    // Records an undo step over the whole engine state (and the patch list's current preset) before a load.
    virtual void addStateUndo(const char* name, QV_Object* control) {
        (void)name;
        (void)control;
    }
    // On the next tick every control gets the current value of its parameters.
    virtual void requestControlRefresh() {}
    // The patch list's current preset name changed.
    virtual void handlePresetNameChanged() {}
    // A preset library finished a scan and its lists rebuilt their trees.
    virtual void setPresetDatabaseReady() {}
    // Shows the JSON dialog of that name from the current locale's archive with the values filled in; no result
    // is wanted.
    virtual void showDialog(const std::string& name, const std::map<std::string, std::string>& values) {
        (void)name;
        (void)values;
    }

private:
    int32_t objectInstance_ = 0;
};
