// The seeds of the preset library's readers, the preset list's loading road, the resources and the VST 2 chunk:
// files and texts the product's own writers give.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "QV_Files/Searches/QV_SearchItem.h"
#include "fuzz/FuzzLibrary.h"
#include "fuzz/FuzzTargets.h"
#include "support/PngFiles.h"
#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"

namespace FuzzTargets {
namespace {

// Highest byte first, the reverse of put32 in the VST 3 seed: 56 becomes 00 00 00 38 in hex.
void putBE32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift & 0xFF);
}

// The settings file around a state: length, version, maker, product, plug-in id, chunk id, 32 reserved bytes.
std::string tfxFile(const std::string& state) {
    std::string file;
    // The length counts the whole file, itself included: 4 + 4 + 8 + 4 + 4 + 32 = 56 bytes before
    // the state, so a state of 100 bytes gives 156. A change of the fields below must change the
    // 56.
    putBE32(file, uint32_t(56 + state.size()));
    putBE32(file, 1);
    file += "KRfXT3PA";
    putBE32(file, PresetLoadingFixtures::pluginId());
    file += "vost";
    file += std::string(32, '\0');
    return file + state;
}

// The seed is not the typed text but what the search item writes back after parsing it, together
// with the tags.
std::string searchSeed(const std::string& input, const std::vector<int64_t>& tags, const QV_Tags::Description& words) {
    QV_Presets::SearchItem item;
    item.setFromUserInput(input, tags, {}, words);
    return QV_Presets::SearchItem::toSearchString(item, words, 1);
}

}  // namespace

// Expects the property list and VST 3 seeds to be in the map already, since it wraps both with a
// kind byte for the preset list.
void addLibraryAndResourceSeeds(Seeds& seeds) {
    const std::string program = pluginChunk(false);
    // The first byte tells the entry which chunk follows: even for a program, odd for a bank.
    seeds["vst2_chunk"]["seed-program"] = char(0) + program;
    seeds["vst2_chunk"]["seed-bank"] = char(1) + pluginChunk(true);

    // Kinds by their place in the format table: 0 native, 1 audio unit, 3 VST 3, 6 settings.
    seeds["preset_list_loading"]["seed-native"] = char(0) + program;
    seeds["preset_list_loading"]["seed-audio-unit"] = char(1) + seeds["property_list"]["seed.aupreset"];
    seeds["preset_list_loading"]["seed-vst3"] = char(3) + seeds["vstpreset"]["seed.vstpreset"];
    seeds["preset_list_loading"]["seed-settings"] = char(6) + tfxFile(program);
    // The same file as in the seed above, without the kind byte in front.
    seeds["tfx"]["seed.tfx"] = tfxFile(program);

    FuzzLibrary& library = sharedFuzzLibrary();
    const std::string favourites = scratchFolder() + "/seed.krl-fav";
    // One file is written without a mark and one for mark 3, which resetMarks gives to Saw Lead
    // alone.
    for (const auto& [name, mark] : {std::pair<const char*, std::optional<int>>{"seed-all.krl-fav", std::nullopt},
                                     std::pair<const char*, std::optional<int>>{"seed-mark-3.krl-fav", 3}}) {
        library.database->writeFavouritesFile(favourites, FuzzLibrary::kManufacturer, FuzzLibrary::kProduct,
                                              FuzzLibrary::kProduct, mark);
        // Both files use the same scratch path, so each is read before the next one replaces it.
        seeds["favourites_file"][name] = readWholeFile(favourites);
    }

    const QV_Tags::Description& words = library.database->getTagDescription();
    seeds["search_text"]["seed-words"] = searchSeed("warm \"glass pad\" author:ann", {}, words);
    // Tag 10001 is the one resetMarks puts on every preset of the library.
    seeds["search_text"]["seed-tags"] = searchSeed("NOT (lead OR bank=pads)", {10001, 20003}, words);

    // In write-ahead mode SQLite may still hold committed rows in the separate log file. The
    // checkpoint moves them into the database files, which are then read as plain bytes; without
    // it the seeds could lack recent changes. As no schema is named, it covers the attached
    // databases too.
    library.world.run("PRAGMA wal_checkpoint(TRUNCATE);");
    seeds["preset_database"]["seed.presetsdb"] = readWholeFile(library.world.databasePath);
    seeds["tag_vocabulary"]["seed.tagsdb"] = readWholeFile(library.world.tagsDefinitionPath + "db");

    const nlohmann::json common = {{"OK", "OK"}, {"Save {filename}?", "Save {filename}?"}};
    const nlohmann::json platform = {{"Cancel", "Cancel"}};
    // The two files share no key, so a reader has all three strings only after reading both.
    seeds["locale_archive"]["seed-en"] = encodeArchiveMembers(
        {{false, "strings.json", common.dump(4)}, {false, "strings_linux.json", platform.dump(4)}});

    const std::string picture = scratchFolder() + "/seed.png";
    std::vector<uint8_t> rgba;
    // Twelve pixels of four bytes. The factors keep each value within a byte: the last pixel, i =
    // 11, has red 220, green 35 and alpha 231. Alpha starts at 0, so the picture runs from clear
    // to nearly solid.
    for (int i = 0; i < 4 * 3; ++i) rgba.insert(rgba.end(), {uint8_t(i * 20), uint8_t(255 - i * 20), 40, uint8_t(i * 21)});
    PngFiles::writeRgba(picture, rgba, 4, 3);
    seeds["png"]["seed-4x3.png"] = readWholeFile(picture);
}

}  // namespace FuzzTargets
