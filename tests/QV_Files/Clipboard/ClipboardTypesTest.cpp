/*
 * Pins the answers of the clipboard type table, in which types form trees below a few roots. The
 * tests cover finding a type from a file name, asking whether one type lies below another, listing
 * the types below one, mapping a module type to a preset type and printing a type in a log. The
 * functions keep no state between calls here, so most checks are plain tables of input and
 * expected answer.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "QV_Files/Clipboard/QV_ClipboardTypes.h"

namespace clipboard_types_test {

using namespace QV_Clipboard;

// One extension can belong to several types, and the base picks among them: .kfp gives
// kModulePreset without a base, kKFPPreset below kPatch and nothing below kTune. Extensions are
// compared with their case, so .ZIP is unknown while .zip is not.
TEST(ClipboardTypes, FileNamesGiveTheFirstKindOfTheirExtensionBelowTheBase) {
    struct Case {
        const char* name;
        std::optional<Type> base;
        std::optional<Type> kind;
    };
    const Case cases[] = {
        {"/p/a.kfp", std::nullopt, kModulePreset},
        {"/p/a.kfp", kPatch, kKFPPreset},
        {"/p/a.kfp", kTune, std::nullopt},
        {"/p/a.ZIP", std::nullopt, std::nullopt},
        {"/p/a.zip", std::nullopt, kFolderPacked},
        {"/p/a.zip", kZIPArchive, kFolderPacked},
        {"/p/a.fxp", kModulePreset, std::nullopt},
        {"/p/a.mid", std::nullopt, kMidiFile},
        {"/p/a.midi", std::nullopt, kMidiFile},
        {"/p/a.text", std::nullopt, kText},
        {"/p/folder", std::nullopt, std::nullopt},
        {"/p/x/..", std::nullopt, std::nullopt},
    };
    // A case without a base prints -1 in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(typeFromFileName(c.name, c.base), c.kind) << c.name << " base " << (c.base ? int(*c.base) : -1);
}

// A type in the table is a kind of itself, as kPatch shows. Numbers outside the table and kNone
// get false even when compared with themselves, so equality alone must not decide.
TEST(ClipboardTypes, KindOfWalksUpToTheRootsAndAnswersFalseOutsideTheTable) {
    struct Case {
        Type type;
        Type base;
        bool expected;
    };
    const Case cases[] = {
        {kSVG_Image, kText, true},       {kFavourites, kText, true},   {kNKSSynthPreset, kPreset, true},
        {kPatch, kPatch, true},          {kModulePreset, kPatch, false}, {kNone, kNone, false},
        {kFile, kNone, false},           {Type(40), kText, false},     {Type(40), Type(40), false},
        {Type(-1), kNone, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isKindOf(c.type, c.base), c.expected) << c.type << " of " << c.base;
}

// With true the list also holds the types that only group others. For kPatch that adds
// kNativePatch and kNKSPreset, 8 types instead of 6, each placed before its own sub types. The
// type asked about is not part of its list.
TEST(ClipboardTypes, SubTypesFollowTheStackWalk) {
    EXPECT_EQ(getSubTypes(kPatch, false), (std::vector<Type>{kKFPPreset, kVST2Preset, kVST3Preset, kAUPreset,
                                                             kNKSSynthPreset, kNKSEffectPreset}));
    EXPECT_EQ(getSubTypes(kPatch, true), (std::vector<Type>{kNativePatch, kKFPPreset, kVST2Preset, kVST3Preset,
                                                            kAUPreset, kNKSPreset, kNKSSynthPreset, kNKSEffectPreset}));
    EXPECT_EQ(getSubTypes(kPreset, false),
              (std::vector<Type>{kModulePreset, kKFPPreset, kVST2Preset, kVST3Preset, kAUPreset, kNKSSynthPreset,
                                 kNKSEffectPreset}));
    EXPECT_EQ(getSubTypes(kPrivate, true),
              (std::vector<Type>{kProduct, kSubProduct, kShortModuleType, kFolderDBPath, kShortModuleName,
                                 kPresetName}));
    EXPECT_EQ(getSubTypes(kNKSPreset, false), getSubTypes(kNKSPreset, true));
    EXPECT_EQ(getSubTypes(kZIPArchive, false), std::vector<Type>{kFolderPacked});
    EXPECT_TRUE(getSubTypes(kFile, true).empty());
    EXPECT_TRUE(getSubTypes(kNone, true).empty());
}

// Only the exact spellings "main" and "Tuning" are special; other texts, the empty one included,
// mean a module preset.
TEST(ClipboardTypes, ShortModuleTypesAndLogTextOfKinds) {
    EXPECT_EQ(typeFromShortModuleType("main"), kPatch);
    EXPECT_EQ(typeFromShortModuleType("Tuning"), kTune);
    for (const char* other : {"Main", "tuning", "OSC1", ""}) EXPECT_EQ(typeFromShortModuleType(other), kModulePreset);

    EXPECT_EQ(fmt::format("<{}>", kShortModuleType), "<kShortModuleType>");
    EXPECT_EQ(fmt::format("<{}>", kNone), "<kNone>");
    EXPECT_EQ(fmt::format("<{}>", kPresetName), "<kPresetName>");
    // A number outside the table prints as nothing, so logging a bad type does no harm.
    EXPECT_EQ(fmt::format("<{}>", Type(40)), "<>");
    // Width and alignment apply to the name: the 5 characters of kFile get 3 blanks in front to
    // fill 8.
    EXPECT_EQ(fmt::format("<{:>8}>", kFile), "<   kFile>");
}

}  // namespace clipboard_types_test
