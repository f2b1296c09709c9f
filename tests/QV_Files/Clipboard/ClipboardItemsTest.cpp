/*
 * Checks how clipboard items store typed entries and how a clipboard searches them. An item keeps
 * its entries (paths, data, text or promises of these) in the order they were added, and lookups
 * by type depend on that order. A clipboard holds items, counts its changes and must let go of
 * promisers and initiators that are destroyed. The last tests tag items with a preset list and use
 * those tags to decide which files a list accepts.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"

namespace clipboard_items_test {

namespace fs = boost::filesystem;
using namespace QV_Clipboard;

namespace {

// Takes the characters only, without a terminating zero: "RIFF" becomes four bytes.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The text names the type number it was asked for, so a test can see which type reached the
// promiser. Only promiseString counts its calls.
struct TextPromiser : Promiser {
    int calls = 0;
    std::optional<fs::path> promisePath(Item&, Type, const fs::path&) override { return std::nullopt; }
    std::optional<Bytes> promiseData(Item&, Type) override { return bytes("promised data"); }
    std::optional<std::string> promiseString(Item&, Type type) override {
        ++calls;
        return "promised " + std::to_string(int(type));
    }
};

struct Source : Initiator {
    void writeItems(Clipboard*) override {}
    int getAllowedOperations() override { return 4; }
};

// The host comes first because the lists take its address: it is built before them and destroyed
// after them. All three lists belong to one product, so compatibility between them turns on the
// module type.
struct ListsFixture : ::testing::Test {
    PresetListFixtures::ListViewMan host;
    ModulePresetList patches{&host, "Pindra3", "Presets", "main", 0};
    ModulePresetList tunings{&host, "Pindra3", "Tunings", "Tuning", 4};
    ModulePresetList lfo{&host, "Pindra3", "LFO 1", "LFO1", 2};
};

}  // namespace

// An entry further back is not used as a fallback: the audio data comes first, so the text added
// after it under the same type is not found. Data can still be read as text for a type such as
// kXML, and text can be read as bytes.
TEST(ClipboardItems, TheFirstTextOrDataEntryOfTheTypeDecides) {
    Item wav;
    wav.addData(bytes("RIFF"), kWav_Audio);
    wav.addString("later text", kWav_Audio);
    EXPECT_FALSE(wav.findString(kWav_Audio, true));
    EXPECT_EQ(wav.findData(kWav_Audio, false), bytes("RIFF"));

    Item tag;
    tag.addString("main", kShortModuleType);
    EXPECT_EQ(tag.findString(), "main");
    EXPECT_EQ(tag.getTypes(), std::set<Type>{kShortModuleType});
    EXPECT_EQ(tag.findData(kShortModuleType), bytes("main"));

    Item xml;
    xml.addData(bytes("<x/>"), kXML);
    // Not terminated by a zero, so the length passed has to be respected: 2 of the 3 characters
    // give "ab".
    const char raw[] = {'a', 'b', 'c'};
    xml.addString(raw, 2, kText);
    EXPECT_EQ(xml.findString(kXML), "<x/>");
    EXPECT_EQ(xml.findString(kText), "ab");

    TextPromiser promiser;
    Item promised;
    promised.addPromise(&promiser, kEntryString, kJSON);
    promised.addString("not asked", kJSON);
    // kJSON has the number 25. The entry was promised as text, so findData also goes through
    // promiseString and returns the bytes of that text, not "promised data". The answer is not
    // kept, so two lookups make two calls.
    EXPECT_EQ(promised.findString(kJSON), "promised 25");
    EXPECT_EQ(promised.findData(kJSON), bytes("promised 25"));
    EXPECT_EQ(promiser.calls, 2);
    EXPECT_FALSE(Item().findString());
}

// The second argument of findString and findData allows reading the file behind a path entry. With
// false, a path entry gives no text.
TEST(ClipboardItems, FilesAreReadOnlyWhenAskedAndPromisedFilesAreNotProduced) {
    TempFolder folder;
    std::ofstream(folder.file("Just.tun")) << "! just intonation\n";
    Item tuning;
    tuning.addPath(fs::path(folder.file("Just.tun")), kTune);
    EXPECT_FALSE(tuning.findString(kTune, false));
    EXPECT_EQ(tuning.findString(kTune, true), "! just intonation\n");
    EXPECT_EQ(tuning.findData(kTune, true), bytes("! just intonation\n"));

    Item missing;
    missing.addPath(fs::path(folder.file("None.tun")), kTune);
    // A file that cannot be read gives an empty text, which is different from no value at all.
    EXPECT_EQ(missing.findString(kTune, true), "");

    int produced = 0;
    Item promised;
    // The lambda counts its calls and then returns no path. The promised path comes first and
    // decides, so the readable file behind it is not used, and looking for text must not trigger
    // the promise.
    promised.addPromisedPath([&](Item&, const fs::path&) { return ++produced, std::optional<fs::path>(); }, kTune);
    promised.addPath(fs::path(folder.file("Just.tun")), kTune);
    EXPECT_FALSE(promised.findString(kTune, true));
    EXPECT_EQ(produced, 0);
}

// A filter names the entry kind, the accepted types and whether the entry is promised; an empty
// part accepts anything. Both entries here are promised paths, so asking for unpromised ones finds
// nothing, while the empty filter gives the first entry.
TEST(ClipboardItems, FiltersRefiningAndRemovingEntries) {
    TextPromiser promiser;
    Item item;
    item.addPromise(&promiser, kEntryPath, kFolder);
    item.addPromisedPath([](Item&, const fs::path&) { return std::optional<fs::path>(); }, kKFPPreset);
    EXPECT_EQ(item.findEntry({kEntryPath, {}, false}), nullptr);
    EXPECT_NE(item.findEntry({kEntryPath, {kKFPPreset}, true}), nullptr);
    EXPECT_EQ(item.findEntry({}), &item.getEntries()[0]);
    EXPECT_FALSE(item.getPath(kKFPPreset));

    struct Case {
        Type first;
        Type expectedFirst;
    };
    // Only the first entry is refined, and only if it is a plain kFile. With kFolder in front
    // nothing changes, although the second entry is a kFile; with kFile in front the first becomes
    // kKFPPreset and the second stays.
    for (const Case& c : {Case{kFolder, kFolder}, Case{kFile, kKFPPreset}}) {
        Item refined;
        refined.addPath(fs::path("/p/a.kfp"), c.first);
        refined.addPath(fs::path("/p/b.kfp"), kFile);
        refined.refineFileType(kKFPPreset);
        EXPECT_EQ(refined.getEntries()[0].type, c.expectedFirst);
        EXPECT_EQ(refined.getEntries()[1].type, kFile);
        refined.removeEntry(0);
        ASSERT_EQ(refined.getEntries().size(), 1u);
        EXPECT_EQ(refined.getPath(), fs::path("/p/b.kfp"));
    }
}

TEST(ClipboardItems, ClipboardCountsChangesAndFindsAcrossItems) {
    Clipboard clipboard;
    Source source;
    clipboard.setInitiator(&source);
    clipboard.setAllowedOperations(55);
    Item first;
    first.addPath(fs::path("/p/first.kfp"), kKFPPreset);
    first.setUserData(kUD_DropName, std::string("First.kfp"));
    Item& added = clipboard.addItem(std::move(first));
    // Moving hands over the entries, so the source item is left empty while the stored one keeps
    // its path and its user data.
    EXPECT_TRUE(first.getEntries().empty());
    EXPECT_EQ(added.getDropName(), "First.kfp");
    Item second;
    second.addPromisedPath([](Item&, const fs::path&) { return std::optional<fs::path>(); }, kText);
    second.addString("second", kText);
    clipboard.addItem(std::move(second));
    Item third;
    third.addData(bytes("third"), kText);
    clipboard.addItem(third);
    // One change for each of the three addItem calls; setting the initiator and the allowed
    // operations does not count.
    EXPECT_EQ(clipboard.getChangeCount(), 3u);

    // The second item starts with a promised path of type kText, which holds no text and is passed
    // over. Its string then answers before the third item is reached.
    EXPECT_EQ(clipboard.getString(kText), "second");
    EXPECT_EQ(clipboard.getPath(kKFPPreset), fs::path("/p/first.kfp"));
    // The first item with a text path holds only a promise: no later item is asked.
    EXPECT_FALSE(clipboard.getPath(kText));
    // Items are counted, not entries: the second item has two entries of type kText and counts
    // once, the third makes it 2.
    EXPECT_EQ(clipboard.countItems({std::nullopt, {kText}, std::nullopt}), 2u);
    EXPECT_EQ(clipboard.findItems({kEntryData, {}, std::nullopt}).size(), 1u);
    EXPECT_EQ(clipboard.findItem({kEntryPath, {kKFPPreset}, false}), &clipboard.getItems()[0]);
    EXPECT_EQ(clipboard.getTypes(), (std::set<Type>{kKFPPreset, kText}));
    // A filter that matches promised paths must not read the producer as a path.
    EXPECT_EQ(clipboard.findCompatiblePaths({kEntryPath, {}, std::nullopt}, nullptr),
              std::vector<fs::path>{fs::path("/p/first.kfp")});

    // Neither the 55 set above nor the 4 of the source remains. The counter is not reset: clearing
    // is one more change, from 3 to 4.
    clipboard.clear();
    EXPECT_EQ(clipboard.getAllowedOperations(), 0);
    EXPECT_EQ(clipboard.getInitiator(), nullptr);
    EXPECT_TRUE(clipboard.getItems().empty());
    EXPECT_EQ(clipboard.getChangeCount(), 4u);
}

// User data takes values of differing types. A drop name may be a std::string, a const char* or a
// char*; the casts make sure that exactly these pointer types are stored. Setting a key again
// replaces its value.
TEST(ClipboardItems, UserDataOfTheWrongTypeIsIgnoredWithALogLine) {
    Item item;
    static char selectorName[] = "Selector.kfp";
    item.setUserData(kUD_DropName, static_cast<const char*>("Module.kfp"));
    EXPECT_EQ(item.getDropName(), "Module.kfp");
    item.setUserData(kUD_DropName, static_cast<char*>(selectorName));
    EXPECT_EQ(item.getDropName(), "Selector.kfp");
    item.setUserData(kUD_PathItemPosition, vecT<float>{3.0f, 4.0f});
    EXPECT_EQ(item.getPathItemPosition()->x, 3.0f);

    LogCapture log;
    // A number is no text and a text is no point, so both getters return nothing instead of
    // throwing.
    item.setUserData(kUD_DropName, 42);
    item.setUserData(kUD_PathItemPosition, std::string("3,4"));
    EXPECT_FALSE(item.getDropName());
    EXPECT_FALSE(item.getPathItemPosition());
    EXPECT_TRUE(log.contains("'DropName' of a clipboard item holds no text"));
    EXPECT_TRUE(log.contains("'PathItemPosition' of a clipboard item holds no point"));
}

TEST(ClipboardItems, PromisersAndInitiatorsThatGoAwayLeaveEveryClipboard) {
    auto promiser = std::make_unique<TextPromiser>();
    auto source = std::make_unique<Source>();
    Clipboard editor;
    auto other = std::make_unique<Clipboard>();
    for (Clipboard* clipboard : {&editor, other.get()}) {
        Item promised;
        promised.addPromise(promiser.get(), kEntryString, kText);
        clipboard->addItem(std::move(promised));
        Item plain;
        plain.addString("kept", kText);
        clipboard->addItem(std::move(plain));
        clipboard->setInitiator(source.get());
    }
    // The copy takes over the promised entry and the initiator, so it too must be told when they
    // go away, although neither was ever set on it directly.
    Clipboard copy(editor);
    const uint64_t before = editor.getChangeCount();
    promiser.reset();
    source.reset();
    for (Clipboard* clipboard : {&editor, other.get(), &copy}) {
        // The item with the promise is removed as a whole, which leaves only the plain one.
        ASSERT_EQ(clipboard->getItems().size(), 1u);
        EXPECT_EQ(clipboard->getString(kText), "kept");
        EXPECT_EQ(clipboard->getInitiator(), nullptr);
    }
    // Losing the item counts as a change, losing the initiator does not: together they add 1.
    EXPECT_EQ(editor.getChangeCount(), before + 1);
}

// The tags follow the entries already there. A patch list adds product, sub product and module
// type, the tuning list only its module type. checkCompatibility answers 0 for a fit; an item
// without tags gets 3 from each of the lists.
TEST_F(ListsFixture, ItemsAreTaggedWithTheirListAndJudgedByTheTags) {
    Item patch;
    patch.addPath(fs::path("/p/Lead.kfp"), kKFPPreset);
    patch.addModuleInfo(patches);
    std::vector<Type> tags;
    for (const Entry& entry : patch.getEntries()) tags.push_back(entry.type);
    EXPECT_EQ(tags, (std::vector<Type>{kKFPPreset, kProduct, kSubProduct, kShortModuleType}));
    EXPECT_EQ(patch.checkCompatibility(patches), 0);
    EXPECT_NE(patch.checkCompatibility(lfo), 0);

    Item tuning;
    tuning.addModuleInfo(tunings);
    ASSERT_EQ(tuning.getEntries().size(), 1u);
    EXPECT_EQ(tuning.getEntries()[0].type, kShortModuleType);
    EXPECT_EQ(tuning.findString(kShortModuleType), "Tuning");

    Item untagged;
    untagged.addPath(fs::path("/p/Pad.kfp"), kKFPPreset);
    for (const ModulePresetList* list : {&patches, &tunings, &lfo}) EXPECT_EQ(untagged.checkCompatibility(*list), 3);
}

TEST_F(ListsFixture, CompatibleFilesArePlainPathsOfTheAcceptedKindsOfFittingItems) {
    Clipboard clipboard;
    Item promised;
    promised.addPromisedPath([](Item&, const fs::path&) { return std::optional<fs::path>(); }, kKFPPreset);
    promised.addModuleInfo(patches);
    clipboard.addItem(std::move(promised));
    EXPECT_TRUE(clipboard.findCompatibleFiles(patches, std::nullopt).empty());

    Item plain;
    plain.addPath(fs::path("/p/Lead.kfp"), kKFPPreset);
    plain.addPath(fs::path("/p/Lead.fxp"), kVST2Preset);
    plain.addModuleInfo(patches);
    clipboard.addItem(std::move(plain));
    Item module;
    module.addPath(fs::path("/p/Wobble.kfp"), kKFPPreset);
    module.addModuleInfo(lfo);
    clipboard.addItem(std::move(module));
    EXPECT_EQ(clipboard.findCompatibleFiles(patches, std::nullopt), std::vector<fs::path>{fs::path("/p/Lead.kfp")});
    EXPECT_EQ(clipboard.findCompatibleFiles(patches, std::vector<Type>{kVST2Preset, kKFPPreset}),
              std::vector<fs::path>{fs::path("/p/Lead.fxp")});
    EXPECT_EQ(clipboard.findCompatiblePaths({kEntryPath, {kKFPPreset}, false}, &patches),
              std::vector<fs::path>{fs::path("/p/Lead.kfp")});
}

}  // namespace clipboard_items_test
