#pragma once
// What a control may tell the editor to do to itself as a whole: the one channel for whole-editor actions. The
// four-letter commands buttons and menus name (undo, redo, align, preset steps, web and folder opening, ...), a
// redraw of the whole editor, MIDI assignment and sound-set files, the appearance (size, theme, text antialiasing,
// gamma) and script parts. Kept apart from the control host so that what a control asks while it does its normal job stays
// one short list, and the few controls that change the whole editor say so where they do it
// (host.editorCommands()). The view manager answers both; the detached host answers these as an editor that has
// nothing does: it does nothing. Main thread only.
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
    // --- Commands by code and whole-editor actions.
    // Runs the command of that four-character code (QV_EditorMenuLists::fourCharCode), with its text argument
    // where it takes one (a web address, a folder, a module's preset list); an unknown code does nothing.
    virtual void dispatchCommand(uint32_t code, const char* argument) = 0;
    // Redraws the root control's bounds.
    virtual void redrawAll() = 0;
    // Reads the product's MIDI assignments file again into the editor's assignments (and the engine's).
    virtual void loadMidiAssignFile() = 0;
    // Asks the user for a sound-set archive and installs it; false when no install was started.
    virtual bool selectAndInstallSoundset() = 0;

    // --- The editor's appearance: one operation for each change, whichever control offers it (the appearance
    // switch, the pane's menu, the preferences table).
    // The editor's sizes: size i (0 to 15) shows the editor at 50 % + 10 % * i and is named kQV_GuiSizeNames[i]
    // ("50%" to "200%"). The index of a size by its name is -1 for a name that is none of them.
    static constexpr int32_t kEditorSizeCount = 16;
    static float editorSizeScale(int32_t index);
    static int32_t editorSizeIndex(const char* name);
    // Where a chosen size is kept besides being shown at once.
    enum class SizeKept {
        // As the default of every editor: the preferences table stores "DefaultUISize" itself.
        AsDefault,
        // As the instance's "GScale", which its next editor opens at only while "GScSet" marks the instance's own.
        ForInstance,
        // As the instance's "GScale", marked as the instance's own ("GScSet"): its next editor opens at it.
        ForInstanceOverDefault,
    };
    // Shows the editor at the size (an index outside the sizes changes nothing) and keeps it as asked.
    virtual void chooseEditorSize(int32_t index, SizeKept kept) = 0;
    // Keeps the theme's name as the instance's ("GFile") and loads the theme on the next tick: the switch rebuilds
    // the control tree, the asking control included.
    virtual void chooseTheme(int32_t index) = 0;
    // The loaded theme becomes the default skin.
    virtual void makeDefaultSkin() = 0;
    // Text antialiasing, the editor's preference (on while none is stored); a change is stored and redraws the
    // whole editor.
    virtual bool isTextAntialiasingOn() = 0;
    virtual void setTextAntialiasing(bool on) = 0;
    // The gamma graphics are drawn with, stored as the editor's preference; the graphics load again.
    virtual void setGraphicsGamma(int32_t index) = 0;

    // --- The theme list.
    virtual QV_ThemeRecord* getTheme(int32_t index) = 0;
    virtual QV_ThemeRecord* findCurrentTheme() = 0;

    // --- Script parts.
    virtual void injectSetup(int32_t editSetup, const char* placeholder) = 0;
    virtual void saveScriptPart(QV_ViewControl* control) = 0;

    // --- The tick's schedule of the controls' timers (the rest of the tick is timers()).
    // When the control's timer runs next: after `ticks` ticks (1: the next one; QV_ViewControl::kTimerAsleep:
    // not until woken), or, with 0, at the next tick at the latest (woken). False when the control has no place
    // in the editor's timer schedule (outside the chain, or no editor): then its timer is not called by ticks, or
    // is called on each one.
    virtual bool setTimerDue(QV_ViewControl* control, uint32_t ticks) = 0;
    // The number of the timer chain's run under way, or of the last one; 0 without a schedule.
    virtual uint64_t getTimerRun() const = 0;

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
