// The editor's preferences: the view manager's accessors to the product's preference store, the descriptors the
// preference menus offer with their defaults and listeners, and what the editor does when one of them changes.
// Engine preferences ("AudioPrefs") are copies: the engine owns them and hears of changes through messages.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {

using ViewPrefDescriptor = QV_ViewMan::PreferenceDescriptor;

// The group, key and default text are copied into the descriptor, but choices is kept as a
// pointer, so that table must outlive the descriptor. Members not set here, such as type, keep the
// values the struct gives them.
ViewPrefDescriptor makePreferenceDescriptor(const QV_PreferenceKey& name, const char* defaultText, uint32_t kind,
                                            const char (*choices)[32], int32_t count) {
    ViewPrefDescriptor d;
    QV_STD::strcpy32(d.domain, name.group);
    QV_STD::strcpy32(d.key, name.key);
    QV_STD::strcpy32(d.defaultText, defaultText);
    d.kind = kind;
    d.choices = choices;
    d.choiceCount = count;
    return d;
}

// The count comes from the type of the table, so it follows when names are added or removed.
template <size_t N>
ViewPrefDescriptor listPreference(const QV_PreferenceKey& name, const char* defaultText, uint32_t kind,
                                  const QV_NameList<N>& choices) {
    return makePreferenceDescriptor(name, defaultText, kind, choices.data(), int32_t(N));
}

// Built on the first call and constant afterwards, so getViewPreferences can hand out pointers to
// the elements.
const std::vector<ViewPrefDescriptor>& builtInPreferenceDescriptors() {
    static const std::vector<ViewPrefDescriptor> descriptors = [] {
        const std::vector<QV_Name32>& controllers = kQV_MidiControllerOptions();
        // Views the names as rows of 32 characters, which holds only while QV_Name32 is exactly 32
        // bytes of text.
        const auto* controllerNames = reinterpret_cast<const char(*)[32]>(controllers.data());
        const auto controllerCount = int32_t(controllers.size());
        // The second argument is a position in the options list. The default text is read from
        // that same list, so it is one of the offered choices; the list must reach past entry 76,
        // as the index is not checked.
        auto controllerPreference = [&](const QV_PreferenceKey& name, size_t entry) {
            return makePreferenceDescriptor(name, controllers[entry].data(), 3, controllerNames, controllerCount);
        };
        using namespace QV_PreferenceKeys;
        // Kind 3 marks the preferences exchanged with the engine: setupPreferenceDefaults requests
        // them and preferenceChanged sends them on. Kind 1 entries are not sent.
        return std::vector<ViewPrefDescriptor>{
            listPreference(kBaseLatencyBuffer, "YES", 3, kQV_NoYesNames),
            listPreference(kSmoothMidiControllers, "LIGHT", 3, kQV_SmoothingNames),
            listPreference(kResetMidiControllers, "YES", 3, kQV_NoYesNames),
            controllerPreference(kControlADefault, 2),
            controllerPreference(kControlBDefault, 11),
            controllerPreference(kControlCDefault, 75),
            controllerPreference(kControlDDefault, 76),
            makePreferenceDescriptor(kGraphicsGamma, "neutral", 1, kQV_GammaNames.data(), 5),
            listPreference(kWheelRaster, "YES", 1, kQV_NoYesNames),
            listPreference(kMouseWheelMode, "auto detect", 1, kQV_MouseWheelModeNames),
            listPreference(kHideMouseOnDrag, "YES", 1, kQV_NoYesNames),
            listPreference(kNaturalScrolling, "only on scrollbar", 1, kQV_NaturalScrollingNames),
            listPreference(kAnimations, "Smooth", 1, kQV_AnimationNames),
            listPreference(kDefaultUISize, "100%", 1, kQV_GuiSizeNames),
            listPreference(kKeyControl, "NO", 1, kQV_NoYesNames),
            listPreference(kTextAntialiasing, "YES", 1, kQV_NoYesNames),
            listPreference(kNksAutoMap, "NO", 3, kQV_NoYesNames),
            listPreference(kNksColourFit, "NO", 3, kQV_NoYesNames),
            listPreference(kPrefixParameterNames, "NO", 3, kQV_NoYesNames),
            listPreference(kShortModuleNames, "NO", 3, kQV_NoYesNames),
            listPreference(kMouseWheelTimeout, "0.4", 1, kQV_TenthStepNames),
            listPreference(kTouchPadWheelTimeout, "0.4", 1, kQV_TenthStepNames),
        };
    }();
    return descriptors;
}

// Process-wide, rebuilt when the number of themes changes.
struct SkinPreferenceDescriptor {
    static constexpr int kMaxNames = 20;
    char names[kMaxNames][32] = {};
    std::unique_ptr<ViewPrefDescriptor> descriptor;
    size_t themeCount = 0;
};
// The descriptor's choices point at names in this same object, so the object must stay where it is
// and a rebuild shows through to whoever holds the table.
SkinPreferenceDescriptor gSkinPreference;

// A wheel time-out text: leading blanks skipped, the longest numeric prefix taken; only 0..5 s is used.
void readWheelTimeout(const char* text, double& target) {
    if (!text) return;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // An unmoved end pointer means no number was found. Rejected text leaves the target as it was:
    // \"0.4\" stores 0.4, while \"7\" or \"auto\" changes nothing. A NaN fails both comparisons.
    if (end != text && value >= 0.0 && value <= 5.0) target = value;
}

}  // namespace

// --- Accessors.

QV_PreferenceEntry* QV_ViewMan::findPreferenceEntry(const char* group, const char* key, int type) {
    // There is no store once the process state has been released, so the accessors built on this
    // find nothing from then on.
    QV_PreferencesView* store = getPreferencesView();
    if (!store || !group || !key) return nullptr;
    char groupField[32] = {};
    QV_STD::strcpy32(groupField, group);
    return store->findPreferenceOf(groupField, key, type);
}

// Same path as an ordinary set except for the last argument. Used for engine defaults, where a
// notified editor would send the value on to the engine.
void QV_ViewMan::setPreferenceValueWithoutListeners(const char* group, const char* key, const char* value,
                                                    int type, int kind, bool write) {
    setPreferenceEntry(group, key, value, type, kind, write, false);
}

void QV_ViewMan::setPreferenceGUIInfo(const char* group, const char* key, int type, const char (*texts)[32],
                                      int32_t count) {
    if (!getPreferencesView()) {
        QV_STD::printMessage("no Inst rec to provide for prefs");
        return;
    }
    // The entry must exist already: this attaches menu texts to a stored preference and does not
    // create one.
    QV_PreferenceEntry* entry = findPreferenceEntry(group, key, type);
    if (!entry) {
        QV_STD::printMessage("QV_ViewMan::setPreferenceGUIInfo -> no such prederence found: %s %s %d", group, key,
                             type);
        return;
    }
    const QV_PreferenceUIDescription description{key, texts, count};
    getPreferencesView()->setPreferenceUIInf(entry, &description);
}

// Registers nothing, and logs nothing, when the preference has no entry yet, so its value has to
// be stored first. The store needs no second null check, because an entry can only have come from
// it.
void QV_ViewMan::registerPreferenceListener(const char* domain, const char* name, int kind,
                                            QV_View_IPreferenceListener* listener) {
    if (QV_PreferenceEntry* entry = findPreferenceEntry(domain, name, kind))
        getPreferencesView()->registerListenerToPreference(entry, listener);
}

// Domain, name and kind must be those used for registering, or another entry or none is found.
void QV_ViewMan::unregisterPreferenceListener(const char* domain, const char* name, int kind,
                                              QV_View_IPreferenceListener* listener) {
    if (QV_PreferenceEntry* entry = findPreferenceEntry(domain, name, kind))
        getPreferencesView()->unregisterListenerToPreference(entry, listener);
}

// Reading can write: a preference without a value is created with the default, so later readers
// see the same number.
int32_t QV_ViewMan::getPreferenceInt(const char* group, const char* key, int type, int32_t defaultValue,
                                     int extra) {
    if (const char* text = getPreferenceValue(group, key, type)) {
        int value = defaultValue;
        // Text that does not start with a number yields the default and stays stored as it is;
        // \"12 ms\" yields 12.
        return std::sscanf(text, "%d", &value) == 1 ? value : defaultValue;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", defaultValue);
    setPreferenceValue(group, key, text, type, extra, true);
    return defaultValue;
}

float QV_ViewMan::getPreferenceFloat(const char* group, const char* key, int type, float defaultValue, int extra) {
    if (const char* text = getPreferenceValue(group, key, type)) {
        float value = defaultValue;
        return std::sscanf(text, "%f", &value) == 1 ? value : defaultValue;
    }
    char text[32];
    // Six decimals are stored, so a default of 0.4 is written as \"0.400000\".
    std::snprintf(text, sizeof text, "%f", double(defaultValue));
    setPreferenceValue(group, key, text, type, extra, true);
    return defaultValue;
}

// Returns a copy, so the result does not depend on the stored text staying in place. A null
// default is stored and returned as empty text.
std::string QV_ViewMan::getPreferenceText(const char* group, const char* key, int type, const char* defaultValue,
                                          int extra) {
    if (const char* text = getPreferenceValue(group, key, type)) return text;
    const char* fallback = defaultValue ? defaultValue : "";
    setPreferenceValue(group, key, fallback, type, extra, true);
    return fallback;
}

// --- Descriptors, defaults and listeners.

void QV_ViewMan::getViewPreferences(std::vector<const PreferenceDescriptor*>& out) {
    const size_t themeCount = themes_.size();
    // With one theme or none there is nothing to choose, so the skin preference is not offered at
    // all.
    if (themeCount <= 1) {
        gSkinPreference.descriptor.reset();
        gSkinPreference.themeCount = themeCount;
    } else if (!gSkinPreference.descriptor || gSkinPreference.themeCount != themeCount) {
        // At most 20 names are offered: with 25 themes the last five do not appear in the list.
        const int32_t names = int32_t(std::min<size_t>(themeCount, SkinPreferenceDescriptor::kMaxNames));
        for (int32_t i = 0; i < names; ++i) {
            // Clearing the whole row first removes a longer earlier name and guarantees the
            // terminator, since at most 30 characters are copied.
            std::memset(gSkinPreference.names[i], 0, 32);
            std::strncpy(gSkinPreference.names[i], themes_[size_t(i)].name.c_str(), 30);
        }
        char first[32] = {};
        std::strncpy(first, themes_[0].name.c_str(), 31);
        gSkinPreference.descriptor = std::make_unique<ViewPrefDescriptor>(
            makePreferenceDescriptor(QV_PreferenceKeys::kDefaultSkin, first, 1, gSkinPreference.names, names));
        gSkinPreference.descriptor->flag = 0;
        gSkinPreference.themeCount = themeCount;
    }
    // This pointer lasts only until a later call rebuilds or drops the skin descriptor, so callers
    // should use the list at once and not keep it. The built-in ones stay valid.
    if (gSkinPreference.descriptor) out.push_back(gSkinPreference.descriptor.get());
    for (const ViewPrefDescriptor& descriptor : builtInPreferenceDescriptors()) out.push_back(&descriptor);
}

// Decides which keys an editor listens to. Registration and unregisterViewsPreferenceListeners
// both rely on it, so a key added here is covered on both sides.
bool QV_ViewMan::isViewPreference(const char* key) {
    if (!key) return false;
    using namespace QV_PreferenceKeys;
    if (std::strcmp(key, kAnimations.key) == 0 || std::strcmp(key, kDefaultSkin.key) == 0 ||
        std::strcmp(key, kGraphicsGamma.key) == 0)
        return true;
    for (const ViewPrefDescriptor& descriptor : builtInPreferenceDescriptors())
        if (descriptor.kind == 3 && std::strcmp(descriptor.key, key) == 0) return true;
    return false;
}

// Goes through each descriptor in a fixed order: store a default if there is no value, attach the
// menu texts, then register the listener. The last two need the entry that the first step creates.
// Existing values are left alone.
void QV_ViewMan::setupPreferenceDefaults() {
    std::vector<const ViewPrefDescriptor*> descriptors;
    getViewPreferences(descriptors);
    for (const ViewPrefDescriptor* d : descriptors) {
        const bool skin = std::strcmp(d->key, QV_PreferenceKeys::kDefaultSkin.key) == 0;
        if (!skin && !getPreferenceValue(d->domain, d->key, int(d->type))) {
            if (d->kind == 3)
                setPreferenceValueWithoutListeners(d->domain, d->key, d->defaultText, int(d->type), 3, false);
            else setPreferenceValue(d->domain, d->key, d->defaultText, int(d->type), int(d->kind), false);
        }
        // The skin ignores the descriptor's default text and takes the name from the skin chosen
        // now: by its path, else the path itself if it starts with \"default.txt\", else the
        // default skin name, else the product name with \".txt\" added, so \"Synth\" gives
        // \"Synth.txt\".
        if (skin && !getPreferenceValue(QV_PreferenceKeys::kDefaultSkin.group, QV_PreferenceKeys::kDefaultSkin.key, 0)) {
            std::string path;
            std::string name;
            if (chooseSkin(path) != 0) name = findThemeNameByPath(path);
            else if (path.rfind("default.txt", 0) == 0) name = path;
            else if (!getDefaultSkinName(name)) name = std::string(processDescription_.sub) + ".txt";
            setPreferenceValue(QV_PreferenceKeys::kDefaultSkin.group, QV_PreferenceKeys::kDefaultSkin.key, name.c_str(), 0, 1,
                               false);
        }
        setPreferenceGUIInfo(d->domain, d->key, int(d->type), d->choices, d->choiceCount);
        if (isViewPreference(d->key) || d->kind == 3) {
            registerPreferenceListener(d->domain, d->key, int(d->type), this);
            // The stored value is only a local copy, so the engine is asked for its own one by
            // key.
            if (d->kind == 3 && viewInterface_) viewInterface_->sendCom("AudioMan", "COM_REQUEST_AUDIO_PREF", d->key);
        }
    }
    // The preset browser's YES/NO preferences: defaults and menu texts only; the browser's lists listen themselves.
    for (const QV_PreferenceKeyDefinition* d : BrowserPreferences::allDefinitions()) {
        // The first number is the type the entry is looked up by, the second the kind passed on
        // when the default is stored.
        const int type = d->numbers[0];
        if (!getPreferenceValue(d->section, d->key, type))
            setPreferenceValue(d->section, d->key, d->defaultText, type, d->numbers[1], false);
        char texts[2][32] = {};
        // The table has two rows, so further values of a definition are left out.
        const size_t count = std::min<size_t>(d->values.size(), 2);
        for (size_t i = 0; i < count; ++i) std::snprintf(texts[i], sizeof texts[i], "%s", d->values[i].c_str());
        setPreferenceGUIInfo(d->section, d->key, type, texts, int32_t(count));
    }
    using namespace QV_PreferenceKeys;
    // Read after the defaults were stored, so a fresh store already yields \"0.4\". This function
    // registers no listener of this editor for either key; a later change is not picked up through
    // preferenceChanged.
    readWheelTimeout(getPreferenceValue(kMouseWheelTimeout.group, kMouseWheelTimeout.key, 0), mouseWheelTimeout_);
    readWheelTimeout(getPreferenceValue(kTouchPadWheelTimeout.group, kTouchPadWheelTimeout.key, 0),
                     touchPadWheelTimeout_);
}

// Counterpart of the registration in setupPreferenceDefaults. It looks the entries up in the
// store, so beforeDelete calls it while the process state is still held.
void QV_ViewMan::unregisterViewsPreferenceListeners() {
    QV_STD::printMessage("QV_ViewMan::unregisterViewsPreferenceListeners");
    std::vector<const ViewPrefDescriptor*> descriptors;
    getViewPreferences(descriptors);
    for (const ViewPrefDescriptor* d : descriptors) {
        if (!isViewPreference(d->key)) continue;
        QV_STD::printMessage("unregister %s:%s:'%s' from prefs", getName(), d->domain, d->key);
        unregisterPreferenceListener(d->domain, d->key, int(d->type), this);
    }
}

// The mode is kept in the context and passed to the animation manager, so both change together. A
// view manager made by the default constructor sets up no context here, hence the check.
void QV_ViewMan::setAnimationMode(int32_t mode) {
    if (!context_) return;
    context_->animationMode = mode;
    context_->getAnimationManager().setSpeed(mode);
}

void QV_ViewMan::preferenceChanged(const char* key, const char* value) {
    if (!key) return;
    const std::string text = value ? value : "";
    using namespace QV_PreferenceKeys;
    if (std::strcmp(key, kAnimations.key) == 0) {
        // Anything other than \"None\" or \"Fast\" means mode 2, including \"Smooth\" and the
        // empty text a null value becomes.
        setAnimationMode(text == "None" ? 0 : text == "Fast" ? 1 : 2);
    } else if (std::strcmp(key, kDefaultSkin.key) == 0) {
        // No descriptor means there was no choice of themes, so there is nothing to switch to.
        if (!gSkinPreference.descriptor) return;
        for (int32_t k = 0; k < gSkinPreference.descriptor->choiceCount; ++k) {
            if (text != gSkinPreference.names[k]) continue;
            chooseTheme(k);
        }
    } else if (std::strcmp(key, kGraphicsGamma.key) == 0) {
        if (QV_Graphic* graphics = getGraphicsRoot()) graphics->reload(true);
        // The graphics are reloaded in either case; only the redraw is left out while preferences
        // are being loaded.
        if (!QV_Preferences::isLoading()) redrawAll();
    } else {
        // Only kind 3 keys go to the engine, and only with an interface present; other keys
        // arriving here have no effect.
        for (const ViewPrefDescriptor& d : builtInPreferenceDescriptors())
            if (d.kind == 3 && std::strcmp(d.key, key) == 0 && viewInterface_) {
                // Key and value travel as one text, so a key \"Mode\" set to \"YES\" is sent as
                // \"Mode:YES\".
                const std::string payload = std::string(key) + ":" + text;
                viewInterface_->sendCom("AudioMan", "COM_SET_AUDIO_PREF", payload.c_str());
            }
    }
}
