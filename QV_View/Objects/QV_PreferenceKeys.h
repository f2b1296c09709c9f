#pragma once
// The one table of the preferences the editor names: each preference has one name here, the pair of its group and
// its key as the preference file has them, and the editor reads, writes, lists, listens to and compares a
// preference only by these names (scripts/check-layers refuses a group written out at a call). The engine's
// preferences keep their key texts in QV_AudioPrefItems.h, the preset browser's switches theirs in
// QV_Files/PresetList/QV_BrowserPreferences.cpp; a key a control builds from its own name stays with the control.
#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"

// A preference's name: its group and its key.
struct QV_PreferenceKey {
    const char* group;
    const char* key;
};

namespace QV_PreferenceKeys {

// --- Groups.
// The editor as a whole, the same for every view of it.
inline constexpr const char* kEditorGroup = "AllViews";
// What every control of the editor follows: the pointer, the wheel, the units of value hints; also the group of a
// control's preference that is the same for every control (QV_PreferenceDescriptor::kAll).
inline constexpr const char* kEveryControlGroup = "All";
// The engine's preferences, which the editor mirrors and hands to the engine.
inline constexpr const char* kEngineGroup = "AudioPrefs";

// --- The editor as a whole.
inline constexpr QV_PreferenceKey kTextAntialiasing{kEditorGroup, "Text Antialiasing"};
inline constexpr QV_PreferenceKey kKeyControl{kEditorGroup, "KeyControl"};
inline constexpr QV_PreferenceKey kGraphicsGamma{kEditorGroup, "Graphics Gamma"};
inline constexpr QV_PreferenceKey kDefaultSkin{kEditorGroup, "DefaultSkin"};
inline constexpr QV_PreferenceKey kDefaultUISize{kEditorGroup, "DefaultUISize"};
inline constexpr QV_PreferenceKey kAnimations{kEditorGroup, "Animations"};
// How the platform view updates ("ECO" and others); the name is the file's.
inline constexpr QV_PreferenceKey kViewUpdates{kEditorGroup, "Cocoa View Updates"};

// --- Pointer, wheel and value hints, for every control.
inline constexpr QV_PreferenceKey kWheelRaster{kEveryControlGroup, "MouseWheel Raster"};
inline constexpr QV_PreferenceKey kMouseWheelMode{kEveryControlGroup, "Mouse Wheel Mode"};
inline constexpr QV_PreferenceKey kMouseWheelTimeout{kEveryControlGroup, "Mouse Wheel Timeout"};
inline constexpr QV_PreferenceKey kTouchPadWheelTimeout{kEveryControlGroup, "TouchPad Wheel Timeout"};
inline constexpr QV_PreferenceKey kHideMouseOnDrag{kEveryControlGroup, "Hide Mouse On Drag"};
inline constexpr QV_PreferenceKey kNaturalScrolling{kEveryControlGroup, "Natural Scrolling"};
inline constexpr QV_PreferenceKey kScrollHorizontal{kEveryControlGroup, "Scroll Horizontal"};
inline constexpr QV_PreferenceKey kConvertUnits{kEveryControlGroup, "Convert Units"};

// --- The engine's preferences, under the engine's own key texts.
inline constexpr QV_PreferenceKey kBaseLatencyBuffer{kEngineGroup, BaseLatency::kKey};
inline constexpr QV_PreferenceKey kSmoothMidiControllers{kEngineGroup, MidiControlSmoothing::kKey};
inline constexpr QV_PreferenceKey kResetMidiControllers{kEngineGroup, MidiControlReset::kKey};
inline constexpr QV_PreferenceKey kControlADefault{kEngineGroup, ControlADefaultCC::kKey};
inline constexpr QV_PreferenceKey kControlBDefault{kEngineGroup, ControlBDefaultCC::kKey};
inline constexpr QV_PreferenceKey kControlCDefault{kEngineGroup, ControlCDefaultCC::kKey};
inline constexpr QV_PreferenceKey kControlDDefault{kEngineGroup, ControlDDefaultCC::kKey};
inline constexpr QV_PreferenceKey kNksAutoMap{kEngineGroup, NKS_AutoMap::kKey};
inline constexpr QV_PreferenceKey kNksColourFit{kEngineGroup, NKS_ColourFit::kKey};
inline constexpr QV_PreferenceKey kPrefixParameterNames{kEngineGroup, PrefixParameterWithModuleName::kKey};
inline constexpr QV_PreferenceKey kShortModuleNames{kEngineGroup, ShortModuleName::kKey};
inline constexpr QV_PreferenceKey kAutoTagFeatures{kEngineGroup, AutoTag_Features::kKey};

// --- Controls' own.
inline constexpr QV_PreferenceKey kWireWeight{"Wire In", "WireWeight"};
inline constexpr QV_PreferenceKey kWireTransparency{"Wire In", "WireTransparency"};
// The module grid reads its sort orders from the group "Grid"; its descriptors register them for every control.
inline constexpr QV_PreferenceKey kGridSortOrder{"Grid", "Grid Sort Order"};
inline constexpr QV_PreferenceKey kModulatorSortOrder{"Grid", "Modulator Sort Order"};
inline constexpr QV_PreferenceKey kDataGraphMode{"DataGraph", "Graph Mode"};
inline constexpr QV_PreferenceKey kMultiDataGraphMode{"MultiDataGraph", "Graph Mode"};
// A slider's step mode, in the group of its control type.
inline constexpr const char* kIterativeMode = "Iterative Mode";
// The font of the text controls, read and written by their font menu.
inline constexpr QV_PreferenceKey kFontAlignment{"Font", "FontAlignment"};
inline constexpr QV_PreferenceKey kFontVAlignment{"Font", "FontVAlignment"};
inline constexpr QV_PreferenceKey kFontSize{"Font", "FontSize"};
inline constexpr QV_PreferenceKey kFontVOffset{"Font", "FontVOffset"};
// The layer a layer selector starts with, in the group of the selector's name.
inline constexpr const char* kLayerSelectorDefault = "default";
// A stacked rack's filter switches: the key is the rack's name with "_Filter".
inline constexpr const char* kStackedRackGroup = "StackedRack";

}  // namespace QV_PreferenceKeys
