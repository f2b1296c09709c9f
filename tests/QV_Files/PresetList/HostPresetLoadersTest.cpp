/*
 * Builds host preset files byte by byte and loads them through the preset list, to check that
 * exactly the plug-in state inside reaches the host. The builders produce sound files and, by an
 * override, a delta or a cut, damaged ones. Each test clears the host's recorded states and starts
 * a log capture per case, then compares the states handed over, the log lines or both. A refused
 * file must leave the host without any state.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>

#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"
#include "support/LogCapture.h"

using namespace PresetLoadingFixtures;

namespace {

// Lowest byte first, so the value 1 in four bytes becomes 01 00 00 00; putBE writes 00 00 00 01.
void putLE(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}
void putBE(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(value >> (8 * i)));
}

// The id must have exactly four characters, because it is appended without a terminator and the
// offset follows directly.
struct Chunk {
    const char* id;
    std::string body;
};

// A ".vstpreset": header, the chunks one after the other, then the chunk list.
std::string vstPreset(const std::vector<Chunk>& chunks, uint64_t sizeOverride = 0) {
    std::string file = "VST3";
    putLE(file, 1, 4);
    file += std::string(32, 'C');
    std::string list = "List";
    putLE(list, chunks.size(), 4);
    std::string bodies;
    // Four bytes of magic, four of version, 32 of class id and eight for the position of the chunk
    // list.
    const size_t headerSize = 48;
    for (const auto& chunk : chunks) {
        list += chunk.id;
        // Offsets count from the start of the file: with "ctl" as first chunk at 48, the second
        // begins at 51.
        putLE(list, headerSize + bodies.size(), 8);
        // An override of 0 means the true size, so a false size of zero cannot be requested. The
        // bodies themselves stay unchanged.
        putLE(list, sizeOverride ? sizeOverride : chunk.body.size(), 8);
        bodies += chunk.body;
    }
    // Completes the 48 header bytes. It can be written only now, since the list's position depends
    // on the length of all bodies.
    putLE(file, headerSize + bodies.size(), 8);
    return file + bodies + list;
}

std::string tfx(uint32_t version, const char* maker, const char* product, uint32_t id, const char* chunkId,
                const std::string& state, int lengthDelta = 0) {
    std::string file;
    // The header has 56 bytes: six fields of four and 32 zero bytes. With the state "patch" the
    // stored length is 61; lengthDelta falsifies only this number and not the file.
    putBE(file, 56 + state.size() + lengthDelta, 4);
    putBE(file, version, 4);
    file += maker;
    file += product;
    putBE(file, id, 4);
    file += chunkId;
    file += std::string(32, '\0');
    return file + state;
}

std::string xmlPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// A binary property list: a dictionary of one ASCII key and one data value (objects 0, 1, 2).
std::string binaryPlist(const std::string& key, const std::string& data) {
    std::string file = "bplist00";
    std::vector<size_t> offsets;
    offsets.push_back(file.size());
    // Marks a dictionary with one entry; the next two bytes refer to its key, object 1, and its
    // value, object 2.
    file += char(0xD1);
    file += char(1);
    file += char(2);
    offsets.push_back(file.size());
    // The low four bits hold the length, so a key must stay below 15 characters. "QV_STATE" gives
    // 0x58.
    file += char(0x50 | key.size());
    file += key;
    offsets.push_back(file.size());
    if (data.size() < 15) {
        file += char(0x40 | data.size());
    } else {
        // From 15 bytes on the length no longer fits the marker. 0x4F announces a separate length
        // and 0x11 a two-byte integer, so 300 follows as 01 2C.
        file += char(0x4F);
        file += char(0x11);
        putBE(file, data.size(), 2);
    }
    file += data;
    const size_t table = file.size();
    // One byte per offset is enough because the data comes last: with "QV_STATE" the objects start
    // at 8, 11 and 20, however long the data is.
    for (size_t offset : offsets) putBE(file, offset, 1);
    // Here the 32-byte trailer begins. After these six bytes come the width of an offset and of an
    // object reference, both 1, then the object count, the root object and the position of the
    // offset table.
    file += std::string(6, '\0');
    file += char(1);
    file += char(1);
    putBE(file, offsets.size(), 8);
    putBE(file, 0, 8);
    putBE(file, table, 8);
    return file;
}

}  // namespace

TEST_F(LoadingFixture, Vst3ComponentStateSkipsItsPrefix) {
    // The prefix has 4 + 172 = 176 bytes; with the five of "patch" the chunk has the 181 bytes
    // named in the log.
    const std::string wrapped = "VstW" + std::string(172, 'w') + "patch";
    // A component chunk starting with "VstW" loses 176 bytes, another one only four, as in
    // "abcdpatch". A controller chunk alone is no success, and 24 bytes starting with "VstW" are
    // too short for their prefix.
    struct Case {
        const char* name;
        std::string file;
        bool loaded;
        std::string state;
        std::vector<const char*> logLines;
    } cases[] = {
        {"wrapped", vstPreset({{"Comp", wrapped}}), true, "patch", {"loading Steinberg::Vst::kComponentState...", "size: 181"}},
        {"plain", vstPreset({{"Cont", "ctl"}, {"Comp", "abcdpatch"}}), true, "patch",
         {"loading Steinberg::Vst::kControllerState...", "size: 3"}},
        {"controller only", vstPreset({{"Cont", "ctl"}}), false, "", {"loading Steinberg::Vst::kControllerState..."}},
        {"chunk past the end", vstPreset({{"Comp", "abcdpatch"}}, 1000), false, "", {"loading failed obviously."}},
        {"shorter than its prefix", vstPreset({{"Comp", "VstW" + std::string(20, 'w')}}), false, "",
         {"loading failed obviously."}},
        {"no container", "VST2 and nothing", false, "", {"loading .vstpreset...", "loading failed obviously."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.view.states.clear();
        LogCapture log;
        EXPECT_EQ(list.loadPatchFile(write("Preset.vstpreset", c.file)), c.loaded);
        EXPECT_EQ(states(), c.loaded ? std::vector<std::string>{c.state} : std::vector<std::string>{});
        for (const char* line : c.logLines) EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
    }
}

TEST_F(LoadingFixture, AudioUnitStateUnderItsKeyInEitherEncoding) {
    // XML carries the state as base64 text and the binary form as raw bytes, yet both must deliver
    // the same patch. The file cut to 30 bytes keeps its objects but loses all except one byte of
    // the trailer, without which the objects cannot be found.
    struct Case {
        const char* name;
        std::string file;
        bool loaded;
        // Holds the expected state if the file loads, otherwise a part of the expected log
        // message.
        std::string logLineOrState;
    } cases[] = {
        {"xml", xmlPlist("<key>name</key><string>x</string><key>QV_STATE</key><data>cGF0Y2g=</data>\n"), true, "patch"},
        {"binary", binaryPlist("QV_STATE", "patch"), true, "patch"},
        {"binary long data", binaryPlist("QV_STATE", std::string(300, 'p')), true, std::string(300, 'p')},
        {"xml without state", xmlPlist("<key>name</key><string>x</string>\n"), false,
         "ERROR: could not extract state data from AU preset."},
        {"binary without state", binaryPlist("OTHER", "patch"), false,
         "ERROR: could not extract state data from AU preset."},
        {"not a property list", "<plist><dict>", false, "ERROR: decoding AU preset failed: '"},
        {"binary cut short", binaryPlist("QV_STATE", "patch").substr(0, 30), false, "ERROR: decoding AU preset failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.view.states.clear();
        LogCapture log;
        EXPECT_EQ(list.loadPatchFile(write("Preset.aupreset", c.file)), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(states(), std::vector<std::string>{c.logLineOrState});
        } else {
            EXPECT_TRUE(host.view.states.empty());
            EXPECT_TRUE(log.contains(c.logLineOrState)) << log.text();
        }
    }
}

TEST_F(LoadingFixture, TfxHeaderIsCheckedBeforeTheStateIsHandedOver) {
    const uint32_t id = pluginId();
    // The error messages contain the full path, so it must match the file that write() creates
    // under this name.
    const std::string path = (base / "Preset.tfx").string();
    const std::string good = tfx(1, "KRfX", "T3PA", id, "vost", "patch");
    // The intact file has to load first; only then do the refusals below prove that the one
    // altered field is the cause.
    EXPECT_TRUE(list.loadPatchFile(write("Preset.tfx", good)));
    EXPECT_EQ(states(), std::vector<std::string>{"patch"});

    // The four-character fields appear in the messages as big-endian numbers, so changing the last
    // letter from X to Y raises 1263691352 by one. The truncated file has 40 bytes while its
    // header still claims 61.
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"version", tfx(2, "KRfX", "T3PA", id, "vost", "patch"), "version mismatch. expected: 1 header: 2."},
        {"manufacturer", tfx(1, "KRfY", "T3PA", id, "vost", "patch"),
         "manufacturer mismatch. expected: 1263691352 header: 1263691353."},
        {"product", tfx(1, "KRfX", "T3PB", id, "vost", "patch"),
         "product mismatch. expected: 1412649025 header: 1412649026."},
        {"plug-in id", tfx(1, "KRfX", "T3PA", id + 1, "vost", "patch"),
         fmt::format("pluginID mismatch. expected: {} header: {}.", id, id + 1)},
        {"chunk id", tfx(1, "KRfX", "T3PA", id, "vosu", "patch"),
         "chunk ID mismatch. expected: 1987015540 header: 1987015541."},
        {"length", tfx(1, "KRfX", "T3PA", id, "vost", "patch", 1), "filesize mismatch. file: 61 header: 62."},
        {"truncated", good.substr(0, 40), "filesize mismatch. file: 40 header: 61."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.view.states.clear();
        LogCapture log;
        EXPECT_FALSE(list.loadPatchFile(write("Preset.tfx", c.file)));
        EXPECT_TRUE(host.view.states.empty());
        EXPECT_TRUE(log.contains("Error reading " + path + ": " + c.message)) << log.text();
    }
}
