// The oscillator's parameter records, value names and value addresses, and those of its two effect slots.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFXMenu.h"
#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

namespace {

// Real offsets from offsetof are never negative, so -1 cannot collide with one. The rows carrying
// it are "CurveMD", "WvPlot" and "WvUpd", whose data lives in members of the oscillator instead of
// the block.
constexpr int32_t kNoBlockOffset = -1;  // no place in the parameter block
// "Pitch" and "PiMDpt", by index.
constexpr int kSemitoneParameters[] = {1, 3};
// "Voices" (the unison lanes) and "Detune", by index.
constexpr int kLanesParameter = 25;
// These constants are positions in kOscillator, so inserting or moving a row there means changing
// them too.
constexpr int kDetuneParameter = 26;

// Keeping the row and the offset in one entry means a parameter's description and its address are
// looked up with the same index and cannot drift apart.
struct Declaration {
    QV_ParameterRow row;
    int32_t offset;  // in the parameter block
};

namespace oscillator_rows {
using namespace QV_ParamStyle;
using namespace QV_ParamFlag;
using QV_ParamFlag2::k_modRouting;  // the selectors whose routing the matrix shows

// offsetof also accepts a nested member, as in additive.RepSeed. The cast makes the result signed,
// so it can share the field with kNoBlockOffset.
#define OSC_FIELD(name) int32_t(offsetof(Talvin3_OscParameters, name))

// A row's position is its parameter index. The header's constants (16, 18, 28), the cases of
// oscillatorValueNames, the semitone, lanes and detune constants above and the literal 19 in
// getParameterPointer all rely on this order, so a new row in the middle shifts every one that
// follows it. The array size is fixed: an extra row does not compile, but a missing one does, and
// it would be left with offset 0, the start of the block.
const Declaration kOscillator[Talvin3_Oscillator::kNumParameters] = {
    {{"PSrc", "PitchSource", k_integer, 0, 0, 0, sourceKind(2) | k_modSource}, OSC_FIELD(PSrc)},
    {{"Pitch", "Pitch", k_float, -48, 48, 0, k_modulatable}, OSC_FIELD(Pitch)},
    {{"PiMSrc", "PitchMod Src", k_integer, 0, 0, 0, k_sourceSelector, k_modRouting}, OSC_FIELD(PiMSrc)},
    {{"PiMDpt", "PitchMod Dpt", k_float, -48, 48, 0, k_modulatable}, OSC_FIELD(PiMDpt)},
    {{"Pos", "Curve Morph", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(Pos)},
    {{"PosSrc", "Morph Mod Src", k_integer, 0, 0, 0, k_sourceSelector, k_modRouting}, OSC_FIELD(PosSrc)},
    {{"PosDpt", "Morph Mod Dpt", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(PosDpt)},
    {{"Vol", "Vol", k_float, 0, 100, 50, k_modulatable}, OSC_FIELD(Vol)},
    {{"VolSrc", "VolMod Src", k_integer, 0, 0, 0, k_sourceSelector, k_modRouting}, OSC_FIELD(VolSrc)},
    {{"VolDpt", "VolMod Dpt", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(VolDpt)},
    {{"Pan", "Pan", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(Pan)},
    {{"PanSrc", "PanMod Src", k_integer, 0, 0, 0, k_sourceSelector, k_modRouting}, OSC_FIELD(PanSrc)},
    {{"PanDpt", "PanMod Dpt", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(PanDpt)},
    {{"Width", "Width", k_float, 0, 100, 50, k_modulatable}, OSC_FIELD(Width)},
    {{"WidSrc", "WidthMod Src", k_integer, 0, 0, 0, k_sourceSelector, k_modRouting}, OSC_FIELD(WidSrc)},
    {{"WidDpt", "WidthMod Dpt", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(WidDpt)},
    {{"CurveMD", "ModuleDescriptor", k_binary, 0, 188, 1, k_hidden | k_noUndoOrHint}, kNoBlockOffset},
    {{"PreList", "PreListen", k_integer, 0, 1, 0, k_automatableNotify}, OSC_FIELD(PreList)},
    {{"WvPlot", "Wave Plot", k_meterBlock, 0, 8584, 1, k_displayOnly}, kNoBlockOffset},
    {{"WvUpd", "Wave Update", k_meter, 0, 1, 0}, kNoBlockOffset},
    {{"PlotSrc", "Plot Source", k_integer, 0, 3, 1}, OSC_FIELD(PlotSrc)},
    {{"Domain", "Plot Domain", k_integer, 0, 1, 0}, OSC_FIELD(Domain)},
    {{"Source", "Osc Source", k_integer, 0, 1, 0, k_automatableNotify}, OSC_FIELD(Source)},
    {{"Render", "Renderer", k_integer, 0, 1, 0, k_automatableNotify | k_broadcastChange}, OSC_FIELD(Render)},
    {{"Reso", "Resolution", k_integer, 0, 2, 1, k_automatable}, OSC_FIELD(Reso)},
    {{"Voices", "numVoices", k_integer, 1, 16, 1, k_automatable}, OSC_FIELD(Voices)},
    {{"Detune", "Detune", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(Detune)},
    {{"Hrmncs", "Harmonics", k_integer, 0, 11, 7, k_automatable}, OSC_FIELD(Hrmncs)},
    {{"SpecMod", "Spectral Modifier", k_integer, 0, 7, 0, k_automatable}, OSC_FIELD(SpecMod)},
    {{"SpecDis", "Spectral Distortion", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(SpecDis)},
    {{"SpecSrc", "Spectral Dist Src", k_integer, 0, 0, 0, k_sourceSelector}, OSC_FIELD(SpecSrc)},
    {{"SpecDpt", "Spectral Dist Dpt", k_float, -100, 100, 0, k_modulatable}, OSC_FIELD(SpecDpt)},
    {{"SpecNos", "Additive Noise", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(SpecNos)},
    {{"RepSeed", "Random Seed", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(additive.RepSeed)},
    {{"HrmRng", "Spectral Dist Range", k_integer, 0, 4, 0, k_automatable}, OSC_FIELD(additive.HrmRng)},
    {{"SpecCrv", "Spectral Curve Src", k_integer, 0, 1, 0, k_automatable}, OSC_FIELD(additive.SpecCrv)},
    {{"SpecMrf", "Spec Curve Morph", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(additive.SpecMrf)},
    {{"Cluster", "Cluster Select", k_float, 0, 100, 0, k_modulatable}, OSC_FIELD(additive.Cluster)},
    {{"PhsRst", "Phase Reset", k_integer, 0, 1, 1, k_automatable}, OSC_FIELD(PhsRst)},
    {{"CrvMath", "Curve Maths", k_integer, 0, 2, 0, k_automatable}, OSC_FIELD(CrvMath)},
    {{"PhasOff", "Phase Offset", k_float, 0, 100, 0, k_fine | k_smoothed | k_assignable | k_hidden},
     OSC_FIELD(PhasOff)},
    {{"DCBlock", "DC Block", k_integer, 0, 1, 0, k_automatableNotify}, OSC_FIELD(DCBlock)},
};

// Offsets here count from the start of one FxSlotParameters, not from the start of the
// oscillator's block; the container overload of getParameterPointer adds the slot's own address.
#define FX_FIELD(name) int32_t(offsetof(FxSlotParameters, name))

// One table serves both effect slots. Positions are container indices, which kSlotNames repeats,
// so the two must be changed together. The upper limit 21 of "FX" equals kNumFx, with 0 standing
// for no effect.
const Declaration kSlot[Talvin3_Oscillator::kNumFxParameters] = {
    {{"FX", "FX Select", k_integer, 0, 21, 0, k_automatable}, FX_FIELD(fx)},
    {{"Value", "Value", k_float, 0, 100, 0, k_modulatable}, FX_FIELD(value)},
    {{"Source", "Mod Source", k_integer, 0, 0, 0, k_sourceSelector}, FX_FIELD(source)},
    {{"Depth", "Mod Depth", k_float, -100, 100, 0, k_modulatable}, FX_FIELD(depth)},
    {{"Emphss", "Emphasis", k_float, 0, 100, 0, k_fine | k_smoothed}, FX_FIELD(emphasis)},
    {{"Morph", "Curve Morph", k_float, 0, 100, 0, k_modulatable}, FX_FIELD(morph)},
    {{"Curve", "Curve Source", k_integer, 0, 1, 0, k_automatable}, FX_FIELD(curve)},
    {{"Trigger", "Trigger Source", k_integer, 0, 0, 0, sourceKind(14) | k_sourceSelector}, FX_FIELD(trigger)},
    {{"Center", "Center", k_float, 0, 100, 0, k_modulatable}, FX_FIELD(center)},
    {{"Filter", "Filter Type", k_integer, 0, 2, 0, k_automatable}, FX_FIELD(filter)},
    {{"Polarty", "Polarity", k_integer, 0, 1, 0, k_automatable}, FX_FIELD(polarity)},
    {{"Wrapity", "Wrap Type", k_integer, 0, 4, 0, k_automatable}, FX_FIELD(wrapType)},
    {{"Xfer", "Transfer", k_integer, 0, 5, 0, k_automatable}, FX_FIELD(transfer)},
    {{"Overtne", "Overtone Set", k_integer, 0, 3, 0, k_automatable}, FX_FIELD(overtone)},
    {{"ZoomTyp", "Zoom Type", k_integer, 0, 1, 0, k_automatable}, FX_FIELD(zoomType)},
    {{"DxIndex", "Delta Index", k_integer, 0, 8, 0, k_automatable}, FX_FIELD(dxIndex)},
    {{"MapType", "Mapping Type", k_integer, 0, 3, 0, k_automatable}, FX_FIELD(mapType)},
    {{"TneType", "Tone Type", k_integer, 0, 3, 0, k_automatable}, FX_FIELD(toneType)},
    {{"DXDir", "Delta Direction", k_integer, 0, 1, 0, k_automatable}, FX_FIELD(dxDirection)},
    {{"Bypass", "Bypass", k_integer, 0, 1, 0, k_automatableNotify}, FX_FIELD(bypass)},
};
}  // namespace oscillator_rows

using oscillator_rows::kOscillator;
using oscillator_rows::kSlot;

// A view of a static name list, which it does not own. A null pointer with count 0 means the
// parameter has no names.
struct ValueNames {
    const QV_ValueName* names;
    int32_t count;
};

// In this and the following lists the parameter's value is the position of its name, so the order
// must not change without the code that reads the value, and the length must be the row's maximum
// plus one: "PlotSrc" runs 0 to 3 and has four names.
const QV_ValueName kPlotSrc[] = {"Osc Wave preFX", "Osc Wave postFX", "FX1 Guide/Curve", "FX2 Guide/Curve"};
const QV_ValueName kDomain[] = {"Time", "Frequency"};
const QV_ValueName kSource[] = {"Curve Geometry", "Curve Spectrum"};
const QV_ValueName kRender[] = {"Wavetable", "Additive Synth"};
// The labels repeat the rates in Talvin3_Oscillator::updateRate (2000, 800 and 200 updates per
// second); change both together.
const QV_ValueName kReso[] = {"2kHz", "800Hz", "200Hz"};
const QV_ValueName kHrmncs[] = {"16", "32", "48", "64", "96", "128", "192", "256", "384", "512", "768", "1024"};
// The positions are the modes passed to getAdditiveTool, and the menu registered below as
// "OscAddFXMenu" refers to the same numbers.
const QV_ValueName kSpecMod[] = {"Expansion",    "Compression",    "Curve",          "Harmonic Clusters",
                                 "Log Clusters", "Noisy Clusters", "Chaos Patterns", "Wild Randomness"};
const QV_ValueName kHrmRng[] = {"Full Spectrum", "One Octave", "Four Octaves", "Ordered", "One Harmonic"};
// Value 1 makes the additive renderer restart its partials at phase 0 on a reset; any other value
// draws a random phase for each partial.
const QV_ValueName kPhsRst[] = {"Random", "Reset"};
const QV_ValueName kCrvMath[] = {"Precise", "Fast", "Rough"};

const QV_ValueName kCurveSource[] = {"Guide", "Curve"};
const QV_ValueName kFilterType[] = {"Lowpass", "Bandpass", "Highpass"};
const QV_ValueName kPolarity[] = {"Unipolar", "Bipolar"};
const QV_ValueName kWrapType[] = {"Mirror", "Rotate", "Multiply", "Clip", "Softclip"};
const QV_ValueName kTransfer[] = {"Linear", "Abs", "Square", "Sqr Abs", "Exp", "Exp-"};
const QV_ValueName kOvertones[] = {"Odd", "Even", "Octaves", "Fundamental"};
const QV_ValueName kZoomType[] = {"Zoom In", "Zoom Out"};
const QV_ValueName kDeltaIndex[] = {"Equal",      "Modulator +1", "Modulator +2", "Modulator +3", "Modulator +4",
                                    "Carrier +1", "Carrier +2",   "Carrier +3",   "Carrier +4"};
const QV_ValueName kMappingType[] = {"RePhase", "Phase Offset", "ValueGrade", "DrawStortion"};
const QV_ValueName kToneType[] = {"Brilliance", "Smoothness", "Compression", "Expansion"};
// The bullet is written as its UTF-8 bytes, which keeps the text independent of the source file's
// encoding. The space after each one also ends the hex escape, which would otherwise swallow a
// following hex digit.
const QV_ValueName kDeltaDirection[] = {"Wave \xE2\x80\xA2 Sine", "Sine \xE2\x80\xA2 Wave"};
const QV_ValueName kBypass[] = {"Active", "Bypassed"};

// The length is deduced from the array type, so the count follows the list when a name is added,
// and a bare pointer does not compile.
template <size_t N>
constexpr ValueNames names(const QV_ValueName (&list)[N]) {
    return {list, int32_t(N)};
}

// Maps a position in kOscillator to its list. Parameters without names take the default and come
// back with count 0, which getValueStringList tests for.
ValueNames oscillatorValueNames(int32_t index) {
    switch (index) {
        case 20: return names(kPlotSrc);
        case 21: return names(kDomain);
        case 22: return names(kSource);
        case 23: return names(kRender);
        case 24: return names(kReso);
        case 27: return names(kHrmncs);
        case 28: return names(kSpecMod);
        case 34: return names(kHrmRng);
        case 38: return names(kPhsRst);
        case 39: return names(kCrvMath);
        default: return {nullptr, 0};
    }
}

// The slot's list parameters and their names, by container index.
struct SlotNames {
    int32_t index;
    ValueNames names;
};
// Container index 0, the effect selector, is absent because its names come from the effect objects
// at run time; nameSlotValues adds them separately.
const SlotNames kSlotNames[] = {{6, names(kCurveSource)},  {9, names(kFilterType)},  {10, names(kPolarity)},
                                {11, names(kWrapType)},    {12, names(kTransfer)},   {13, names(kOvertones)},
                                {14, names(kZoomType)},    {15, names(kDeltaIndex)}, {16, names(kMappingType)},
                                {17, names(kToneType)},    {18, names(kDeltaDirection)}, {19, names(kBypass)}};

// Registered once, while the program loads.
const QV_NamedEntryRegistry::Registration kAddFxMenu{
    "OscAddFXMenu",
    {{0, "Expansion"}, {1, "Compression"}, {-1, "-"}, {2, "Curve"}, {-1, "-"}, {3, "Harmonic Clusters"},
     {4, "Log Clusters"}, {-1, "-"}, {6, "Chaos Patterns"}, {7, "Wild Randomness"}}};
}  // namespace

// Writes the text of "Pitch", "PiMDpt" and "Detune" and leaves the rest to the base class. These
// are the same rows that buildRecords marks kUnitTextsFromModule, so keep the two in step.
QV_ValueString Talvin3_Oscillator::getValueString(int32_t index, float value, int flags) {
    for (int i : kSemitoneParameters) {
        if (index != i) continue;
        char text[32];
        QV_STD::snprintf(text, sizeof text, "%.2f", double(value));
        return QV_ValueString(text, "st", kQV_ValueTemplate);
    }
    if (index == kDetuneParameter) {
        // The lanes' pitches as the voice tunes them: the spread from the lowest to the highest, or the one
        // lane's shift when there is no unison.
        const int32_t lanes = std::clamp<int32_t>(int32_t(getParameterValue(kLanesParameter)), 1,
                                                  Y3O_Unison::kUsableLanes);
        float factors[Y3O_Unison::kLanes];
        // The detune is the value passed in, which need not be the stored one, while the lane
        // count is the parameter's current value.
        Y3O_Unison::prepareDetune(lanes, factors, value);
        // The array is not initialised here, so the search stops after the lanes that were asked
        // for. The clamp's lower limit of 1 keeps the range from being empty, so both iterators
        // can be dereferenced.
        const auto [lowest, highest] = std::minmax_element(factors, factors + lanes);
        // Factors are frequency ratios, and 1200 times log2 of a ratio is cents. Two lanes at 0.99
        // and 1.01 show 34.6 ct. With one lane the lowest and highest coincide and the spread
        // would read 0, so its own shift is shown, with its sign: 1.01 gives 17.2 ct.
        const float cents = lanes == 1 ? 1200.0f * std::log2(factors[0])
                                       : 1200.0f * (std::log2(*highest) - std::log2(*lowest));
        char text[32];
        QV_STD::snprintf(text, sizeof text, "%.1f", double(cents));
        return QV_ValueString(text, "ct", kQV_ValueTemplate);
    }
    return QV_AudioObject::getValueString(index, value, flags);
}

// Fills the oscillator's records, a separate record set for each effect slot and the effect name
// list from the tables above.
void Talvin3_Oscillator::buildRecords() {
    for (int i = 0; i < kNumParameters; ++i)
        QV_ParameterInfo::copyChecked(records_[i], QV_ParameterInfo::fromRow(kOscillator[i].row));
    // The name must match the registration of kAddFxMenu exactly, since the text is all that
    // connects the two.
    records_[kSpecModParameter].setMenuName("OscAddFXMenu");
    for (int i : kSemitoneParameters) records_[i].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
    records_[kDetuneParameter].unitKind = QV_ParameterInfo::kUnitTextsFromModule;
    for (auto& slot : fxRecords_)
        for (int i = 0; i < kNumFxParameters; ++i)
            QV_ParameterInfo::copyChecked(slot[i], QV_ParameterInfo::fromRow(kSlot[i].row));

    // The loop includes kNumFx, filling all 22 entries. Select 0 has no effect object and is named
    // "none". A name longer than a QV_ValueName is cut off but still terminated.
    for (int select = 0; select <= kNumFx; ++select) {
        Y3_OscFX* fx = getFX(select);
        QV_STD::snprintf(fxNames_[select], sizeof(QV_ValueName), "%s", fx ? fx->getName() : "none");
    }
}

// Gives a slot container its value names. buildRecords has to run first, because fxNames_ holds
// empty texts until then.
void Talvin3_Oscillator::nameSlotValues(ParameterContainerModule& container) {
    for (const SlotNames& s : kSlotNames) container.setValueStrings(s.names.names, s.names.count, {s.index});
    container.setValueStrings(fxNames_, kNumFx + 1, {0});
    container.setMenuNames(Y3_OscFXMenu::entry()->name.c_str(), {0});
}

QV_ParameterInfo* Talvin3_Oscillator::getParameterInfo(int32_t index) {
    return index >= 0 && index < kNumParameters ? &records_[index] : nullptr;
}

// Returns the number of names. A caller that wants only the count may pass a null list; when the
// parameter has no names the result is 0 and *list is left untouched.
int32_t Talvin3_Oscillator::getValueStringList(int32_t index, const QV_ValueName** list) {
    const ValueNames v = oscillatorValueNames(index);
    if (v.count == 0) return 0;
    if (list) *list = v.names;
    return v.count;
}

// The descriptor and the wave update counter are members, so their addresses are available even
// before the parameter block exists. Other indices need the block and give null without it.
// "WvPlot" also gives null, as its record is handed out by getParameterData.
void* Talvin3_Oscillator::getParameterPointer(int32_t index) {
    if (index == kDescriptorParameter) return &descriptor;
    if (index == 19) return waveGenerator.waveUpdateCounterAddress();
    if (index < 0 || index >= kNumParameters || kOscillator[index].offset == kNoBlockOffset || !parameterRegion)
        return nullptr;
    return parameterRegion + kOscillator[index].offset;
}

// Finds the slot by comparing container pointers, then returns the field inside that slot's part
// of the block: index 3 from the second container is fx[1].depth.
void* Talvin3_Oscillator::getParameterPointer(ParameterContainerModule* container, int32_t index) {
    for (int slot = 0; slot < 2; ++slot) {
        // The null test matters because fxContainers starts out as null pointers, which a null
        // container would otherwise match.
        if (container != fxContainers[slot] || !container || index < 0 || index >= kNumFxParameters) continue;
        if (!parameterRegion) return nullptr;
        // Offsets are in bytes, hence the cast; added to the typed pointer they would step over
        // whole slots.
        return reinterpret_cast<uint8_t*>(&parameters()->fx[slot]) + kSlot[index].offset;
    }
    // Reached for a container that is not one of the two or an index out of range. A missing
    // parameter block returns earlier, without this message.
    QV_STD::printMessage("ALERT: End of Talvin3_Oscillator::getParameterPointerForContainer");
    return nullptr;
}
