/*
 * Checks how NKS_PresetConverter::convert turns the meta block of a preset state into the sound
 * info of an NKS file. A small vocabulary is loaded from SQL, each case builds a state text, and
 * the resulting chunk is packed, unpacked again with msgpack and compared as a map of plain
 * strings. The result of convert and the entries are checked separately, because texts can be
 * carried over even when it returns false.
 */
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <map>
#include <string>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "QV_Files/Formats/NKS_PresetConverter.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"

namespace NKSPresetConverterTests {

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace nks_preset_converter_test {

namespace {

// Categories with the sub-groups Bass (Bass, Sub) and Lead (Lead, Pluck also called Plucked), Character (paired:
// Mono/Poly, Warm/Cold) and Features (Arp), with NKS types for Bass:Sub, Lead:Pluck (and a mono Lead:Pluck) and
// Lead as a whole, and a mode for Bass:Sub, Arp and Warm each.
const char* const kVocabulary =
    "INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),(2,'Bass',0,1,NULL),"
    "(3,'Lead',0,1,NULL),(4,'Character',1,NULL,NULL),(5,'Features',0,NULL,NULL);"
    "INSERT INTO tags VALUES(0,'Junk',0,NULL),(20000,'Bass',2,NULL),(20001,'Sub',2,NULL),(30000,'Lead',3,NULL),"
    "(30001,'Pluck',3,'Plucked'),(40000,'Mono',4,NULL),(40001,'Poly',4,NULL),(40002,'Warm',4,NULL),"
    "(40003,'Cold',4,NULL),(50000,'Arp',5,NULL);"
    "INSERT INTO NKSTypes VALUES(0,'Bass','Sub','Bass','Sub'),(0,'Lead','Pluck','Lead','Pluck'),"
    "(1,'Lead','Pluck','Lead','Mono Pluck'),(0,'Lead','Lead','Lead','');"
    "INSERT INTO NKSCategoryModes VALUES('Bass','Sub','Dark');"
    "INSERT INTO NKSFeatureApplicationModes VALUES('Arp','Arpeggiated');"
    "INSERT INTO NKSCharacterModes VALUES('Warm','Warm Tone');";

// Expects the keys to end with an empty line, so that the closing mark starts a line of its own.
std::string block(const std::string& header, const std::string& keys) { return header + "\n\n" + keys + "*/\n\n#QV=Pindra3\n"; }

// Every entry of the chunk's map, the value written as text: lists in brackets, their items split by "|".
std::string render(const msgpack::object& value) {
    // Anything but a string or a list becomes "?", so a value of an unexpected type shows up as a
    // mismatch. Nested lists recurse: a pair and a single give "[[Bass|Sub]|[Lead]]".
    if (value.type == msgpack::type::STR) return std::string(value.via.str.ptr, value.via.str.size);
    if (value.type != msgpack::type::ARRAY) return "?";
    std::string text = "[";
    for (uint32_t i = 0; i < value.via.array.size; ++i) text += (i ? "|" : "") + render(value.via.array.ptr[i]);
    return text + "]";
}

std::map<std::string, std::string> entries(const SoundInfoChunk& chunk) {
    const std::vector<uint8_t> bytes = chunk.pack();
    // The packed chunk has four bytes in front of the msgpack map, which are skipped. The handle
    // owns the memory the unpacked objects point into, so it has to live until render has copied
    // the last text.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()) + 4, bytes.size() - 4);
    std::map<std::string, std::string> found;
    for (const auto& entry : handle.get().as<std::map<std::string, msgpack::object>>())
        found[entry.first] = render(entry.second);
    return found;
}

const NKS_PresetConverter::Input kInput{"Bell", "vost", "INST", {"Pindra3"}};
const std::map<std::string, std::string> kGiven{
    {"name", "Bell"}, {"vendor", "vost"}, {"deviceType", "INST"}, {"bankchain", "[Pindra3]"}};

// map::insert leaves existing keys alone, so an entry in more wins over the given one. The first
// case relies on this to replace bankchain with "[Pindra3|Factory]".
std::map<std::string, std::string> with(std::map<std::string, std::string> more) {
    more.insert(kGiven.begin(), kGiven.end());
    return more;
}

}  // namespace

TEST(NKSPresetConverter, CarriesTheMetaBlockIntoTheSoundInfo) {
    tags_test_support::TagsFile file;
    file.run(kVocabulary);
    QV_Tags::Description vocabulary;
    file.loadInto(vocabulary);

    struct Case {
        const char* name;
        std::string state;
        // What convert returns. It is false when no tag finds an NKS type or mode, yet the entries
        // from kInput are still written then.
        bool converted;
        std::map<std::string, std::string> expected;
    };
    // In the first case "Plucked" is found as the other name of Pluck, the repeated Bass:Sub
    // yields one type, and the modes follow in the order category, feature, character. With Mono,
    // Lead:Pluck takes its mono row "Mono Pluck", while Bass:Sub has none and falls back to the
    // general row. The block headed "@meta" in lower case is read as Mac OS Roman, where byte A5
    // is a bullet; escapes such as \' and \t are resolved.
    const Case cases[] = {
        {"everything",
         block("/*@Meta", "Bank:\n'Factory'\n\nAuthor:\n'Ann \\'A\\''\n\nDescription:\n'Deep\\tsound'\n\n"
                          "Usage:\n'Mod wheel'\n\nCategories:\n'Bass:Sub, Lead:Plucked, Bass:Sub'\n\n"
                          "Features:\n'Arp'\n\nCharacter:\n'Warm'\n\n"),
         true,
         with({{"bankchain", "[Pindra3|Factory]"},
               {"author", "Ann 'A'"},
               {"comment", "Deep\tsound\n\nMod wheel"},
               {"types", "[[Bass|Sub]|[Lead|Pluck]]"},
               {"modes", "[Dark|Arpeggiated|Warm Tone]"}})},
        {"a whole sub-group by its name alone, usage alone",
         block("/*@Meta", "Usage:\n'Mod wheel'\n\nCategories:\n'Bass:Sub, Lead'\n\n"), true,
         with({{"comment", "Mod wheel"}, {"types", "[[Bass|Sub]|[Lead]]"}, {"modes", "[Dark]"}})},
        {"a mono character picks mono types where there are any",
         block("/*@Meta", "Categories:\n'Lead:Pluck, Bass:Sub'\n\nCharacter:\n'Mono'\n\n"), true,
         with({{"types", "[[Lead|Mono Pluck]|[Bass|Sub]]"}, {"modes", "[Dark]"}})},
        {"an old block in Mac OS Roman", block("/*@meta", "Author:\n'\xa5 Ann'\n\nCategories:\n'Bass:Sub'\n\n"), true,
         with({{"author", "\u2022 Ann"}, {"types", "[[Bass|Sub]]"}, {"modes", "[Dark]"}})},
        {"tags the vocabulary lacks", block("/*@Meta", "Categories:\n'Pad:Soft'\n\nFeatures:\n'Gate'\n\n"), false,
         kGiven},
        {"no block", "#QV=Pindra3\nAuthor:\n'Ann'\n", false, kGiven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so no entry of an earlier case can remain in the chunk.
        NKS_Data data;
        const auto* state = reinterpret_cast<const uint8_t*>(c.state.data());
        EXPECT_EQ(NKS_PresetConverter::convert(data, kInput, state, c.state.size(), &vocabulary), c.converted);
        EXPECT_EQ(entries(data.soundInfo), c.expected);
    }
}

TEST(NKSPresetConverter, WithoutMappingOrStateNoTypes) {
    const std::string state = block("/*@Meta", "Author:\n'Ann'\n\nCategories:\n'Bass:Sub'\n\n");
    // Points into state, which must stay unchanged while bytes is in use.
    const auto* bytes = reinterpret_cast<const uint8_t*>(state.data());
    NKS_Data data;
    EXPECT_FALSE(NKS_PresetConverter::convert(data, kInput, bytes, state.size(), nullptr));
    EXPECT_EQ(entries(data.soundInfo), with({{"author", "Ann"}})) << "the texts need no vocabulary";

    // Shared by both calls, so the empty result proves that neither wrote anything. An empty state
    // or an empty name stops the conversion before even the given fields are stored, unlike a
    // state that merely has no meta block.
    NKS_Data untouched;
    EXPECT_FALSE(NKS_PresetConverter::convert(untouched, kInput, bytes, 0, nullptr));
    EXPECT_FALSE(NKS_PresetConverter::convert(untouched, {"", "vost", "FX", {}}, bytes, state.size(), nullptr));
    EXPECT_TRUE(entries(untouched.soundInfo).empty());
}

}  // namespace nks_preset_converter_test

}  // namespace NKSPresetConverterTests
