// Loading preset files of every kind, and the readers behind them.
#include <gtest/gtest.h>

#include "Platform/CoreFoundation/PropertyList.h"
#include "QV_Files/NKS_File.h"
#include "VoxarumFrame/ParameterAccessSupport.h"
#include "VoxarumFrame/PresetFileBytes.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace PresetFileBytes;

// Drives loadPreset with files written into a temporary folder and reads the outcome from the
// core. The state in those files comes from the same manager, so the tests depend on the
// containers and not on the wording of the state text.
class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        man.engage();
        // core is null until this point. volume() and stateWith() dereference it, so neither may
        // run before engage().
        core = man.core;
    }
    // Reads the last entry of the table. A parameter declared after Volume would become the one
    // these tests measure.
    float volume() { return core->parameters.back().value; }

    static void declare(ParamCore& core) {
        // The default of 0.5 is what the tests expect to find after a refused load.
        core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
    }
    // The state text of the core with the volume set to v.
    std::string stateWith(float v) {
        float old = volume();
        // The value goes straight into the table, is serialised and is then put back, so building
        // a test file leaves the volume as it was.
        core->parameters.back().value = v;
        int32_t length = 0;
        const char* state = man.getStateInfo(&length, false);
        // The text is copied by its reported length and before the old value returns, so it keeps
        // the state as it was with v.
        std::string text(state, size_t(length));
        core->parameters.back().value = old;
        return text;
    }

    TempFolder folder;
    FreshInstanceRecords records;
    // Declared after records, so the manager is built after it and destroyed before it.
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
};

TEST_F(PresetFiles, EachKindHandsItsStateOver) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The state in an .fxp file starts after 60 header bytes, so 59 bytes cannot hold one. The
    // .fxb case has the same layout as the good .fxp and is refused for its extension alone, and
    // a.KFP shows that the extension is matched with its case. In b.aupreset the state is there
    // but under another key.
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
        // Reset before each load, so that a value left by an earlier case cannot hide a change.
        // The refused files that hold a state carry 0.7, 0.8 and 0.9, never 0.5.
        core->parameters.back().value = 0.5f;
        write(folder.file(c.name), c.bytes);
        EXPECT_EQ(man.loadPreset(folder.file(c.name).c_str()), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(volume(), 0.5f) << c.name;
        }
    }
    // The loop checks only the result for files that load. These two loads check that the value
    // arrives as well, with numbers a float holds exactly.
    write(folder.file("v.kfp"), stateWith(0.25f));
    man.loadPreset(folder.file("v.kfp").c_str());
    EXPECT_EQ(volume(), 0.25f);
    write(folder.file("v.fxp"), std::string(60, 'h') + stateWith(0.75f));
    man.loadPreset(folder.file("v.fxp").c_str());
    EXPECT_EQ(volume(), 0.75f);
}

TEST_F(PresetFiles, BrokenFilesAreLoggedAndLeaveTheSound) {
    LogCapture log;
    const std::string path = folder.file("broken.nksf");
    // The second argument names the chunk to leave out, as the logged reason shows. The state
    // inside is complete and holds 0.3, so a load that applied it before checking the chunks would
    // show in the volume at the end.
    write(path, nks(stateWith(0.3f), "PLID"));
    EXPECT_FALSE(man.loadPreset(path.c_str()));
    EXPECT_TRUE(log.contains("void QV_AudioMan::loadPreset(" + path + ")"));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path + "' - NKS file has no PLID chunk"));
    // Overwrites the same path, so only the reason at the end of the message differs from the one
    // before.
    write(path, "not riff at all");
    EXPECT_FALSE(man.loadPreset(path.c_str()));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path + "' - NKS file is no readable RIFF file"));
    EXPECT_FALSE(man.loadPreset(folder.file("missing.kfp").c_str()));
    EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + folder.file("missing.kfp") + "'"));
    EXPECT_EQ(volume(), 0.5f);
}

TEST(PropertyList, ReadsDataOfOneKeyAndRefusesEverythingElse) {
    // The length is given because the payload begins with a zero byte; without it the string would
    // be empty. The seven bytes are 0, 1 and the five letters.
    const std::string good = aupreset("QV_STATE", std::string("\0\1state", 7));
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    auto data = QV_PropertyList::parseDictionary(bytes(good), good.size(), "QV_STATE");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), std::string("\0\1state", 7));

    // Each text breaks one rule: a value that is not data, a root that is not a dictionary, and a
    // character outside the base64 alphabet. The loop adds markup that ends inside a tag.
    const std::string notData = "<plist><dict><key>QV_STATE</key><string>x</string></dict></plist>";
    const std::string array = "<plist><array><data>AAAA</data></array></plist>";
    const std::string badBase64 = "<plist><dict><key>QV_STATE</key><data>A*AA</data></dict></plist>";
    const std::string entity =
        "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><dict><key>QV_STATE</key>"
        "<data>&x;</data></dict></plist>";
    for (const std::string& text : {notData, array, badBase64, std::string("<plist")})
        EXPECT_FALSE(QV_PropertyList::parseDictionary(bytes(text), text.size(), "QV_STATE")) << text;
    // External entities are never loaded.
    auto fromEntity = QV_PropertyList::parseDictionary(bytes(entity), entity.size(), "QV_STATE");
    // Refusing the text and returning empty data are both accepted, which is why this case stays
    // out of the loop above.
    EXPECT_TRUE(!fromEntity || fromEntity->empty());
    // The size passed is one above the limit while the buffer holds only good.size() bytes, so the
    // refusal has to come before the bytes are read.
    EXPECT_FALSE(QV_PropertyList::parseDictionary(bytes(good), QV_PropertyList::kMaxInputSize + 1, "QV_STATE"));
}

TEST(NKSFile, ReadsThePresetChunkAndKeepsNumbersSetBeforehand) {
    TempFolder folder;
    write(folder.file("x.nksf"), nks("abc"));
    NKS_Data data;
    data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, 1234);
    NKS_File(data).read(folder.file("x.nksf"));
    EXPECT_EQ(std::string(data.preset.begin(), data.preset.end()), "abc");
    EXPECT_EQ(data.pluginInfo.getNumberValue(PluginInfoChunk::kPluginId, 0), 1234);
    EXPECT_EQ(data.soundInfo.getVersion(), 1u);

    // A msgpack array header that claims four billion entries is refused, not allocated.
    const std::string chunks = chunk("NISI", le32(1) + "\xdd\xff\xff\xff\xff") + chunk("NICA", le32(1) + "\x80") +
                               chunk("PLID", le32(1) + "\x80") + chunk("PCHK", le32(1) + "abc");
    // The form size counts the four bytes of NIKS and the chunks, but not the RIFF tag or the size
    // field itself.
    const std::string huge = "RIFF" + le32(uint32_t(4 + chunks.size())) + "NIKS" + chunks;
    write(folder.file("y.nksf"), huge);
    NKS_Data other;
    EXPECT_THROW(NKS_File(other).read(folder.file("y.nksf")), std::runtime_error);
}

}  // namespace
