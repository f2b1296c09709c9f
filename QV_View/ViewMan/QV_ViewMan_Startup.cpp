// Start-up of an editor once its view manager exists: locale, preferences, gamma and GUI scale, images and
// themes, the edit root and the GUI script fitted to the editor, and the announcements to the controls and the
// engine. Every phase is timed in the log against the view manager's creation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {

// An empty result covers three cases: no engine, no such parameter in "PCore", or no value address
// for it. Callers can therefore tell a missing parameter from one that holds 0. The value is read
// as a float, so ask only for float parameters.
std::optional<float> startupParameterValue(QV_View_Interface* engine, const char* name) {
    QV_ParameterInfo* info = engine ? engine->findParameter("PCore", name) : nullptr;
    if (!info) return std::nullopt;
    const auto* value = static_cast<const float*>(engine->getParameterValue(info->ParamID));
    return value ? std::optional<float>(*value) : std::nullopt;
}

}  // namespace

// The steady clock keeps these figures right when the system time is changed during start-up.
double QV_ViewMan::elapsedMilliseconds() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - createdAt_).count();
}

void QV_ViewMan::loadPreferences() { QV_Preferences::loadPreferences(processDescription_, *this); }

// A path that is already set wins, so these names are only fallbacks. The scripts folder must be
// known before the call; without it the path stays unset and nothing is logged.
void QV_ViewMan::setDefaultPath(int32_t index, const char* fileName) {
    if (getPath(index)) return;
    const std::optional<std::string> scripts = getPath(kScriptsFolderPath);
    if (!scripts || !fileName) return;
    setPath(index, (boost::filesystem::path(*scripts) / fileName).string());
}

// Siblings are walked by the loop and children by recursion, so the siblings that follow the given
// control are cleared along with its own subtree.
void QV_ViewMan::clearEditFlags(QV_ViewControl* first) {
    for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
        control->setEditFlags(control->getEditFlags() & ~0x10000u);
        // Read back after the write: a name is logged only when the control kept the bit although
        // it was told to drop it.
        if ((control->getEditFlags() & 0x10000u) != 0) QV_STD::printMessage("EDITABLE: %s", control->getName());
        clearEditFlags(control->getFirstChildControl());
    }
}

// Adds to both counters without resetting them, as the recursion needs; the caller starts them at
// 0. A control with no type key, or whose type is not in the registrar's list, is counted but adds
// nothing to the size.
void QV_ViewMan::countControls(QV_ViewControl* first, int32_t* count, int32_t* size) {
    for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
        ++*count;
        if (const void* key = control->getTypeKey(); key && registrar_)
            for (const QV_ControlTypeInfo* type = registrar_->firstControlType(); type; type = type->next)
                if (type == key) {
                    *size += int32_t(getTypeObjectSize(type->create));
                    break;
                }
        countControls(control->getFirstChildControl(), count, size);
    }
}

// The scale comes from the instance's "GScale" or, when "GScSet" exists and is not above 0, from
// the default size preference. Without "GScale" neither is used and the current scale stays. Must
// run after the preferences are loaded.
void QV_ViewMan::applyGuiScaleOnInit() {
    const std::optional<float> scaleValue = startupParameterValue(viewInterface_, "GScale");
    if (!scaleValue) {
        QV_STD::printMessage("NO GUIScale on init");
        return;
    }
    // An instance that lacks "GScSet" counts as having its own scale; only a stored value of 0 or
    // less leads to the preference.
    const std::optional<float> overridden = startupParameterValue(viewInterface_, "GScSet");
    if (!overridden || *overridden > 0.0f) {
        // The parameter is centred on 0 while the table starts at 0: -2 becomes index 3, 0 becomes
        // 5. The cast cuts toward zero, so 0.7 also gives 5.
        const auto index = int32_t(*scaleValue + 5.0f);
        // The parameter's range keeps the index inside the table; anything else is a damaged state.
        if (index < 0 || index >= kEditorSizeCount) {
            QV_STD::printMessage("GUI scale index %d out of range: keeping %f", index, double(guiScale_));
            return;
        }
        applyGuiScaleIndex(index);
        QV_STD::printMessage(
            "Ignoring GUI scale value from preferences since this instance has an overwrite value. Applying %d -> %f",
            index, double(guiScale_));
        return;
    }
    QV_STD::printMessage("No instance-specific GUI scale value found. Trying to load default GUI scale from "
                         "preferences.");
    const int32_t index = editorSizeIndex(getPreferenceValue(QV_PreferenceKeys::kDefaultUISize.group, QV_PreferenceKeys::kDefaultUISize.key, 0));
    // A negative index means the preference names no known size; the scale then stays as it was.
    if (index < 0) return;
    applyGuiScaleIndex(index);
    QV_STD::printMessage("Using default GUI scale value on init from preferences. Applying %d -> %f", index,
                         double(guiScale_));
}

// An editor opened at a scale its screen cannot show whole opens at the largest scale it can (the smallest when none
// can). The scale the user chose stays where it is kept (the instance's "GScale", the default size preference), so
// the editor opens at it again on a screen large enough.
void QV_ViewMan::fitGuiScaleToScreen(float width, float height) {
    // Measured in whole pixels, cut like the rest of the editor's sizes: a width of 1001 at scale
    // 1.5 is tested as 1501.
    auto fits = [&](float scale) { return fitsScreen(std::trunc(width * scale), std::trunc(height * scale)); };
    if (fits(guiScale_)) return;
    // Searches down from the last entry, passing over scales above the current one, so fitting can
    // shrink the editor but not enlarge it. Index 0 ends the search untested, which guarantees a
    // result.
    int32_t index = kEditorSizeCount - 1;
    while (index > 0 && (editorSizeScale(index) > guiScale_ || !fits(editorSizeScale(index)))) --index;
    QV_STD::printMessage("GUI scale %f does not fit the screen: opening at %f", double(guiScale_),
                         double(editorSizeScale(index)));
    applyGuiScaleIndex(index);
}

// The scale before the editor has a size: only the drawing context follows (the window takes its size later).
void QV_ViewMan::applyGuiScaleIndex(int32_t index) {
    guiScale_ = editorSizeScale(index);
    // Kept in step with the scale, so change both together; a table entry of 0 would make this
    // infinite.
    inverseGuiScale_ = 1.0f / guiScale_;
    if (QV_Context* context = getDrawContext()) context->setScale(guiScale_, 0.0f, 0.0f);
}

void QV_ViewMan::scanThemes() {
    namespace fs = boost::filesystem;
    const std::optional<fs::path> themes = QV_FilesystemSupport::findDirectory(
        23, 1, "vost", processDescription_.main, processDescription_.sub, 0);
    if (!themes) return;
    // A theme supports this editor only if its Scripts folder holds a text file named after the
    // plug-in's sub name.
    const std::string scriptName = std::string(processDescription_.sub) + ".txt";
    std::vector<fs::path> folders;
    boost::system::error_code error;
    // The error code form of the iterator does not throw: a folder that cannot be read ends the
    // listing, and the themes found so far are still used.
    for (fs::directory_iterator it(*themes, error), end; !error && it != end; it.increment(error))
        if (fs::is_directory(it->path(), error)) folders.push_back(it->path());
    // Theme numbers follow the folder names, not the order the file system lists them in.
    std::sort(folders.begin(), folders.end());
    // Themes count from 1 because initialize scans the editor's own images under number 0.
    int32_t index = 1;
    for (const fs::path& folder : folders) {
        const fs::path scripts = folder / "Scripts";
        if (!fs::exists(scripts, error)) fs::create_directory(scripts, error);
        const fs::path script = scripts / scriptName;
        // A folder without a script uses up no number: with A, B and C where B has none, A is 1
        // and C is 2. Adding a script to B later moves C to 3.
        if (!fs::exists(script, error)) continue;
        const bool hasEditorSetup = fs::exists(folder / "EditorSetup.txt", error);
        addTheme(script.string(), folder.filename().string(), index, hasEditorSetup ? 1 : 0);
        scanImages((folder / "Images").string(), index);
        ++index;
    }
}

// The rectangle is both input and output: its position places the content, and outside edit mode
// it returns with the scaled size of the loaded script. A null pointer is allowed and the result
// is then dropped.
void QV_ViewMan::initialize(QV_Rect* bounds) {
    QV_Rect ignored{};
    if (!bounds) bounds = &ignored;
    auto timed = [this](const char* format) { QV_STD::printMessage(format, elapsedMilliseconds()); };

    QV_STD::printMessage("QV_ViewMan::initialize");
    createLocale();
    if (QV_Locale* locale = getLocale()) locale->set("en");
    if (QV_ViewInstanceRecord* record = getInstanceRecord()) {
        countOpenEditor();
        QV_STD::printMessage("numInstances %d", int32_t(record->openCount));
    }
    registerControlTypes();
    setupPreferenceDefaults();
    if (getNumInstances() == 1) loadPreferences();

    // The preset limit is the highest value of "GFile". A negative maximum is raised to 0 first,
    // since converting a negative float to an unsigned integer is undefined.
    if (viewInterface_)
        if (QV_ParameterInfo* presetFile = viewInterface_->findParameter("PCore", "GFile"))
            interfaceCreatePresetList("Presets", "main", 0, uint32_t(std::max(0.0f, presetFile->maxValue)));

    const std::string gamma = getPreferenceText(QV_PreferenceKeys::kGraphicsGamma.group, QV_PreferenceKeys::kGraphicsGamma.key, 0, "neutral", 1);
    // The name table ends with an empty string. A preference text that matches no name leaves the
    // gamma untouched.
    for (int32_t i = 0; kQV_GammaNames[size_t(i)][0] != 0; ++i)
        if (gamma == kQV_GammaNames[size_t(i)]) setGraphicsGamma(i);

    applyGuiScaleOnInit();

    timed("QV_ViewMan::initialize before scanImages %f");
    if (const std::optional<std::string> images = getPath(kImagesFolderPath)) scanImages(*images, 0);
    else QV_STD::printMessage("ERROR(QV_ViewMan::initialize): image path not set.");
    timed("QV_ViewMan::initialize after scanImages %f");
    timed("QV_ViewMan::initialize before scanThemes %f");
    scanThemes();
    timed("QV_ViewMan::initialize after scanThemes %f");

    // In edit mode the size comes from the instance's parameters, cut to whole units; a missing
    // parameter keeps the caller's value.
    if (editModeAvailable_) {
        if (const std::optional<float> height = startupParameterValue(viewInterface_, "EditorH"))
            bounds->h = std::trunc(*height);
        if (const std::optional<float> width = startupParameterValue(viewInterface_, "EditorW"))
            bounds->w = std::trunc(*width);
    }

    QV_ViewControl* editRoot = createControl("Pane", bounds);
    // The plain control stands in when no "Pane" can be made, so the code below can use the edit
    // root without a null check.
    if (!editRoot) editRoot = new QV_ViewControl(this, *bounds);
    editRoot->setName("editRootControl");
    editRoot->flags = 0;
    editRoot->setColour(nullptr, 0);
    setEditRoot(editRoot);
    // With no parent the edit root becomes the root control, or a sibling of it if one already
    // exists.
    addControlToTree(editRoot, nullptr);

    if (editModeAvailable_) {
        editModeRequested_ = true;
        editModeActive_ = true;
        setDefaultPath(kEditorSetupPath, "EditorSetup.txt");
        if (const std::optional<std::string> setup = getPath(kEditorSetupPath)) loadSetup(setup->c_str(), 0, nullptr);
        editRoot->setVisible(true, QV_ViewControl::kAllLayers, true);
        if (QV_ViewControl* first = editRoot->getFirstChildControl())
            first->setVisible(false, QV_ViewControl::kAllLayers, true);
    }
    setDefaultPath(kPreferencesScriptPath, "PreferencesMenu.txt");
    setDefaultPath(kInjectScriptPath, "Inject.txt");
    setDefaultPath(kSetupScriptPath, (std::string(processDescription_.sub) + ".txt").c_str());
    resetRootView();

    timed("QV_ViewMan::initialize before loadSetup %f");
    if (editModeRequested_) {
        if (const std::optional<std::string> main = getPath(kSetupScriptPath)) loadSetup(main->c_str(), 1, nullptr);
        timed("QV_ViewMan::initialize after loadSetup %f");
    } else {
        if (const std::optional<std::string> main = getPath(kSetupScriptPath)) loadSetup(main->c_str(), 0, nullptr);
        else showErrorScript("Installation Issue: No GUI resources", false);
        // A script of which no control could be made would leave the editor black: the error screen says so.
        if (getRootView() && !getRootView()->getFirstChildControl())
            showErrorScript("Installation Issue: GUI Script empty", false);
        QV_ViewControl* rootView = getRootView();
        if (QV_ViewControl* first = rootView ? rootView->getFirstChildControl() : nullptr) {
            // The box is widened from the first control's own bounds to those of its tree, then
            // the content is shifted so that the box's corner lands on the requested position. A
            // box at -10, 5 with a requested 0, 0 moves by 10, -5.
            QV_Rect box = first->getBounds();
            first->getTreeBounds(&box, true);
            first->moveBy(true, false, bounds->x - box.x, bounds->y - box.y);
            // All three containers take the unscaled size and keep their own positions. The scale
            // is applied only to the size handed back to the caller.
            for (QV_ViewControl* resized : {editRoot, rootView, rootControl_}) {
                QV_Rect size = resized->getBounds();
                size.w = box.w;
                size.h = box.h;
                resized->setBounds(size);
            }
            // Must come before the two lines below, because it may lower the scale they multiply
            // by. A box of 800 by 600 at 1.5 returns 1200 by 900.
            fitGuiScaleToScreen(box.w, box.h);
            bounds->w = box.w * guiScale_;
            bounds->h = box.h * guiScale_;
            clearDirtyRects();
        }
        timed("QV_ViewMan::initialize after loadSetup %f");
        editRoot->setVisible(true, QV_ViewControl::kAllLayers, false);
        clearEditFlags(editRoot);
    }

    // The script's controls joined the tree after the chain was last collected: only from here on do its info
    // displays hear the parameter hints and preset names the view manager sends down the chain.
    updateDisplayChain();

    int32_t controlCount = 0;
    int32_t objectSize = 0;
    countControls(editRoot, &controlCount, &objectSize);
    QV_STD::printMessage("Controls: %d / %d", objectSize, controlCount);

    // Loaded again for the first view, now that the script's controls exist; the earlier load ran
    // before any of them.
    if (getNumViews() == 1) loadPreferences();
    timed("QV_ViewMan::initialize after loadPreferences %f");
    setupPreferenceDefaults();

    timed("QV_ViewMan::initialize before collectPreferencesFromControls %f");
    if (rootControl_) {
        std::vector<const QV_PreferenceDescriptor*> collected;
        rootControl_->registerPreferences(true, collected);
    }
    timed("QV_ViewMan::initialize before QV_Message_ViewInitialized %f");
    // The controls are told before the engine, so whatever the engine sends in answer meets
    // controls that have had their own message.
    editRoot->sendToRegistry(0, QV_ControlMessage::kViewInitialized, 0, &guiOpenCount_);
    if (viewInterface_) viewInterface_->sendCom("AudioMan", "COM_VIEW_INITIALIZED", "");
    timed("QV_ViewMan::initialize after QV_Message_ViewInitialized %f");
    updateUndoButtons();

    int32_t uiSize = 0;
    editRoot->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kTypeExtraSize, 0, &uiSize);
    QV_STD::printMessage("size of UI: %d", uiSize);

    scheduleModulatorActivityUpdate(true, 0);
    timed("QV_ViewMan::initialize after scheduleModulatorActivityUpdate %f");
    // Only the first view arms the image loader. The loader itself starts in a later timer tick,
    // once the preset database is ready.
    if (getNumViews() == 1) loadImagesOnTimer_ = loadImagesOnFirstOpen_;
    interfaceVisitUnboundParameters();
    timed("QV_ViewMan::initialize ended %f");
    setEditMode(isEditModeRequested());
}
