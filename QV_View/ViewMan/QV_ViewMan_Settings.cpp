// The editor's small settings: the appearance the controls change (size, theme, text antialiasing, graphics gamma), the path table, the theme records, the edit selection, the modal
// message blocker and the preferences pane.
#include <cstring>
#include <filesystem>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_StartFile.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Settings reach the user through two stores here: engine parameters in "PCore" hold an instance's
// size and theme, while preference values hold text antialiasing and gamma as words. A change is
// normally stored first and then applied by a rescale, redraw or graphic reload; a theme choice is
// merely noted as a request. Paths and themes sit in member tables guarded by index checks, and an
// empty path counts as undefined. Selection is kept as flags on the controls and gathered again
// into a list after each change. The two panes are looked up by name under the root control and
// made or loaded when the search fails.
constexpr const char* kGammaChoices[] = {"brighter", "bright", "neutral", "dark", "darker"};
// The position in the table is the index callers use, but the preference keeps the word.
// Reordering the words therefore changes the index an already stored choice reads back as, and the
// count and the neutral index must follow any edit of the table.
constexpr int32_t kGammaChoiceCount = 5;
constexpr int32_t kNeutralGamma = 2;
constexpr int32_t kModalBlockerLayer = 40;

bool validPathIndex(int32_t index) { return index >= 0 && index < QV_ViewMan::kPathCount; }

// Gives null for a missing root, for an unknown name and for a found object that is not a view
// control, so callers need one test.
QV_ViewControl* findControl(QV_ViewControl* root, const char* name) {
    return root ? dynamic_cast<QV_ViewControl*>(root->findByName(name)) : nullptr;
}

}  // namespace

// With SizeKept::AsDefault the engine is left null on purpose, so no instance parameter is written
// and just the scale changes. An index outside the table is ignored altogether.
void QV_ViewMan::chooseEditorSize(int32_t index, SizeKept kept) {
    if (index < 0 || index >= kEditorSizeCount) return;
    QV_View_Interface* engine = kept == SizeKept::AsDefault ? nullptr : getViewInterface();
    // Index 5 gives 0 steps, index 7 gives 2 and index 3 gives -2.
    if (engine) {
        // "GScale" counts steps from 100 %, as the start-up reads it back.
        const float steps = float(index - 5);
        if (QV_ParameterInfo* parameter = engine->findParameter("PCore", "GScale"))
            engine->view_setParameter(parameter->ParamID, &steps);
        // "GScSet" is raised to 1 for this one case; the other choices leave it as it was.
        if (kept == SizeKept::ForInstanceOverDefault)
            if (QV_ParameterInfo* parameter = engine->findParameter("PCore", "GScSet")) {
                const float one = 1.0f;
                engine->view_setParameter(parameter->ParamID, &one);
            }
    }
    setGUIScale(editorSizeScale(index));
}

// The index is a position in the theme list. The name is stored when a record exists there, but
// the request is passed on even when none does.
void QV_ViewMan::chooseTheme(int32_t index) {
    if (QV_ThemeRecord* theme = getTheme(index))
        if (QV_View_Interface* engine = getViewInterface()) engine->setStringParameterByName("PCore", "GFile", theme->name);
    requestTheme(index);
}

// A preference that was never stored counts as on. Once stored, the match is exact, so "yes" in
// small letters reads as off.
bool QV_ViewMan::isTextAntialiasingOn() {
    const char* stored = getPreferenceValue(QV_PreferenceKeys::kTextAntialiasing.group, QV_PreferenceKeys::kTextAntialiasing.key, 0);
    return !stored || std::strcmp(stored, "YES") == 0;
}

void QV_ViewMan::setTextAntialiasing(bool on) {
    setPreferenceValue(QV_PreferenceKeys::kTextAntialiasing.group, QV_PreferenceKeys::kTextAntialiasing.key, on ? "YES" : "NO", 0, 1, true);
    redrawAll();
}

void QV_ViewMan::setGraphicsGamma(int32_t index) {
    // The unsigned cast catches negative numbers too: -1 becomes 4294967295, which is above 4.
    // Such an index falls back to 2 and is then stored as "neutral".
    if (uint32_t(index) >= uint32_t(kGammaChoiceCount)) {
        QV_STD::printMessage("inGamma %d", index);
        index = kNeutralGamma;
    }
    const char* stored = getPreferenceValue(QV_PreferenceKeys::kGraphicsGamma.group, QV_PreferenceKeys::kGraphicsGamma.key, 0);
    // An unchanged choice ends here, which spares the reload of the graphics. With nothing stored
    // yet, even "neutral" is written and reloaded.
    if (stored && std::strcmp(stored, kGammaChoices[index]) == 0) {
        QV_STD::printMessage("inGamma == graphicsGamma - %d", index);
        return;
    }
    setPreferenceValue(QV_PreferenceKeys::kGraphicsGamma.group, QV_PreferenceKeys::kGraphicsGamma.key, kGammaChoices[index], 0, 1, true);
    QV_STD::printMessage("graphics Gamma %s", kGammaChoices[index]);
    if (firstGraphic_) {
        QV_STD::printMessage("RELOAD INITIATED");
        firstGraphic_->reload(true);
    }
}

// Turns the stored word back into its table position, so "dark" gives 3. A missing or unknown word
// is logged and read as neutral, without writing anything back.
int32_t QV_ViewMan::getGraphicsGamma() {
    const char* stored = getPreferenceValue(QV_PreferenceKeys::kGraphicsGamma.group, QV_PreferenceKeys::kGraphicsGamma.key, 0);
    if (!stored) {
        QV_STD::printMessage("ALERT! int\tQV_ViewMan::getGraphicsGamma() value undefined");
        return kNeutralGamma;
    }
    for (int32_t i = 0; i < kGammaChoiceCount; ++i)
        if (std::strcmp(stored, kGammaChoices[i]) == 0) return i;
    QV_STD::printMessage("ALERT! int\tQV_ViewMan::getGraphicsGamma() undefined value");
    return kNeutralGamma;
}

// The caller owns the returned stream and has to close it, and must expect null.
FILE* QV_ViewMan::openFile(int32_t index, bool write) {
    if (!validPathIndex(index) || paths_[size_t(index)].empty()) {
        QV_STD::printMessage("ERROR(QV_ViewMan::openFile): path(%d) not defined.", index);
        return nullptr;
    }
    const std::string& path = paths_[size_t(index)];
    QV_STD::printMessage("(QV_ViewMan::openFile) path is '%s'.", path.c_str());
    // This mode creates the file or empties an existing one at once, before anything is written.
    if (write) return std::fopen(path.c_str(), "wb+");
    return QV_StartFile::open(path).releaseAsStream();
}

void QV_ViewMan::setPath(int32_t index, const std::string& path) {
    if (validPathIndex(index)) paths_[size_t(index)] = path;
}

// Emptying the entry is what makes getPath and openFile treat it as undefined; setUpFolder relies
// on this when a folder cannot be made.
void QV_ViewMan::clearPath(int32_t index) {
    if (validPathIndex(index)) paths_[size_t(index)].clear();
}

// The result is a copy, so a later setPath or clearPath does not change what the caller holds.
std::optional<std::string> QV_ViewMan::getPath(int32_t index) {
    if (!validPathIndex(index) || paths_[size_t(index)].empty()) return std::nullopt;
    return paths_[size_t(index)];
}

// A script is listed once, and the first entry wins even if the name or index differs. Comparing
// as paths makes "a//b.txt" equal to "a/b.txt", but "a/./b.txt" still counts as another script.
void QV_ViewMan::addTheme(const std::string& path, const std::string& name, int32_t index, int32_t hasEditorSetup) {
    const std::filesystem::path scriptPath(path);
    for (const QV_ThemeRecord& theme : themes_)
        if (std::filesystem::path(theme.scriptPath) == scriptPath) return;
    themes_.push_back({path, name, index, hasEditorSetup});
}

// Takes the position in the list, not the index field inside the record. The result points into
// the list itself, and the cast turns a negative index into one past the end.
QV_ThemeRecord* QV_ViewMan::getTheme(int32_t index) {
    return uint32_t(index) < themes_.size() ? &themes_[size_t(index)] : nullptr;
}

QV_ThemeRecord* QV_ViewMan::findThemeByName(const char* name) {
    if (!name) return nullptr;
    for (QV_ThemeRecord& theme : themes_)
        if (theme.name == name) return &theme;
    return nullptr;
}

// Only notes the wish and drops the preference listeners; no script is loaded here.
void QV_ViewMan::requestTheme(int32_t index) {
    themeRequest_ = index;
    if (rootControl_) rootControl_->unregisterPreferenceListeners(true);
}

QV_ThemeRecord* QV_ViewMan::findCurrentTheme() {
    // A theme's script may include others, and the last loaded script path names the last of them: the theme that a
    // selection, the skin choice or a THEME line loaded is known by its index.
    if (currentThemeIndex_ != 0)
        for (QV_ThemeRecord& theme : themes_)
            if (theme.index == currentThemeIndex_) return &theme;
    // Reached when no index is known, or when no record carries the known one.
    const std::filesystem::path loaded(getSetupName());
    for (QV_ThemeRecord& theme : themes_) {
        const std::filesystem::path script(theme.scriptPath);
        // A record with index 0 matches by file name alone, the others by whole path. With
        // "/a/x.txt" loaded, a record for "/b/x.txt" matches if its index is 0 but not if it is 3.
        const bool matches = theme.index != 0 ? script == loaded : script.filename() == loaded.filename();
        if (matches) return &theme;
    }
    return nullptr;
}

// Null names no control: the list is collected anew with the last argument set, and the hover
// state is cleared as well.
void QV_ViewMan::selectControl(QV_ViewControl* control, bool selected) {
    if (!control) {
        selection_ = nullptr;
        if (rootView_) rootView_->collectSelection(&selection_, nullptr, false, true);
        resetHover();
        return;
    }
    if (!control->isMutable()) {
        QV_STD::printMessage("Can't select immutable control");
        return;
    }
    if ((control->getEditFlags() & QV_ViewControl::kEditNotSelectable) != 0 || control == rootView_) return;
    // The old selected bit is cleared first, so deselecting works by adding nothing. The shift by
    // 20 has to agree with kEditSelected.
    control->setEditFlags((control->getEditFlags() & ~QV_ViewControl::kEditSelected) | (uint32_t(selected) << 20));
    control->redraw();
    // The list is rebuilt from the flags instead of being patched, so the flag must be set before
    // this point.
    selection_ = nullptr;
    if (rootView_) rootView_->collectSelection(&selection_, nullptr, false, false);
}

void QV_ViewMan::resetHover() {
    if (!context_) return;
    context_->hoverControl = nullptr;
    context_->hoverPosition = {-1.0f, -1.0f};
    context_->hoverWord = 0;
}

// Returns the pane hidden when newly made, so showing it is up to the caller. An existing pane
// comes back unchanged, with the bounds it took from the root's first child at creation.
QV_ViewControl* QV_ViewMan::showModalMessageBlocker() {
    if (QV_ViewControl* existing = findControl(rootControl_, "ModalMessageBlockerPane")) return existing;
    auto* first = rootControl_ ? dynamic_cast<QV_ViewControl*>(rootControl_->firstChild) : nullptr;
    if (!first) return nullptr;
    QV_Rect bounds = first->getBounds();
    QV_ViewControl* pane = createControl("Pane", &bounds);
    if (!pane) return nullptr;
    pane->setStatusFlags(false, true, false);
    pane->setEditable(false);
    pane->setProperty("hideOnInit", 0, "YES");
    pane->setColour(findColour("trans black"), 0);
    pane->setDrawLayer(kModalBlockerLayer);
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    // The search at the top goes by this name; without it every call would add another pane.
    pane->setName("ModalMessageBlockerPane");
    rootControl_->addControl(pane, QV_ViewControl::kAllLayers, true);
    rootControl_->redraw();
    return pane;
}

bool QV_ViewMan::showPreferencesPane() {
    if (!findControl(rootControl_, "preferencesPane")) {
        QV_STD::printMessage("rootControl.name %s", rootControl_ ? rootControl_->getName() : "");
        if (const std::optional<std::string> script = getPath(kPreferencesScriptPath)) {
            // The preferences load into "MainPane" if there is one, otherwise into the root
            // control by its own name.
            const char* placeholder = findControl(rootControl_, "MainPane") ? "MainPane"
                                      : rootControl_                         ? rootControl_->getName()
                                                                             : nullptr;
            loadSetup(script->c_str(), 0, placeholder);
        }
    }
    // Searched again because the load may have failed or its script may not define the pane.
    if (QV_ViewControl* pane = findControl(rootControl_, "preferencesPane")) return pane->setVisible(true, 1, false);
    QV_STD::printMessage("preferencesPane still not loaded!!");
    return false;
}

void QV_ViewMan::setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                               bool write) {
    setPreferenceValue(group, key, value, typeId, kind, write);
}

const char* QV_ViewMan::getPreference(const char* group, const char* key, int typeId) {
    return getPreferenceValue(group, key, typeId);
}

void QV_ViewMan::notifyPreferenceChanged(const char* key, const char* value) { preferenceChanged(key, value); }
