// The built-in default patch: its text, how the product loads it, and the author stamp.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"

namespace {

using Sections = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The module sections of a patch text, up to its packed section.
Sections sectionsOf(const std::string& text) {
    Sections sections;
    // Without a "$$$$" marker find gives npos and substr takes the whole text, so a text that has
    // no packed section is read to its end.
    std::istringstream lines(text.substr(0, text.find("$$$$")));
    for (std::string line; std::getline(lines, line);) {
        // A section opens at each "#cm=" line and keeps its place in the text. Header lines such
        // as "#QV=Pindra3" or "#mv=Gate" also hold an '=', but they come before the first section
        // and are dropped because none is open yet.
        if (line.rfind("#cm=", 0) == 0)
            sections.push_back({line.substr(4), {}});
        else if (!sections.empty() && line.find('=') != std::string::npos)
            sections.back().second.push_back(line);
    }
    return sections;
}

std::string defaultText() { return std::string(Pindra3_DefaultPatch::text(), size_t(Pindra3_DefaultPatch::length())); }

TEST(DefaultPatch, HeaderSectionsAndPackedSectionInOrder) {
    const std::string text = defaultText();
    // strlen stops at the first zero byte, so equal sizes mean that length() leaves the terminator
    // out and that no zero lies inside the text.
    EXPECT_EQ(text.size(), std::strlen(Pindra3_DefaultPatch::text()));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("#QV=Pindra3\n#Vers=1\n#Endian=little\n#nm=18\n#ms=none\n#ms=ModWhl\n", 0), 0u);
    EXPECT_NE(text.find("#ms=MSEG 1\n#nv=2\n#mv=Gate\n#mv=Envelope 1\n#cm=main\n"), std::string::npos);

    std::vector<std::string> names;
    for (const auto& section : sectionsOf(text)) names.push_back(section.first);
    const std::vector<std::string> expected = {"main", "PCore", "MM1", "MM2", "MM3", "MM4", "MM5", "MM6",
                                               "VCC", "Env1", "LFO1", "LFO2", "MSEG1", "M1Geo1", "OSC1",
                                               "O1Geo1", "Osc1FX1", "Osc1FX2", "Mix1", "Delay", "Reverb"};
    EXPECT_EQ(names, expected);

    // The chunk numbers the binary lines carry, and the block they point into.
    const Sections sections = sectionsOf(text);
    // Indices follow the order expected above: 1 is PCore, 13 M1Geo1, 15 O1Geo1. Chunk numbers run
    // on from one section to the next (M1Geo1 ends at 17, O1Geo1 begins at 18), so a binary
    // parameter added early shifts the later numbers.
    EXPECT_EQ(sections[1].second[1], "PFold=0");
    EXPECT_EQ(sections[1].second[6], "MidiP=3");
    EXPECT_EQ(sections[13].second.front(), "Curve1=6");
    EXPECT_EQ(sections[13].second.back(), "CrvPos=17");
    EXPECT_EQ(sections[15].second.front(), "Curve1=18");
    EXPECT_EQ(sections[15].second.back(), "CrvPos=37");

    const std::string marker =
        "Mix=20.00\n\n\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$";
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The digits follow the marker directly and stoi stops at the line feed. They give the size of
    // the expanded block, not of the packed text.
    const int size = std::stoi(text.substr(at + marker.size()));
    // Text and table parameters at their declared capacities and the two curve sets.
    EXPECT_EQ(size, 281920);
    std::vector<uint8_t> block(static_cast<size_t>(size));
    // The pointer stands at the marker, before the size line, so this passes only if the expansion
    // finds its own way to the packed data.
    ASSERT_TRUE(expandBinaryText(block.data(), text.c_str() + at, size));
    int32_t length = 0;
    // Chunk 37 is the last one named above, CrvPos of O1Geo1. Finding it but not 38 shows that the
    // block ends where the numbering does.
    EXPECT_NE(QV_PatchState::findBinaryChunk(block.data(), 37, &length, false, size), nullptr);
    EXPECT_EQ(length, 128);
    EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 38, &length, false, size), nullptr);
    EXPECT_EQ(text.back(), '\n');
}

TEST(DefaultPatch, AuthorIsSanitised) {
    struct Case {
        const char* author;
        std::string kept;
    };
    const std::string hundredTwentyEight(128, 'a');
    const std::string tooLong = hundredTwentyEight + "b";
    // 127 letters and one two-byte character make 128 characters in 129 bytes. The limit counts
    // characters, so the wide one stays whole and only the z is cut.
    const std::string wideAtTheEnd = std::string(127, 'a') + "\xC3\xA9z";
    const Case cases[] = {
        {"abc", "abc"},
        {"a\nb\tc\x7f\r", "abc"},
        {"x'\n#cm=VCC\nVoices=0", "x\\'#cm=VCCVoices=0"},
        {"end*/#cm=VCC", "end#cm=VCC"},
        {"**//", ""},
        {"*\n/", ""},
        {"back\\slash", "back\\\\slash"},
        {tooLong.c_str(), hundredTwentyEight},
        {wideAtTheEnd.c_str(), std::string(127, 'a') + "\xC3\xA9"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pindra3_DefaultPatch::sanitiseAuthor(c.author), c.kept) << (c.author ? c.author : "null");
}

// Records every state handed to the engine.
class RecordingProduct : public Pindra3_AudioMan {
public:
    using Pindra3_AudioMan::Pindra3_AudioMan;
    bool setStateInfo(const void* data, int32_t length, uint8_t flag) override {
        // Copied by length, so a terminator that was counted in stays visible, and recorded before
        // the engine decides, so a refused state is listed as well.
        calls.push_back({std::string(static_cast<const char*>(data), size_t(length)), length, flag});
        return Pindra3_AudioMan::setStateInfo(data, length, flag);
    }
    struct Call {
        std::string text;
        int32_t length;
        uint8_t flag;
    };
    std::vector<Call> calls;
};

class DefaultPatchLoad : public ProductFixture {
protected:
    // The state the engine writes now; empty when it wrote none.
    std::string writtenState() {
        int32_t length = 0;
        const char* text = host->engine().getStateInfo(&length, false);
        return text ? std::string(text, size_t(length)) : std::string();
    }
};

TEST_F(DefaultPatchLoad, ResetHandsTheTextWithItsTerminator) {
    LogCapture log;
    RecordingProduct man(Pindra3_AudioMan::kProductCode);
    man.engage();
    man.resetToDefaultPatch();
    ASSERT_FALSE(man.calls.empty());
    // Only the last call is looked at, since engage() may have handed over states of its own
    // before the reset.
    const RecordingProduct::Call& last = man.calls.back();
    EXPECT_EQ(last.length, Pindra3_DefaultPatch::length() + 1);
    EXPECT_EQ(last.flag, 0);
    EXPECT_EQ(last.text.back(), '\0');
    EXPECT_EQ(last.text.compare(0, 12, "#QV=Pindra3\n"), 0);
}

TEST_F(DefaultPatchLoad, InitPatchCarriesTheAuthorOnlyForTheProduct) {
    LogCapture log;
    RecordingProduct man(Pindra3_AudioMan::kProductCode);
    man.engage();
    // Forgets whatever engage() loaded, so that the counts below belong to loadInitPatchWithAuthor
    // alone.
    man.calls.clear();
    man.loadInitPatchWithAuthor(nullptr);
    ASSERT_EQ(man.calls.size(), 1u);
    // With no author there is no meta block, and unlike the reset this load does not count the
    // terminator in its length.
    EXPECT_EQ(man.calls[0].text, defaultText());
    EXPECT_EQ(man.calls[0].flag, 0);

    char author[] = "Ann O'Neil*/\n#cm=VCC";
    man.loadInitPatchWithAuthor(author);
    ASSERT_EQ(man.calls.size(), 2u);
    EXPECT_EQ(man.calls[1].text, "\n/*@meta\nAuthor:\n'Ann O\\'Neil#cm=VCC'\n*/\n" + defaultText());
    // The reader takes the name back whole and the patch itself unchanged.
    QV_ParameterInfo* metaAuthor = man.findParameter("PCore", "MetaA");
    ASSERT_NE(metaAuthor, nullptr);
    EXPECT_STREQ(static_cast<const char*>(man.getParameterValueComplex(metaAuthor->ParamID)), "Ann O'Neil#cm=VCC");

    // The same author under another product code: nothing at all may reach the engine, not even
    // the plain patch.
    RecordingProduct other(QV_fourCC("XxXx"));
    other.loadInitPatchWithAuthor(author);
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(DefaultPatchLoad, SurvivesAStateRoundTrip) {
    LogCapture log;
    host->loadDefaultPatch();
    const std::string first = writtenState();
    // The product name heads the state, not the display name with its version.
    EXPECT_EQ(first.rfind("#QV=Pindra3\n", 0), 0u);
    EXPECT_TRUE(host->engine().setStateInfo(first.data(), int32_t(first.size()), 0));
    // Equal to the byte: a value that changed when written and read back would drift a little with
    // each save.
    EXPECT_EQ(writtenState(), first);
    EXPECT_FALSE(log.contains("curve refused"));
    EXPECT_FALSE(log.contains("seeking for a PresetAdapter"));
}

// Every value line of the default patch reaches a parameter: the engine writes it back unchanged, or the
// parameter is one the engine keeps out of its patches.
TEST_F(DefaultPatchLoad, EngineTakesEveryLine) {
    LogCapture log;
    Pindra3_AudioMan& man = host->engine();
    host->loadDefaultPatch();
    // Keyed by module and name, so the engine may write its lines in another order than the
    // default patch does.
    std::map<std::string, std::map<std::string, std::string>> state;
    for (const auto& [module, lines] : sectionsOf(writtenState()))
        for (const std::string& line : lines)
            state[module][line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);

    for (const auto& [module, lines] : sectionsOf(defaultText())) {
        for (const std::string& line : lines) {
            const std::string name = line.substr(0, line.find('='));
            const std::string value = line.substr(line.find('=') + 1);
            QV_ParameterInfo* record = man.findParameter(module.c_str(), name.c_str());
            EXPECT_NE(record, nullptr) << module << ":" << name << " has no parameter";
            // A missing parameter is reported and passed over, so one run lists all of them and
            // the calls below never use a null record.
            if (!record) continue;
            // The revision is the engine's own; binary lines are renumbered by every writer.
            if (name == "Rev" || record->isBinary()) continue;
            // For a module the engine did not write, the index creates an empty map; its lines
            // then count as not written, which only hidden parameters may be.
            auto found = state[module].find(name);
            if (found == state[module].end()) {
                EXPECT_TRUE(record->flags & QV_ParamFlag::k_hidden) << module << ":" << name << " was not written";
                continue;
            }
            // Values are compared as text, so "20.0" for "20.00" would fail too.
            EXPECT_EQ(found->second, value) << module << ":" << name;
        }
    }
}

}  // namespace
