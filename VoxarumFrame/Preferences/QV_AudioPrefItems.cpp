/*
 * Builds the value objects of the fixed preferences from shared name lists. In each values()
 * function a static array is filled by makeValues on the first call, and later calls return a view
 * of the same objects, so pointers to them can be kept and compared until exit. Numbers follow
 * list order, from 0 unless a first number is given.
 */
#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"

#include <array>
#include <utility>

#include "VoxarumFrame/DSP/QV_SharedTables.h"

AudioPrefEnum::AudioPrefEnum(const std::string& name, int32_t number) : SmartEnum(name), number(number) {}

// A null from the base search stays null through the cast.
AudioPrefEnum* AudioPrefEnum::findValue(const std::string& name) {
    // Every sibling of a preference value is a value of the same item class.
    return static_cast<AudioPrefEnum*>(SmartEnum::findValue(name));
}

namespace {

// Expands the index pack into one constructor call per name. The items are built directly in the
// array that values() keeps, without a copy or move.
template <class Item, size_t N, size_t... I>
std::array<Item, N> makeValues(const QV_NameList<N>& names, int32_t firstNumber, std::index_sequence<I...>) {
    return {Item(names[I], firstNumber + static_cast<int32_t>(I))...};
}

// One value per name of the list, numbered from firstNumber in list order.
template <class Item, size_t N>
std::array<Item, N> makeValues(const QV_NameList<N>& names, int32_t firstNumber = 0) {
    // For three names the sequence is 0, 1, 2, which gives the numbers firstNumber to firstNumber
    // + 2.
    return makeValues<Item>(names, firstNumber, std::make_index_sequence<N>());
}

}  // namespace

std::span<MidiControlSmoothing> MidiControlSmoothing::values() {
    static std::array values = makeValues<MidiControlSmoothing>(kQV_SmoothingNames);
    return values;
}

std::span<MidiControlReset> MidiControlReset::values() {
    // "YES" is 1 like every other yes/no item; readers compare the value object, the number only reaches a
    // setting that the engine records.
    static std::array values = makeValues<MidiControlReset>(kQV_NoYesNames);
    return values;
}

// The number is the place in the name list, so inserting a name before others renumbers those
// behind it.
std::span<OutputClipperThreshold> OutputClipperThreshold::values() {
    static std::array values = makeValues<OutputClipperThreshold>(kQV_ClipperThresholdNames);
    return values;
}

std::span<OutputClipperAlgorithm> OutputClipperAlgorithm::values() {
    static std::array values = makeValues<OutputClipperAlgorithm>(kQV_ClipperAlgorithmNames);
    return values;
}

// "NO" is 0 and "YES" is 1, as in the other lists made from kQV_NoYesNames.
std::span<BaseLatency> BaseLatency::values() {
    static std::array values = makeValues<BaseLatency>(kQV_NoYesNames);
    return values;
}

std::span<ShowAlternativeParameterValueStrings> ShowAlternativeParameterValueStrings::values() {
    static std::array values = makeValues<ShowAlternativeParameterValueStrings>(kQV_ConvertUnitsNames);
    return values;
}

std::span<PrefixParameterWithModuleName> PrefixParameterWithModuleName::values() {
    static std::array values = makeValues<PrefixParameterWithModuleName>(kQV_NoYesNames);
    return values;
}

// Sharing a name list does not share objects: this "YES" is a different object from
// PrefixParameterWithModuleName's, so identity comparisons hold within one preference.
std::span<ShortModuleName> ShortModuleName::values() {
    static std::array values = makeValues<ShortModuleName>(kQV_NoYesNames);
    return values;
}

std::span<XY_AutoSetup> XY_AutoSetup::values() {
    static std::array values = makeValues<XY_AutoSetup>(kQV_AutoActionNames);
    return values;
}

std::span<NKS_AutoMap> NKS_AutoMap::values() {
    static std::array values = makeValues<NKS_AutoMap>(kQV_NoYesNames);
    return values;
}

std::span<NKS_ColourFit> NKS_ColourFit::values() {
    static std::array values = makeValues<NKS_ColourFit>(kQV_NoYesNames);
    return values;
}

// Uses the same names as XY_AutoSetup, so a change to that list alters both preferences.
std::span<AutoTag_Features> AutoTag_Features::values() {
    static std::array values = makeValues<AutoTag_Features>(kQV_AutoActionNames);
    return values;
}

std::span<RT_LatencyCompensation> RT_LatencyCompensation::values() {
    static std::array values = makeValues<RT_LatencyCompensation>(kQV_NoYesNames);
    return values;
}

std::span<Sequencer_AutoRootNote> Sequencer_AutoRootNote::values() {
    static std::array values = makeValues<Sequencer_AutoRootNote>(kQV_NoYesNames);
    return values;
}

std::span<HQ_On_By_Default> HQ_On_By_Default::values() {
    static std::array values = makeValues<HQ_On_By_Default>(kQV_NoYesNames);
    return values;
}

std::span<Sleepy_On_By_Default> Sleepy_On_By_Default::values() {
    static std::array values = makeValues<Sleepy_On_By_Default>(kQV_NoYesNames);
    return values;
}

// Here number and position differ: "2" is at position 0 and "8" at position 6, so an index into
// this span is the number minus 2.
std::span<Multicore_NumberOfThreads> Multicore_NumberOfThreads::values() {
    // "2" to "8", each numbered with its thread count.
    static std::array values = makeValues<Multicore_NumberOfThreads>(kQV_ThreadCountNames, 2);
    return values;
}
