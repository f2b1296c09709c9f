// The seed corpus of every fuzz target, made by the product's own writers each time, so that it follows them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "Platform/CoreFoundation/CFTypes.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_View/Objects/QV_KeyValueList.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The points are spread evenly from x = 0 to x = 1, so count must be at least 2 or the division is
// by zero. The heights follow (i * 7) % 5 / 4: 0, 0.5, 1, 0.25, 0.75, then again from 0. With a
// loop, count should be 3 or more, or start and end fall on the same point.
UnoSpline::Array seedCurve(int count, bool loop) {
    UnoSpline::Array curve;
    for (int i = 0; i < count; ++i) {
        UnoSpline::Point point;
        point.XY = {float(i) / float(count - 1), float((i * 7) % 5) / 4.0f};
        UnoSpline::addPoint(curve, point, -1);
    }
    if (loop) {
        curve.Points[1].flags |= UnoSpline::PointFlag::loopStart;
        curve.Points[count - 1].flags |= UnoSpline::PointFlag::loopEnd;
    }
    return curve;
}

// The line break in the description and the colon in the usage put into the block characters that
// its own layout uses as well.
QV_Presets::MetaData seedMeta() {
    QV_Presets::MetaData meta;
    meta.author = "Someone";
    meta.bank = "Bass";
    meta.description = "A round bass\nwith a second line";
    meta.usage = "Mod wheel: brightness";
    return meta;
}

// The seeds of every target: what the product's own writers give.
}  // namespace

// The order of the steps matters: the sound set takes the meta block and the WAV seed made before
// it, and the last call reads the property list and VST 3 seeds. The map's operator[] gives an
// empty string for a seed not yet made, so a wrong order would raise no error.
Seeds productSeeds() {
    Seeds seeds;
    UnoSpline::Array three = seedCurve(3, false), eight = seedCurve(8, true);

    // The first byte is the shape that targetCurve decodes: 0x23 asks for 3 points, and its high
    // bits 0010 select point 1.
    seeds["curve_text"]["seed-three-points"] = char(0x23) + UnoSpline::curveToText(three, false, 1);
    // 0x58 asks for 8 points, and its high bits 0101 select points 0, 2, 4 and 6.
    seeds["curve_text"]["seed-loop"] = char(0x58) + UnoSpline::curveToText(eight, false, 7);
    // No shape byte here: the module file entry writes its whole input to the file it loads.
    seeds["module_file"]["seed-curve-text.krm"] = UnoSpline::curveToText(eight, false, 2);

    const std::string wave = scratchFolder() + "/seed.wav";
    std::vector<float> samples(2 * QV_WavLoader::kFrameSize);
    // A ramp that repeats every 64 samples, from -1 up to 31/32. The cast to int comes before the
    // subtraction, since an unsigned 0 - 32 would wrap to a huge number.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(int(i % 64) - 32) / 32.0f;
    QV_WaveFileReference reference;
    reference.frameCount = 2;
    reference.samplesPerFrame = QV_WavLoader::kFrameSize;
    QV_WavLoader::writeWaveFile(wave.c_str(), reference, "Seed Table", samples.data());
    seeds["wav"]["seed-two-frames.wav"] = readBytes(wave);

    seeds["svg"]["seed-curve.svg"] = UnoSpline::exportSVG(eight, false, true, 100.0f, 5.0f);
    seeds["svg"]["seed-curve-plain.svg"] = UnoSpline::exportSVG(three, true, false, 48.0f, 2.0f);

    {
        ScriptFixture::ScriptEditor editor;
        // The lines refer to each other by name: the pane uses the colour 'panel', K sits in P,
        // and the listener of K listens to K itself. A renamed item must be changed in each line
        // that uses it.
        editor.load("COLOUR name='panel' rgba='203040ff'\n"
                    "CONTROL type='Pane' name='P' bounds='100 50 300 200' parent='root'\n"
                    "PROPERTY control='P' name='colours' id='0' value='panel'\n"
                    "CONTROL type='Knob' name='K' bounds='10 10 48 48' parent='P'\n"
                    "PARAMETER control='K' port='value' module='OSC1' parameter='Vol' valuestring='percent'\n"
                    "PROPERTY control='K' name='fine' id='0' value='0.25'\n"
                    "CONTROL type='Label' name='L' bounds='0 0 64 12' parent='root'\n"
                    "PROPERTY control='L' name='labeltext' value='Hello there'\n"
                    "LISTENER control='K' port='listen' listento='K' extport='value'\n");
        const std::string script = scratchFolder() + "/seed-script.txt";
        ScriptFixture::writeScript(script, "");
        editor.host.setSetupPath(script);
        // Both saves go to the same path, so the first result is read before the second save
        // replaces it.
        editor.host.saveScript(false);
        seeds["gui_script"]["seed-saved.txt"] = readBytes(script);
        editor.host.saveScript(true);
        seeds["gui_script"]["seed-saved-optimised.txt"] = readBytes(script);
    }

    QV_KeyValueList list(64);
    list.add("Cutoff", "MIDI CC 74");
    // Punctuation inside a key and a value, so that the seed also shows how the writer treats it.
    list.add("a:b", "c>d");
    seeds["key_value_list"]["seed-line"] = list.toString();

    const std::string block = QV_Presets::formatMetaBlock(seedMeta(), nullptr);
    seeds["meta_block"]["seed-block"] = block;
    seeds["meta_block"]["seed-preset.kfp"] = block + "#QV=Talvin3\n#cm=main\n";

    CFDictionary* dictionary = new CFDictionary;
    CFStringRef name = CFStringCreateWithCString("Seed");
    dictionary->set("name", name);
    // The local reference is given up once the value is in the dictionary; the dictionary itself
    // is released only after its XML has been taken.
    CFRelease(name);
    auto* state = new CFData;
    // 12 is the length of the text with its line break and without the closing zero, so it must
    // change with the text.
    state->append("#QV=Talvin3\n", 12);
    dictionary->set("QV_STATE", state);
    CFRelease(state);
    seeds["property_list"]["seed.aupreset"] = CFPropertyListWriteXML(dictionary);
    CFRelease(dictionary);

    // The product reads this container only: the seed is the smallest a host writes, two states and their list.
    std::string preset = "VST3";
    // Lowest byte first: 56 becomes 38 00 00 00 in hex.
    auto put32 = [&preset](uint32_t v) {
        for (int i = 0; i < 4; ++i) preset += char(v >> (8 * i) & 0xFF);
    };
    auto put64 = [&](uint64_t v) {
        put32(uint32_t(v));
        put32(uint32_t(v >> 32));
    };
    put32(1);
    preset += std::string(32, 'A');
    // The offset of the chunk list. The header takes 4 + 4 + 32 + 8 = 48 bytes and the data after
    // it 8, so the list starts at 56.
    put64(48 + 8);
    preset += "COMPDATA";
    preset += "List";
    put32(2);
    preset += "Comp";
    // Offset and size of each state: Comp is the 4 bytes at 48, "COMP", and Cont the 4 bytes at
    // 52, "DATA". Longer data would move these numbers and the list offset above.
    put64(48);
    put64(4);
    preset += "Cont";
    put64(52);
    put64(4);
    seeds["vstpreset"]["seed.vstpreset"] = preset;

    // The sub product A is the one soundSetArchive sets in its verify context, and it is also the
    // folder of the preset below.
    const std::string config = R"({"type": "krl-soundset", "manufacturer": "M", "main_product": "Talvin3",)"
                               R"( "sub_product": ["A"], "min_product_version": "1.0", "title": "Set", "revision": 1})";
    // The WAV member keeps at most its first 600 bytes, which holds the seed small; its header
    // still describes the full table.
    seeds["soundset_archive"]["seed-set"] = encodeArchiveMembers(
        {{false, "config.json", config},
         {true, "Presets/", ""},
         {false, "Presets/A/Bass/Lead.kfp", block + "#QV=A\n#cm=main\n"},
         {false, "Wavetables/Set/seed.wav", seeds["wav"]["seed-two-frames.wav"].substr(0, 600)}});
    addLibraryAndResourceSeeds(seeds);
    return seeds;
}

}  // namespace FuzzTargets
