/*
 * Builds the default patch as one string: readable parameter lines first, then a section holding
 * the binary chunks in packed text form. build() makes fresh envelope and oscillator modules and
 * hands their curve sets and the fixed text pieces to a PatchBuilder in patch order; finish() then
 * packs the collected chunks and closes the text. defaultPatch() keeps the result in a local
 * static that text(), length() and stampedWithAuthor() read. An author name goes through
 * sanitiseAuthor() before it is placed in front of that text.
 */
#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Projects/Talvin3/Envelopes/Talvin3_MSEG.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// The output sits at 40 %: eight notes of the plain oscillator at full velocity, held, then peak at about -2 dBFS
// at any rate instead of +6, so that a new instance never clips a host's mix bus.
constexpr const char* kHeader =
    "#QV=Pindra3\n"
    "#Vers=1\n"
    "#Endian=little\n"
    "#nm=18\n"
    "#ms=none\n#ms=ModWhl\n#ms=PitchW\n#ms=CtrlA\n#ms=CtrlB\n#ms=Gate\n#ms=Velocity\n#ms=Pressure\n"
    "#ms=KeyFollow\n#ms=KeyFollow2\n#ms=Alternate\n#ms=Random\n#ms=Constant\n#ms=Envelope 1\n#ms=ModNoise\n"
    "#ms=LFO 1\n#ms=LFO 2\n#ms=MSEG 1\n"
    "#nv=2\n"
    "#mv=Gate\n"
    "#mv=Envelope 1\n"
    "#cm=main\n"
    "CcOp=40.00\n"
    "#Delay=0\n"
    "#Reverb=0\n";

// Carries no section line, so build() can repeat it under each of the headings MM1 to MM6.
constexpr const char* kMatrix =
    "Active=1\nSource=0\nVia=0\nViaDpt=100.00\n"
    "Dest1=none:assigned\nDepth1=0.00\nCurve1=2\nQntze1=0\nRect1=0\nSH1=0\nSlew1=0\n"
    "Dest2=none:assigned\nDepth2=0.00\nCurve2=2\nQntze2=0\nRect2=0\nSH2=0\nSlew2=0\n";

constexpr const char* kEnvelope =
    "#cm=Env1\n"
    "Attack=1.00\nDecay=50.00\nSustain=100.00\nRelease=20.00\nVel=0.00\n";

// Leaves out the section line and Sync, because the two LFO sections differ there: build() writes
// Sync=2 for LFO1 and Sync=6 for LFO2.
constexpr const char* kLfoValues =
    "Trig=1\nWave=1\nPhse=0.00\nPolar=0\nDly=0.00\nDMS1=0\nDMD1=0.00\nRate=0.00\nFMS1=0\nFMD1=0.00\n";

constexpr const char* kMultiSegmentEnvelope =
    "#cm=MSEG1\n"
    "TimeBse=1\nTrigger=0\nAttack=0.00\nLoop=0.00\nRelease=0.00\nRelMode=0\nVel=0.00\nCMorph=0.00\nMrphSrc=0\n"
    "MrphDpt=0.00\nPreList=0\n";

constexpr const char* kOscillatorLines =
    "#cm=OSC1\n"
    "Pitch=0.00\nPiMSrc=0\nPiMDpt=0.00\nPosSrc=0\nPosDpt=0.00\nVol=50.00\nVolSrc=0\nVolDpt=0.00\nPan=0.00\n"
    "PanSrc=0\nPanDpt=0.00\nWidth=50.00\nWidSrc=0\nWidDpt=0.00\nPreList=0\nPlotSrc=1\nDomain=0\nSource=0\n"
    "Render=0\nReso=1\nVoices=1\nDetune=0.00\nHrmncs=7\nSpecMod=0\nSpecDis=0.00\nSpecSrc=0\nSpecDpt=0.00\n"
    "SpecNos=0.00\nRepSeed=0.00\nHrmRng=0\nSpecCrv=0\nSpecMrf=0.00\nCluster=0.00\n";

// No effect in either slot.
constexpr const char* kOscillatorEffectLines =
    "FX=0\nValue=0.00\nSource=0\nDepth=0.00\nMorph=0.00\nCurve=0\nTrigger=0\nCenter=0.00\nFilter=0\nPolarty=0\n"
    "Wrapity=0\nXfer=0\nOvertne=0\nZoomTyp=0\nDxIndex=0\nMapType=0\nTneType=0\nDXDir=0\nBypass=0\n";

constexpr const char* kOutput =
    "#cm=Mix1\n"
    "VCA=1\nAttS=1\n"
    "#cm=Delay\n"
    "Mode=1\nLDelay=7\nRDelay=9\nWidth=75.00\nMix=20.00\nFeedBck=50.00\nHP=0.00\nLP=100.00\nDiffuse=0.00\n"
    "#cm=Reverb\n"
    "Pre=0.00\nDamp=80.00\nDecay=50.00\nSize=100.00\nTone=0.00\nWidth=75.00\nMix=20.00\n";

// The number is the size of the block in bytes before packing, not the length of the packed text
// that follows.
constexpr const char* kSectionHeader =
    "\n\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$%d\n";

// Capacities of the text and table parameters the patch carries, as the parameter core and the voice circuit
// declare them.
constexpr int32_t kFolderCapacity = 256;
constexpr int32_t kFileNameCapacity = 64;
constexpr int32_t kFirstAuthorCapacity = 256;
constexpr int32_t kEarlierNameCapacity = 128;
constexpr int32_t kTuningNameCapacity = 64;
constexpr int32_t kTuningKeys = 128;

// The patch text with its binary block: each binary line names the next chunk of the block.
class PatchBuilder {
public:
    void lines(const char* text) { patch += text; }

    void section(const char* shortName) {
        patch += "#cm=";
        patch += shortName;
        patch += '\n';
    }

    // Writes "name=index" to the text and appends a header plus capacity bytes to the block, so
    // the index in the text is the chunk's position in the block: the first call in build() gives
    // PFold=0, the next PFile=1. Non-null data must hold at least capacity bytes, since that many
    // are copied whatever the content.
    void binaryLine(const char* name, const void* data, int32_t capacity, float minimum, float defaultValue) {
        char line[64];
        std::snprintf(line, sizeof line, "%s=%d\n", name, chunkCount++);
        patch += line;
        const QV_BinaryChunkHeader header{QV_BinaryChunkHeader::kTag, capacity, minimum, defaultValue};
        const size_t at = block.size();
        // Resizing zero-fills the new bytes, so a chunk without data is all zeros after its
        // header.
        block.resize(at + sizeof header + size_t(capacity));
        // Copied as bytes, since an offset in the byte vector need not suit the header's
        // alignment.
        std::memcpy(block.data() + at, &header, sizeof header);
        if (data) std::memcpy(block.data() + at + sizeof header, data, size_t(capacity));
    }

    // The chunk still takes its full capacity; only its content is empty.
    void emptyText(const char* name, int32_t capacity) { binaryLine(name, nullptr, capacity, 0.0f, 0.0f); }

    // Every saved binary parameter of a curve module's curve set, in the module's order.
    void curveSet(QV_AudioObject& owner, const char* shortName) {
        // Only direct children of the owner are searched, by exact short name.
        QV_AudioObject* curves = owner.firstChildModule();
        while (curves && std::strcmp(curves->getShortName(), shortName) != 0) curves = curves->nextModule();
        // Written before the null check, so an owner without such a child still yields the section
        // line, with nothing under it.
        section(shortName);
        if (!curves) return;
        constexpr uint32_t kUnsaved = QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly;
        for (int32_t i = 0; i < curves->numParameters; ++i) {
            const QV_ParameterInfo* record = curves->getParameterInfo(i);
            if (!record || !QV_ParamStyle::isBinary(record->style) || (record->flags & kUnsaved)) continue;
            // The record's maxValue serves as the byte count of a binary parameter: it is both the
            // chunk's capacity and the number of bytes read from the parameter's data.
            binaryLine(record->shortName, curves->getParameterData(i), int32_t(record->maxValue), record->minValue,
                       record->defaultValue);
        }
    }

    // Call it last and once: it moves the text out of the builder, and chunks added later would be
    // missing from the packed block.
    std::string finish() {
        char header[128];
        std::snprintf(header, sizeof header, kSectionHeader, int(block.size()));
        patch += header;
        // Sized for the worst case first, then cut to the length the packer returns.
        std::string packed(size_t(compressedTextBound(int(block.size()))), '\0');
        packed.resize(size_t(compressBinaryText(packed.data(), block.data(), int(block.size()))));
        patch += packed;
        patch += '\n';
        // The move is needed because patch is a member; a plain return would copy the whole text.
        return std::move(patch);
    }

private:
    std::string patch;
    std::vector<uint8_t> block;
    int32_t chunkCount = 0;
};

// Chunk numbers follow the order of the calls, so moving a binary or curve line renumbers the
// chunks after it. Text and block still agree, because binaryLine() writes both in the same step.
std::string build() {
    // The curve modules exactly as the product makes them: their fresh curve sets are the patch's curves.
    Talvin3_MSEG envelope(nullptr, "MSEG1: MSEG 1", 0);
    Talvin3_Oscillator oscillator(nullptr, "OSC1: Oscillator 1", 0, -12);
    float tuning[kTuningKeys];
    // Each key maps to its own number: entry 60 holds 60.0.
    for (int32_t key = 0; key < kTuningKeys; ++key) tuning[key] = float(key);

    PatchBuilder patch;
    patch.lines(kHeader);
    patch.section("PCore");
    patch.lines("STrig=1\n");
    patch.emptyText("PFold", kFolderCapacity);
    patch.emptyText("PFile", kFileNameCapacity);
    patch.lines("Rev=15534\nLED=0.00\n");
    patch.emptyText("MidiA", kFirstAuthorCapacity);
    patch.emptyText("MidiP", kEarlierNameCapacity);
    for (const char* matrix : {"MM1", "MM2", "MM3", "MM4", "MM5", "MM6"}) {
        patch.section(matrix);
        patch.lines(kMatrix);
    }
    patch.section("VCC");
    patch.lines("Voices=5\nMode=0\nPorta=0.00\nPB=2\nPBD=2\nDrft=1\nMTunS=0\n");
    patch.emptyText("MTunN", kTuningNameCapacity);
    // The capacity is in bytes, not keys: 128 floats of 4 bytes make 512.
    patch.binaryLine("MTunT", tuning, int32_t(sizeof tuning), 0.0f, 1.0f);
    patch.lines("Trsp=0\nFTun=0.00\nQtzKeys=0\n");
    patch.lines(kEnvelope);
    patch.section("LFO1");
    patch.lines("Sync=2\n");
    patch.lines(kLfoValues);
    patch.section("LFO2");
    patch.lines("Sync=6\n");
    patch.lines(kLfoValues);
    patch.lines(kMultiSegmentEnvelope);
    patch.curveSet(envelope, "M1Geo1");
    patch.lines(kOscillatorLines);
    patch.curveSet(oscillator, "O1Geo1");
    patch.section("Osc1FX1");
    patch.lines(kOscillatorEffectLines);
    patch.section("Osc1FX2");
    patch.lines(kOscillatorEffectLines);
    patch.lines(kOutput);
    return patch.finish();
}

const std::string& defaultPatch() {
    // A local static is initialised once even when several threads arrive together, and the later
    // callers wait for it. The string is not changed afterwards, so pointers from text() stay
    // valid until the program exits.
    static const std::string patch = build();
    return patch;
}

// Length of the UTF-8 sequence a lead byte opens (1 for stray continuation bytes, which pass as they are).
size_t sequenceLength(unsigned char lead) {
    // Tested from the highest range down: 0xE2 fails the first test, passes the second and gives
    // 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

const char* Pindra3_DefaultPatch::text() { return defaultPatch().c_str(); }

int32_t Pindra3_DefaultPatch::length() { return int32_t(defaultPatch().size()); }

// Works in three steps: filter bytes, cap the count of characters, escape. Escaping comes last so
// that added backslashes neither count towards the limit nor get separated from the character they
// protect.
std::string Pindra3_DefaultPatch::sanitiseAuthor(const char* author) {
    std::string kept;
    for (const char* at = author ? author : ""; *at;) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would be
        // dropped as control characters.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c == 0x7F) {
            ++at;
            continue;
        }
        // Dropping "*/" as a pair can join a new pair ("**//"); checking against what is kept catches that too.
        if (c == '/' && !kept.empty() && kept.back() == '*') {
            kept.pop_back();
            ++at;
            continue;
        }
        kept += *at++;
    }
    std::string capped;
    size_t characters = 0;
    // Here i counts bytes and characters counts sequences, so a two-byte letter uses up one of the
    // 128.
    for (size_t i = 0; i < kept.size() && characters < kMaxAuthorCharacters; ++characters) {
        const size_t n = sequenceLength(static_cast<unsigned char>(kept[i]));
        // A sequence whose lead byte promises more bytes than remain ends the copy, so no partial
        // sequence is kept.
        if (i + n > kept.size()) break;
        capped.append(kept, i, n);
        i += n;
    }
    return QV_STD::escapeString(capped);
}

std::string Pindra3_DefaultPatch::stampedWithAuthor(const char* author) {
    // Only null skips the meta block; an empty name still gets one, with nothing between the
    // quotes.
    if (!author) return defaultPatch();
    return "\n/*@meta\nAuthor:\n'" + sanitiseAuthor(author) + "'\n*/\n" + defaultPatch();
}
