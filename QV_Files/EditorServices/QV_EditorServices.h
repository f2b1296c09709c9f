#pragma once
// What the preset library (lists, folders, database, archives) asks of the editor that shows it: the one door from
// the preset library up to the editor. What it shares with the editor's own objects and controls comes by topic,
// each through one door of its own reached from here: the preferences, the undo history, the editor's tick and the
// drawing resources. The view manager answers all of them; the preset library's tests may answer them with a small
// fake. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_DrawingResources.h"
#include "QV_Files/EditorServices/QV_EditorPreferences.h"
#include "QV_Files/EditorServices/QV_EditorTimers.h"
#include "QV_Files/EditorServices/QV_EditorUndo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

class QV_Object;
class QV_PresetEngine;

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

    // --- The doors by topic, each answered by one object for the whole editor.
    [[nodiscard]] virtual QV_EditorPreferences& preferences() = 0;
    [[nodiscard]] virtual QV_EditorUndo& undoSteps() = 0;
    [[nodiscard]] virtual QV_EditorTimers& timers() = 0;
    [[nodiscard]] virtual QV_DrawingResources& drawingResources() = 0;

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
    // On the next tick every control gets the current value of its parameters.
    virtual void requestControlRefresh() = 0;
    // The patch list's current preset name changed.
    virtual void handlePresetNameChanged() = 0;
    // A preset library finished a scan and its lists rebuilt their trees.
    virtual void setPresetDatabaseReady() = 0;

    // --- Folders.
    virtual std::optional<std::string> getEditorFolder(unsigned index) = 0;

protected:
    ~QV_EditorServices() = default;
};
