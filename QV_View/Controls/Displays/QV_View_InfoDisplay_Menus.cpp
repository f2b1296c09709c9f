/*
 * Builds the menu that a click on the info display opens, and carries out the reset behind its
 * init entry. mouseDown fills one local menu: a plain click lists the presets, while a control
 * click calls the MIDI, channel and version builders where their ports or settings exist. The
 * choices are lambdas that run after the builders have returned, so they capture numbers and
 * strings by value and find presets and core parameters again when they are picked.
 * initPluginState records an undo step, writes the init patch and then puts the browsed folders
 * back.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr const char* kInfoPresetsModule = "Presets";
constexpr const char* kInfoCoreModule = "PCore";
// The init patch is text: the author's name must not end the comment, break a line or close the quotes.
constexpr size_t kUserNameLimit = 63;

// Nothing is returned when the engine or the parameter is missing, but 0 when the parameter exists
// and has no value yet. The value's bytes are copied as a float, so this must not be asked for a
// text parameter such as PFile.
std::optional<float> coreParameterValue(QV_View_Interface* engine, const char* name) {
    QV_ParameterInfo* parameter = engine ? engine->findParameter(kInfoCoreModule, name) : nullptr;
    if (!parameter) return std::nullopt;
    const void* value = engine->getParameterValue(parameter->ParamID);
    float number = 0.0f;
    if (value) std::memcpy(&number, value, sizeof number);
    return number;
}

std::string safeAuthor(std::string name) {
    std::string kept;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '*' && i + 1 < name.size() && name[i + 1] == '/') {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\'' || c == '"') continue;
        kept += c;
    }
    // The cut comes after the filter, so dropped characters do not count. At 63 bytes plus 46 of
    // fixed text and the ending zero, the patch in initPluginState needs 110 of its 256 bytes.
    if (kept.size() > kUserNameLimit) kept.resize(kUserNameLimit);
    return kept;
}

void checkAction(QV_Menu::Action* action, bool checked) {
    if (action) action->setChecked(checked);
}
}  // namespace

// A userName_ callback takes precedence over the environment. An empty result is valid:
// initPluginState then writes a patch without the author block.
std::string QV_View_InfoDisplay::currentUserName() {
    if (userName_) return userName_();
    const char* login = std::getenv("USER");
    return login ? login : "";
}

void QV_View_InfoDisplay::setCoreParameter(const char* name, float value) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // The name is looked up on each call, so a choice picked without an engine or without that
    // parameter changes nothing.
    if (QV_ParameterInfo* parameter = engine ? engine->findParameter(kInfoCoreModule, name) : nullptr)
        engine->view_setParameter(parameter->ParamID, &value);
}

// Both MIDI ports must have a parameter, because addChoices reads their ids and ranges unchecked;
// mouseDown tests this before calling.
void QV_View_InfoDisplay::addMidiMenu(QV_Menu::Menu& menu) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* mode = getParamInfo(kMidiLearnModePort);
    QV_ParameterInfo* type = getParamInfo(kMidiLearnTypePort);
    QV_Menu::Menu* midi = menu.addSubMenu(std::string("MIDI Controllers"), true);
    auto addChoices = [&](QV_ParameterInfo* parameter, int port, auto nameOf) {
        const int current = readPortInteger(port);
        const int32_t id = parameter->ParamID;
        for (int v = int(parameter->minValue); v <= int(parameter->maxValue); ++v) {
            const char* name = nameOf(v);
            // The parameter's range may be wider than the name table. A range of 0 to 5 with three
            // names gives three rows.
            if (!name) continue;
            checkAction(midi->addAction(std::string(name), true,
                                       [engine, id, v] {
                                           const float value = float(v);
                                           if (engine) engine->view_setParameter(id, &value);
                                       }),
                       v == current);
        }
    };
    addChoices(mode, kMidiLearnModePort, [this](int v) {
        return v >= 0 && size_t(v) < midiLearnModeNames.size() ? midiLearnModeNames[size_t(v)].c_str() : nullptr;
    });
    midi->addSeparator();
    addChoices(type, kMidiLearnTypePort, [](int v) {
        return v >= 0 && size_t(v) < kQV_ControllerTypeNames.size() ? kQV_ControllerTypeNames[size_t(v)] : nullptr;
    });
}

void QV_View_InfoDisplay::addChannelMenu(QV_Menu::Menu& menu) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    menu.addSeparator();
    const std::optional<float> layout = coreParameterValue(engine, "ChLay");
    if (!layout) return;
    static constexpr const char* kLayouts[9] = {"Auto/Surround", "Multichannel", "Stereo 1+2",
                                                "Stereo 3+4",    "Stereo 5+6",   "Stereo 7+8",
                                                "Mono",          "Stereo-Surround", "Mono-Surround"};
    const std::optional<float> monoIn = coreParameterValue(engine, "MonoIn");
    // Mono input counts as one channel whatever ChOC says; without ChOC, two channels are assumed.
    const int channels = monoIn && *monoIn != 0.0f ? 1 : int(coreParameterValue(engine, "ChOC").value_or(2.0f));
    auto enabled = [channels](int v) {
        // One channel rules out the stereo pairs and Stereo-Surround, which leaves entries 0, 1, 6
        // and 8.
        if (channels <= 1) return !(v >= 2 && v <= 5) && v != 7;
        // A pair needs both of its channels. With 6 channels "Stereo 3+4" and "Stereo 5+6" are
        // enabled, while "Stereo 7+8" needs 8 and is greyed.
        return !((v == 3 && channels <= 3) || (v == 4 && channels <= 5) || (v == 5 && channels <= 7));
    };
    for (int v = 0; v < 9; ++v) {
        QV_Menu::Action* action =
            menu.addAction(std::string(kLayouts[v]), true, [this, v] { setCoreParameter("ChLay", float(v)); });
        if (!action) continue;
        action->setChecked(int(*layout) == v);
        action->setEnabled(enabled(v));
    }
    // Without a surround option the menu ends after the layouts.
    const std::optional<float> surround = coreParameterValue(engine, "SurrO");
    if (!surround) return;
    menu.addSeparator();
    const bool lfe = coreParameterValue(engine, "LFE").value_or(0.0f) != 0.0f;
    const bool centre = coreParameterValue(engine, "Cen").value_or(0.0f) != 0.0f;
    const bool mono = int(*layout) == 6;
    static constexpr const char* kSurroundOptions[3] = {"All Channels", "No LFE", "Dry C + LFE"};
    for (int v = 0; v < 3; ++v) {
        QV_Menu::Action* action =
            menu.addAction(std::string(kSurroundOptions[v]), true, [this, v] { setCoreParameter("SurrO", float(v)); });
        if (!action) continue;
        action->setChecked(int(*surround) == v);
        // The Mono layout greys the three options. Otherwise "No LFE" needs an LFE channel and the
        // other two need an LFE or a centre: with a centre alone, "All Channels" and "Dry C + LFE"
        // stay enabled.
        action->setEnabled(v == 1 ? lfe && !mono : !mono && (lfe || centre));
    }
}

void QV_View_InfoDisplay::addVersionMenu(QV_Menu::Menu& menu) {
    QV_ParameterInfo* version = getParamInfo(kVersionPort);
    if (!version) return;
    // A hidden display keeps the versionValue it last had, and the check mark below then follows
    // that one.
    if (isVisible(true)) versionValue = readPortInteger(kVersionPort);
    if (!menu.getItems().empty()) menu.addSeparator();
    const int minimum = int(version->minValue);
    for (size_t i = 0; i < versionModeNames.size(); ++i) {
        checkAction(menu.addAction(versionModeNames[i], true,
                                  [this, minimum, i] {
                                      // Names are counted from 0 but values from the parameter's
                                      // minimum: with a minimum of 1, the third name sends 3.
                                      float value = float(minimum + int(i));
                                      ParameterValueSet(kVersionPort, &value);
                                      // This can only shorten the count: 50 becomes 10, while 4
                                      // stays 4.
                                      versionPoll = std::min(versionPoll, 10);
                                  }),
                   int(i) == versionValue - minimum);
    }
}

bool QV_View_InfoDisplay::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (controlHost().getEditMode()) return false;
    const bool controlClick = (modifiers & QV_Keys::kControl) != 0;
    const bool versionPart = getParamInfo(kVersionPort) && controlClick;
    const bool channelPart = controlClick && channelInfo;
    ModulePresetList* list = controlHost().findPresetList(kInfoPresetsModule);
    QV_Menu::Menu menu;
    bool midiBuilt = false;
    // A host with its own MIDI learn pane gets no MIDI submenu here.
    if (!controlHost().hasMidiLearnPane()) {
        if (controlClick && getParamInfo(kMidiLearnModePort) && getParamInfo(kMidiLearnTypePort)) {
            addMidiMenu(menu);
            midiBuilt = true;
        } else {
            QV_STD::printMessage("( inModifiers & QV_ctrl && ports[ 1 ].ParamInfo != NULL && ports[ 2 ].ParamInfo != "
                                 "NULL ) false");
        }
    }
    // The version and channel parts both require control, so the preset list never shares a menu
    // with them.
    if (!controlClick && list && !list->getItems().empty() && !versionPart && !channelPart) {
        // The current preset is recognised by its address in the list, so the loop below must walk
        // the items by reference; a copy would never match.
        const PresetListItem* current = list->findCurrentPresetIndex().first;
        for (const PresetListItem& item : list->getItems()) {
            // The choice keeps the path and not the item's address, since the list may have been
            // rebuilt by the time it is picked. A path that is no longer found loads nothing.
            const std::string path = item.getFilePath();
            checkAction(menu.addAction(item.getName(), true,
                                      [this, path] {
                                          ModulePresetList* presets =
                                              controlHost().findPresetList(kInfoPresetsModule);
                                          if (PresetListItem* found = presets ? presets->findItemByPath(path) : nullptr)
                                              presets->loadPreset(found);
                                      }),
                       &item == current);
        }
        menu.addSeparator();
    } else if (midiBuilt) {
        menu.addSeparator();
    }
    // Added on both kinds of click, so the menu is never empty and the version part below always
    // gets its separator.
    menu.addAction(std::string("init"), true, [this] { initPluginState(); });
    if (channelPart) addChannelMenu(menu);
    if (versionPart) addVersionMenu(menu);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

// The order matters: folders are remembered first, the undo object is added before the first
// write, and the step is closed after the folders are back. Without an engine nothing is touched,
// not even the undo list.
void QV_View_InfoDisplay::initPluginState() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    ModulePresetList* list = controlHost().findPresetList(kInfoPresetsModule);
    PresetFolder* selected = nullptr;
    PresetFolder* displayRoot = nullptr;
    if (list) {
        selected = list->getSelectedFolder();
        // With no folder selected, a file folder named "Local" directly under the root stands in.
        // The cast keeps out a folder of another kind with the same name.
        if (!selected && list->getRootFolder())
            for (const std::unique_ptr<PresetFolder>& child : list->getRootFolder()->getChildren())
                if (child && child->getName() == "Local" && dynamic_cast<PresetFileFolder*>(child.get()))
                    selected = child.get();
        displayRoot = list->getDisplayRootFolder();
    }
    QV_ViewControl* root = controlHost().getRootViewControl();
    // Created while the parameters still hold their old values; what follows up to closeUndoStep
    // belongs to this one step.
    controlHost().undoSteps().addUndoObject(new QV_ViewControl_StateUndo(getHost(), "preset", root));
    if (QV_ParameterInfo* file = engine->findParameter(kInfoCoreModule, "PFile")) {
        char name[64];
        std::snprintf(name, sizeof name, "initialize.%s", "kfp");
        engine->view_setParameter(file->ParamID, name);
        engine->presentPresetChanged();
    }
    if (QV_ParameterInfo* folder = engine->findParameter(kInfoCoreModule, "PFold")) {
        char slash[] = "/";
        engine->view_setParameter(folder->ParamID, slash);
    }
    const std::string author = safeAuthor(currentUserName());
    char patch[256];
    // Without a name the whole comment block is left out, so the patch holds no empty pair of
    // quotes.
    if (!author.empty())
        std::snprintf(patch, sizeof patch, "\n/*@meta\nAuthor:\n'%s'\n*/\n#cm=main\nCcOp=100.00\n \n", author.c_str());
    else
        std::snprintf(patch, sizeof patch, "\n#cm=main\nCcOp=100.00\n \n");
    // The length passed includes the ending zero.
    engine->setStateInfo(patch, int(std::strlen(patch) + 1), kInfoPresetsModule, 0);
    engine->sendCom("AudioMan", "SET_PLUGIN_INIT_STATE", author.c_str());
    if (list) {
        // Put back after the patch is set, so that a reset does not move the user to another place
        // in the browser.
        if (selected) list->setSelectedFolder(selected, true);
        if (displayRoot) list->setDisplayRootFolder(displayRoot, true);
    }
    controlHost().undoSteps().closeUndoStep();
    engine->presentPresetChanged();
}
