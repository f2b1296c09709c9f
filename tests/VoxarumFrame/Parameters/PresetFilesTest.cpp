// Loading preset files of every kind, and the readers behind them.
#include <gtest/gtest.h>

#include "Platform/CoreFoundation/PropertyList.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "tests/VoxarumFrame/Parameters/PresetFileBytes.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace PresetFilesTests {

namespace {

using namespace PresetFileBytes;

// The tests write files into a temporary folder, load them through the manager, and judge the
// result by a single volume parameter whose default of 0.5 stands for an unchanged sound.
class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        man.engage();
        core = man.core;
    }
    // Relies on the volume being the last parameter in the core; one declared after it would be
    // read instead.
    float volume() { return core->parameters.back().value; }

    static void declare(ParamCore& core) {
        core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
    }
    // The state text of the core with the volume set to v.
    std::string stateWith(float v) {
        // The old value is put back before returning, so building a state text has no lasting
        // effect on the sound.
        float old = volume();
        core->parameters.back().value = v;
        int32_t length = 0;
        const char* state = man.getStateInfo(&length, false);
        // Copies by length into a string of its own, so the text no longer depends on the
        // manager's buffer when the next state is asked for.
        std::string text(state, size_t(length));
        core->parameters.back().value = old;
        return text;
    }

    TempFolder folder;
    FreshInstanceRecords records;
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
};

TEST_F(PresetFiles, EachKindHandsItsStateOver) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The refusals mark the limits of each kind. An .fxp state starts after a 60-byte header, so
    // 59 bytes are too few; an .aupreset must hold its data under QV_STATE; and the extension is
    // compared with case, so .KFP is not .kfp.
    const Case cases[] = {
        {"a.kfp", stateWith(0.1f), true},
        {"a.fxp", std::string(60, 'h') + stateWith(0.2f), true},
        {"a.nksf", nks(stateWith(0.3f)), true},
        {"a.nksfx", nks(stateWith(0.4f)), true},
        {"a.aupreset", aupreset("QV_STATE", stateWith(0.6f)), true},
        {"b.aupreset", aupreset("OTHER", stateWith(0.7f)), false},
        {"short.fxp", std::string(59, 'h'), false},
        {"a.fxb", std::string(60, 'h') + stateWith(0.8f), false},
        {"a.KFP", stateWith(0.9f), false},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a value loaded by one file cannot be mistaken for the
        // result of the next.
        core->parameters.back().value = 0.5f;
        write(folder.file(c.name), c.bytes);
        EXPECT_EQ(man.loadPreset(folder.file(c.name).c_str()), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(volume(), 0.5f) << c.name;
        }
    }
    // 0.25 and 0.75 are exact in binary, so they can be compared for equality after the way
    // through the state text.
    write(folder.file("v.kfp"), stateWith(0.25f));
    man.loadPreset(folder.file("v.kfp").c_str());
    EXPECT_EQ(volume(), 0.25f);
    write(folder.file("v.fxp"), std::string(60, 'h') + stateWith(0.75f));
    man.loadPreset(folder.file("v.fxp").c_str());
    EXPECT_EQ(volume(), 0.75f);
}

// `loadPreset` turns a failure of the reader into a false result and a log line that names the
// path and, for NKS files, the reason. The sound keeps its default of 0.5 throughout.
TEST_F(PresetFiles, BrokenFilesAreLoggedAndLeaveTheSound) {
    LogCapture log;
    const std::string path = folder.file("broken.nksf");
    write(path, nks(stateWith(0.3f), "PLID"));
    EXPECT_FALSE(man.loadPreset(path.c_str()));
    EXPECT_TRUE(log.contains("void QV_AudioMan::loadPreset(" + path + ")"));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path + "' - NKS file has no PLID chunk"));
    // Writing to the same path replaces the earlier content.
    write(path, "not riff at all");
    EXPECT_FALSE(man.loadPreset(path.c_str()));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path + "' - NKS file is no readable RIFF file"));
    EXPECT_FALSE(man.loadPreset(folder.file("missing.kfp").c_str()));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + folder.file("missing.kfp") + "'"));
    EXPECT_EQ(volume(), 0.5f);
}

// Damaged RIFF containers end the load with false and a log line, in one pass over the bytes: none of them
// may keep the reader busy (the test finishing is the proof; nothing here is timed).
TEST_F(PresetFiles, DamagedRiffContainersAreRefused) {
    const std::string valid = nks(stateWith(0.3f));
    // Takes the bytes by value, so `valid` stays intact for the following cases.
    auto withLe32 = [](std::string bytes, size_t at, uint32_t value) { return bytes.replace(at, 4, le32(value)); };
    // Chunk headers of the valid file: NISI at 12, NICA at 26, PLID at 40, PCHK at 54.
    const size_t pchk = valid.find("PCHK");
    // The offsets follow from the 12-byte form header and 14 bytes for each small chunk: 8 of
    // header, 5 of body and 1 of padding, so 12 + 3 * 14 = 54.
    ASSERT_EQ(pchk, 54u);
    // Includes the pad byte if the state has an odd length, so `pchkSize + 1` reaches past the end
    // of the file either way.
    const uint32_t pchkSize = uint32_t(valid.size() - pchk - 8);
    const std::string emptyMap = le32(1) + std::string(1, char(0x80));
    // Computes a correct form size, so only the chunks inside can be the cause of a refusal.
    auto form = [](const std::string& chunks) { return "RIFF" + le32(uint32_t(4 + chunks.size())) + "NIKS" + chunks; };
    // The outer list at 12 ends at 12 + 8 + 16 = 36. The inner one at 24 claims to run to 24 + 8 +
    // 100 = 132, which still lies within the file because of the filler, so only a check against
    // the parent can catch it.
    const std::string nestedPastParent =
        form("LIST" + le32(16) + "INFO" + "LIST" + le32(100) + "DEEP" + std::string(4, 'x') + std::string(100, 'y') +
             valid.substr(12));
    std::string millionChunks;
    millionChunks.reserve(8u << 20);
    // Each chunk is well formed and empty, 8 bytes long, so nothing but the limit on the number of
    // chunks ends the reading.
    for (int i = 0; i < 1000000; ++i) millionChunks += "JUNK" + le32(0);

    struct Case {
        std::string what;
        std::string bytes;
        std::string why;
    };
    // A size field sits 4 bytes after its chunk id. With NISI at 12 and its size changed from 5 to
    // 7, the next header is sought at 12 + 8 + 7 + 1 = 28, two bytes into NICA. Without the pad
    // byte it is likewise sought one byte too late.
    std::vector<Case> cases = {
        {"size past the end", withLe32(valid, pchk + 4, pchkSize + 1), "chunk 'PCHK' at offset 54 declares"},
        {"chunk size 0xFFFFFFFF", withLe32(valid, pchk + 4, 0xFFFFFFFFu), "declares 4294967295 bytes"},
        {"form size 0xFFFFFFFF", withLe32(valid, 4, 0xFFFFFFFFu), "the RIFF form declares 4294967295 bytes"},
        {"odd size without its pad byte", form("NISI" + le32(5) + emptyMap + valid.substr(26)), "chunk '"},
        {"odd size one too long", withLe32(valid, 16, 7), "chunk '"},
        {"list inside a list past its parent", nestedPastParent, "chunk 'LIST' at offset 24 declares 100 bytes"},
        {"a million tiny chunks", form(millionChunks), "more than 1024 chunks"},
        {"no RIFF header", "RIFX" + valid.substr(4), "do not begin with a RIFF header"},
    };
    // The cuts at 26, 40 and 54 fall exactly between chunks, so each remaining chunk is whole and
    // only the form's declared size shows that something is gone.
    for (size_t cut : {size_t(4), size_t(8), size_t(12), size_t(26), size_t(40), pchk, valid.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), valid.substr(0, cut), "NKS file is no readable RIFF file"});

    const std::string path = folder.file("damaged.nksf");
    for (const Case& c : cases) {
        // A capture for each case, so a message from an earlier file cannot satisfy the checks.
        LogCapture log;
        write(path, c.bytes);
        EXPECT_FALSE(man.loadPreset(path.c_str())) << c.what;
        EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path + "' - NKS file is no readable RIFF file: "))
            << c.what << "\n" << log.text();
        EXPECT_TRUE(log.contains(c.why)) << c.what << "\n" << log.text();
        EXPECT_EQ(volume(), 0.5f) << c.what;
    }
}

TEST(PropertyList, ReadsDataOfOneKeyAndRefusesEverythingElse) {
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    const std::string good = aupreset("QV_STATE", std::string("\0\1state", 7));
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    auto data = QV_PropertyList::parseDictionary(bytes(good), good.size(), "QV_STATE");
    // Guards the dereference below.
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), std::string("\0\1state", 7));

    const std::string notData = "<plist><dict><key>QV_STATE</key><string>x</string></dict></plist>";
    const std::string array = "<plist><array><data>AAAA</data></array></plist>";
    const std::string badBase64 = "<plist><dict><key>QV_STATE</key><data>A*AA</data></dict></plist>";
    const std::string entity =
        "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><dict><key>QV_STATE</key>"
        "<data>&x;</data></dict></plist>";
    // In turn: a value of the wrong type under the right key, an array where the dictionary
    // belongs, a character outside the Base64 alphabet, and a tag that never closes.
    for (const std::string& text : {notData, array, badBase64, std::string("<plist")})
        EXPECT_FALSE(QV_PropertyList::parseDictionary(bytes(text), text.size(), "QV_STATE")) << text;
    // External entities are never loaded.
    auto fromEntity = QV_PropertyList::parseDictionary(bytes(entity), entity.size(), "QV_STATE");
    // Both outcomes are accepted, no result or empty data, since either way no file content was
    // put in.
    EXPECT_TRUE(!fromEntity || fromEntity->empty());
    // The size is far more than the buffer holds, so the parser has to refuse on the number alone,
    // before it reads the bytes.
    EXPECT_FALSE(QV_PropertyList::parseDictionary(bytes(good), QV_PropertyList::kMaxInputSize + 1, "QV_STATE"));
}

TEST(NKSFile, ReadsThePresetChunkAndKeepsNumbersSetBeforehand) {
    TempFolder folder;
    write(folder.file("x.nksf"), nks("abc"));
    NKS_Data data;
    // The file's PLID map is empty, so reading brings no number of its own. The 1234 must survive;
    // a chunk cleared by the read would answer with the default 0.
    data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, 1234);
    NKS_File(data).read(folder.file("x.nksf"));
    EXPECT_EQ(std::string(data.preset.begin(), data.preset.end()), "abc");
    EXPECT_EQ(data.pluginInfo.getNumberValue(PluginInfoChunk::kPluginId, 0), 1234);
    // The version comes from the 32-bit word in front of the msgpack map.
    EXPECT_EQ(data.soundInfo.getVersion(), 1u);

    // A msgpack array header that claims four billion entries is refused, not allocated.
    const std::string chunks = chunk("NISI", le32(1) + "\xdd\xff\xff\xff\xff") + chunk("NICA", le32(1) + "\x80") +
                               chunk("PLID", le32(1) + "\x80") + chunk("PCHK", le32(1) + "abc");
    // Assembled by hand because `nks` puts an empty map into each of the three chunks.
    const std::string huge = "RIFF" + le32(uint32_t(4 + chunks.size())) + "NIKS" + chunks;
    write(folder.file("y.nksf"), huge);
    NKS_Data other;
    // Used directly, the reader throws; it is `loadPreset` that answers failures with false.
    EXPECT_THROW(NKS_File(other).read(folder.file("y.nksf")), std::runtime_error);
}

}  // namespace

}  // namespace PresetFilesTests
