#pragma once
// What a control may tell the editor to do to itself as a whole: the one channel for whole-editor actions. The
// four-letter commands buttons and menus name (undo, redo, align, preset steps, web and folder opening, ...), a
// redraw of the whole editor, MIDI assignment and sound-set files, the GUI scale, the gamma and the theme, and
// script parts. Kept apart from the control host so that what a control asks while it does its normal job stays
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
