#pragma once
// What a control may tell the editor to do to itself as a whole: change the GUI scale, the gamma or the theme,
// write script parts, drive the timer chain, write preferences. Kept apart from the control host so that what a
// control asks while it does its normal job stays one short list, and the few controls that change the whole
// editor say so where they do it (host.editorCommands()). The view manager answers both; the detached host answers
// these as an editor that has nothing does: it does nothing. Main thread only.
#include <cstdint>
#include <string>

class QV_ViewControl;

// One entry of the theme list.
struct QV_ThemeRecord {
    std::string scriptPath;
    std::string name;
    int32_t index = 0;  // 0 for entries matched by file name
    int32_t hasEditorSetup = 0;
};

class QV_EditorCommands {
public:
    // --- Scale and gamma.
    virtual void setGUIScale(float scale) = 0;
    virtual void setGraphicsGamma(int32_t index) = 0;

    // --- Themes.
    virtual QV_ThemeRecord* getTheme(int32_t index) = 0;
    virtual QV_ThemeRecord* findCurrentTheme() = 0;
    // The theme loads on the next tick: the switch rebuilds the control tree, the asking control included.
    virtual void requestTheme(int32_t index) = 0;
    virtual void makeDefaultSkin() = 0;

    // --- Script parts.
    virtual void injectSetup(int32_t editSetup, const char* placeholder) = 0;
    virtual void saveScriptPart(QV_ViewControl* control) = 0;

    // --- Timers and refresh.
    virtual void drainParameterPortExecs() = 0;
    virtual void updateTimerChain() = 0;
    virtual void scheduleTimerChainUpdate() = 0;
    // When the control's timer runs next: after `ticks` ticks (1: the next one; QV_ViewControl::kTimerAsleep:
    // not until woken), or, with 0, at the next tick at the latest (woken). False when the control has no place
    // in the editor's timer schedule (outside the chain, or no editor): then its timer is not called by ticks, or
    // is called on each one.
    virtual bool setTimerDue(QV_ViewControl* control, uint32_t ticks) = 0;
    // The number of the timer chain's run under way, or of the last one; 0 without a schedule.
    virtual uint64_t getTimerRun() const = 0;
    virtual void updateDisplayChain() = 0;
    virtual void onTimer() = 0;

    // --- Preference writes.
    virtual void setPreferenceGUIInfo(const char* domain, const char* name, int kind, const void* descriptor) = 0;
    virtual void setPreferenceGUIInfo(const char* group, const char* key, int type, const char (*texts)[32],
                                      int32_t count) = 0;
    // Stores the preference (and writes the preference file when write is set) without telling its listeners:
    // for a value the listener reported itself, or one whose listener would rebuild the asking control.
    // QV_EditorServices::setPreferenceValue is the same store with the listeners told.
    virtual void setPreferenceValueWithoutListeners(const char* group, const char* key, const char* value, int type,
                                                    int kind, bool write) = 0;

    // --- Built on the calls above.
    // Theme entry `index`: its name and whether it is the loaded theme; false past the list.
    bool themeEntry(int index, std::string* name, bool* current) {
        const QV_ThemeRecord* theme = getTheme(index);
        if (!theme) return false;
        if (name) *name = theme->name;
        if (current) *current = theme == findCurrentTheme();
        return true;
    }

protected:
    ~QV_EditorCommands() = default;
};
