#pragma once
// Option names of the parameter layer: note values for tempo sync, bar counts, sound characteristics (with
// their mapping from the NKS vocabulary), patch formats, channel layouts; and the lists the parameter core
// hands out for its own list parameters.

#include <cstdint>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"

inline constexpr QV_NameList<24> kQV_SyncNames = {
    {"1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "1/32 dot", "1/16 dot", "1/8 dot", "1/4 dot", "1/2 dot",
     "1/16 trip", "1/8 trip", "1/4 trip", "1/2 trip", "1/1 trip", "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1"}};

// Ordered by note length, shortest first.
inline constexpr QV_NameList<24> kQV_SyncNamesAscending = {
    {"1/64", "1/32", "1/16 trip", "1/32 dot", "1/16", "1/8 trip", "1/16 dot", "1/8", "1/4 trip", "1/8 dot", "1/4",
     "1/2 trip", "1/4 dot", "1/2", "1/1 trip", "1/2 dot", "1/1", "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1"}};

namespace QV_ParameterOptionNamesBuild {

template <size_t N>
constexpr QV_NameList<N> reversed(const QV_NameList<N>& source) {
    QV_NameList<N> list = {};
    for (size_t i = 0; i < N; ++i) QV_NameListBuild::copyField(list, i, source.names[N - 1 - i]);
    return list;
}

// Leading names, then every entry of `tail`.
template <size_t Lead, size_t Tail>
constexpr QV_NameList<Lead + Tail> joined(const char* const (&lead)[Lead], const QV_NameList<Tail>& tail) {
    QV_NameList<Lead + Tail> list = {};
    for (size_t i = 0; i < Lead; ++i) QV_NameListBuild::append(list.names[i], 0, lead[i]);
    for (size_t i = 0; i < Tail; ++i) QV_NameListBuild::copyField(list, Lead + i, tail.names[i]);
    return list;
}

// Leading names, then "2 bars" ... "32 bars".
template <size_t Lead>
constexpr QV_NameList<Lead + 31> barCounts(const char* const (&lead)[Lead]) {
    QV_NameList<Lead + 31> list = {};
    for (size_t i = 0; i < Lead; ++i) QV_NameListBuild::append(list.names[i], 0, lead[i]);
    for (int bars = 2; bars <= 32; ++bars) QV_NameListBuild::numbered(list, Lead + bars - 2, "", bars, " bars");
    return list;
}

inline constexpr const char* kTimeNames[3] = {"0.1s", "1s", "10s"};
inline constexpr const char* kBarIntervalLead[2] = {"off", "each bar"};
inline constexpr const char* kRestartLead[3] = {"gate", "free", "each bar"};

}  // namespace QV_ParameterOptionNamesBuild

inline constexpr QV_NameList<24> kQV_SyncNamesDescending =
    QV_ParameterOptionNamesBuild::reversed(kQV_SyncNamesAscending);
inline constexpr QV_NameList<27> kQV_TimeOrSyncNames =
    QV_ParameterOptionNamesBuild::joined(QV_ParameterOptionNamesBuild::kTimeNames, kQV_SyncNames);
inline constexpr QV_NameList<33> kQV_BarIntervalNames =
    QV_ParameterOptionNamesBuild::barCounts(QV_ParameterOptionNamesBuild::kBarIntervalLead);
inline constexpr QV_NameList<34> kQV_RestartNames =
    QV_ParameterOptionNamesBuild::barCounts(QV_ParameterOptionNamesBuild::kRestartLead);

inline constexpr QV_NameList<26> kQV_CharacterNames = {
    {"Mono", "Poly", "Duo", "Chord", "Unison", "Arpeggiated", "Sequenced", "Host Synced", "Dry", "Effects", "Glide",
     "Legato", "Retrigger", "Soft Attack", "Fast Attack", "Slow Release", "Fast Release", "Slow Decay", "Fast Decay",
     "Percussive", "Sustained", "Evolving", "Static", "Harmonic", "Inharmonic", "Additive"}};

inline constexpr QV_NameList<18> kQV_NksCharacterNames = {
    {"Arpeggiated", "Chord", "Dry", "FM", "Glide/Pitch Mod", "Granular", "Long Release", "Long/Evolving",
     "Monophonic", "Percussive", "Physical Model", "Processed", "Sample-based", "Sequence/Loop", "Slow Attack",
     "Surround", "Synthetic", "Tempo-synced"}};

inline constexpr QV_NameList<1> kQV_NotAvailableName = {{"n/a"}};

namespace QV_ParameterOptionNamesBuild {

// For each NKS characteristic, the position of its counterpart in kQV_CharacterNames, or -1 for "n/a".
inline constexpr int kNksCounterparts[18] = {5, 3, 8, -1, 10, -1, 15, 21, 0, 19, -1, 9, -1, 6, 13, -1, -1, 7};

constexpr QV_NameList<18> nksCharacterMap() {
    QV_NameList<18> map = {};
    for (size_t i = 0; i < 18; ++i) {
        int counterpart = kNksCounterparts[i];
        QV_NameListBuild::copyField(map, i,
                                    counterpart < 0 ? kQV_NotAvailableName.names[0] : kQV_CharacterNames.names[counterpart]);
    }
    return map;
}

}  // namespace QV_ParameterOptionNamesBuild

// Entry i: the kQV_CharacterNames name that NKS characteristic i corresponds to, or "n/a".
inline constexpr QV_NameList<18> kQV_NksCharacterMap = QV_ParameterOptionNamesBuild::nksCharacterMap();

inline constexpr QV_NameList<4> kQV_PatchFormatNames = {{"native", "kfp", "kfp extended", "nksf"}};
inline constexpr QV_NameList<2> kQV_ModuleScopeNames = {{"all modules", "active only"}};
inline constexpr QV_NameList<9> kQV_ChannelLayoutNames = {{"Auto/Surround", "Multichannel", "Stereo 1+2",
                                                           "Stereo 3+4", "Stereo 5+6", "Stereo 7+8", "Mono",
                                                           "Stereo-Surround", "Mono-Surround"}};
inline constexpr QV_NameList<3> kQV_SurroundOptionNames = {{"All Channels", "No LFE", "Dry C + LFE"}};

// The option names the parameter core offers for one of its own list parameters.
struct QV_OptionNames {
    const char (*names)[32] = nullptr;
    int32_t count = 0;
};

// By the parameter's short name; channel layouts and surround options are only offered in full to a plug-in
// whose buses carry more than two channels. Parameters without a list of their own give no names.
QV_OptionNames QV_coreOptionNames(const char* shortName, uint32_t channelsPerBusMax);
