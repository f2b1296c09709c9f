#pragma once
// What the preset library (lists, folders, database, archives) asks of the editor that shows it: the one door from
// the preset library up to the editor. The view manager answers it; the preset library's tests may answer it with a
// small fake. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VoxarumFrame/Product/QV_ProcessDescription.h"

class QV_Graphic;
class QV_Object;
class QV_PreferencesView;
class QV_PresetEngine;
class QV_TimerClient;

class QV_EditorServices {
public:
    // One modal alert as the platform is asked to show it; texts are already translated.
    struct AlertRequest {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
        int style = 3;  // 2 informational, 3 the platform's default, 4 critical
    };
    // Called once when a dialog closes: the button pressed and the values of the dialog's fields.
    using DialogAnswer = std::function<void(const std::string& button, const std::map<std::string, std::string>& fields)>;
    // The editor folder that holds the GUI scripts.
    static constexpr unsigned kScriptsFolder = 3;

    // --- Texts and questions to the user.
    // The translation of the key in the current locale; the key itself when there is none.
    virtual const std::string& getLocaleString(const std::string& key) = 0;
    // Shows the alert and waits for the user; answers the index of the button pressed, -1 when none was chosen.
    virtual int runModalAlert(const AlertRequest& request) = 0;
    // Shows the JSON dialog of that name with the values filled in and hands its answer to onClose.
    virtual void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                           DialogAnswer onClose) = 0;

    // --- The product and the engine.
    // Null for an editor that was never given a product.
    virtual const QV_ProcessDescription* getProcessDescription() const = 0;
    // The engine as the preset lists use it; null before the editor has one.
    virtual QV_PresetEngine* getPresetEngine() = 0;

    // --- The browser views. Messages go to the control tree's root; null before the tree exists.
    virtual QV_Object* getRootControl() = 0;
    // Records an undo step over the whole engine state (and the patch list's current preset) before a load.
    virtual void addStateUndo(const char* name, QV_Object* control) = 0;
    // On the next tick every control gets the current value of its parameters.
    virtual void requestControlRefresh() = 0;
    // The patch list's current preset name changed.
    virtual void handlePresetNameChanged() = 0;
    // A preset library finished a scan and its lists rebuilt their trees.
    virtual void setPresetDatabaseReady() = 0;

    // --- Preferences.
    // The stored text of an editor preference; null when none is stored or there is no store.
    virtual const char* getPreferenceValue(const char* section, const char* key, int number) = 0;
    // Stores an editor preference and tells its listeners; with write, the preference file is written too.
    virtual void setPreferenceValue(const char* section, const char* key, const char* value, int number, int kind,
                                    bool write) = 0;
    // The editor's preference store; null when the editor has none.
    virtual QV_PreferencesView* getPreferencesView() = 0;

    // --- Ticks and deferred work.
    virtual void addTimerClient(QV_TimerClient* client) = 0;
    virtual void removeTimerClient(QV_TimerClient* client) = 0;
    // Runs the work once on the editor's next tick; queued again under the same key, only the last one runs.
    virtual void runOnNextTick(std::function<void(QV_EditorServices&)> work, uint64_t key) = 0;

    // --- Resources.
    virtual std::optional<std::string> getEditorFolder(unsigned index) = 0;
    // A graphic of the editor by name (folder icons); null when there is none.
    virtual QV_Graphic* findGraphic(const char* name) = 0;

protected:
    ~QV_EditorServices() = default;
};
