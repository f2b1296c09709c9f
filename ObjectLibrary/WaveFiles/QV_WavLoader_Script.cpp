// The module-file language: command registration, the run of a text, and the commands that only set state or
// build curves.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "Platform/Darwin/RegularFile.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_TextScanner.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "ObjectLibrary/WaveFiles/kr_CLP.h"

using namespace QV_WaveCodes;

namespace {

// Each record pairs a word with the code that parseLine reports and runScript switches on. Code 0
// is taken: runScript treats it as a failed line, so no command may use it, and two commands
// sharing a code would clash as case labels in that switch.
constexpr kr_CLP::commandRecord kInfo{"Info", 0x496E666F}, kNumFrames{"NumFrames", 0x6E6D4673},
    kSeed{"Seed", 0x53656564}, kWave{"Wave", 0x57617665}, kSpectrumCmd{"Spectrum", 0x53706563},
    kPhase{"Phase", 0x50686173}, kScriptify{"Scriptify", 0x53634679}, kExport{"Export", 0x45787074},
    kImport{"Import", 0x496D7074}, kMove{"Move", 0x4D6F7665}, kInterpolate{"Interpolate", 0x49706C74},
    kEnvelopeCmd{"Envelope", 0x456E7670}, kNormalize{"Normalize", 0x4E6F726D}, kCurve{"Curve", 0x43727665},
    kPX{"PX", 0x43765058}, kLoopRegion{"LoopRegion", 0x43764C52}, kFitCurve{"FitCurve", 0x43466974};
// Words of the language that no run registers: lines beginning with them fail as unknown commands.
[[maybe_unused]] constexpr kr_CLP::commandRecord kSwap{"Swap", 0x53776170}, kSort{"Sort", 0x536F7274},
    kSet{"Set", 0x53657441}, kAppend{"Append", 0x41707064};

// The chosen value lands in loader.blend, one field shared by the formula commands, Import and
// Move.
constexpr kr_CLP::listEntry kBlendWords[] = {{"Replace", kReplace},   {"Add", kAdd},   {"Sub", kSub},
                                             {"Multiply", kMultiply}, {"MultiplyAbs", kMultiplyAbs},
                                             {"Divide", kDivide},     {"DivideAbs", kDivideAbs},
                                             {"Min", kMin},           {"Max", kMax}};
// Three spellings lead to each value, so the code behind the parser only ever sees 0 or 1.
constexpr kr_CLP::listEntry kDirectionWords[] = {{"Forward", 0}, {"Fwd", 0}, {"fw", 0},
                                                 {"Backward", 1}, {"Bwd", 1}, {"bw", 1}};
constexpr kr_CLP::listEntry kBufferWords[] = {{"Main", kMain}, {"Aux1", kAux1}, {"Aux2", kAux2}};
constexpr kr_CLP::listEntry kTypeWords[] = {{"Switch", kSwitch},       {"Crossfade", kCrossfade},
                                            {"Spectrum", kSpectrum},   {"ZeroPhase", kZeroPhase},
                                            {"Morph1", kMorph1},       {"Morph2", kMorph2}};
constexpr kr_CLP::listEntry kWeightingWords[] = {{"None", 0}, {"Level", 1}, {"Distance", 2}, {"Both", 3}};
constexpr kr_CLP::listEntry kEnvelopeWords[] = {{"linear", kLinear}, {"exponential", kExponential},
                                                {"quadric", kQuadric}, {"logarithmic", kLogarithmic}};
constexpr kr_CLP::listEntry kMetricWords[] = {{"rms", kRms}, {"peak", kPeak}, {"average", kAverage}, {"ptp", kPtp}};
constexpr kr_CLP::listEntry kBaseWords[] = {{"Each", kEach}, {"All", kAll}};
// The order of this table matters beyond parsing: morphTypeIndex turns a code into its position
// here, and that position is what a curve stores as MorphType. Inserting or moving a row changes
// the meaning of every index after it.
constexpr kr_CLP::listEntry kMorphTypeWords[] = {{"Crossfade", 0x63727366},     {"Point By Point", 0x5F706270},
                                                 {"Closest X", 0x635F785F},     {"Closest XY", 0x635F7879},
                                                 {"Peaks And Valleys", 0x70267673}};

// Taking the array by reference lets the compiler deduce its length, so a table can grow without a
// second number to keep in step. A plain pointer would not compile here.
template <size_t N>
constexpr int32_t countOf(const kr_CLP::listEntry (&)[N]) {
    return int32_t(N);
}

constexpr const char* kLevelNames[9] = {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"};
constexpr const char* kTimeNames[8] = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};

// The variables of one run that are not loader members.
struct RunVariables {
    // The text arguments are pointers, and null stands for an argument that was not given;
    // addCurvePoint relies on that to tell an omitted pair from a written one.
    const char* info = nullptr;
    const char* formula = nullptr;
    int32_t curveId = 1;
    float morphPosition = 0.0f;
    // Equals the code of the last row of kMorphTypeWords, so a Curve line in a run that never
    // names a type gets index 4.
    int32_t morphType = 0x70267673;
    // The index is the contract between registerCommands, which binds the names in this order, and
    // addCurvePoint, which reads 0 to 3 as number pairs and 4 and 5 as yes flags.
    const char* point[6] = {};  // XY, IV, OV, MV, LoopStart, LoopEnd
    const char* loopRegion[2] = {};
    // FitCurve has its own source field, so choosing a buffer for a fit leaves loader.source, used
    // by Scriptify, Export and Move, as it was.
    int32_t fitSource = kMain;
    int32_t maxPoints = 15;
    int32_t simplifyTo = 2048;
    int32_t maxRounds = 100;
    float maxError = 0.00001f;
};

// Start and End live in the loader and are shared by all commands that take a frame range. Their
// raw values may lie outside the table; runScript clamps them after each parsed line, before a
// command reads them.
void addStartEnd(kr_CLP::argumentParser* command, QV_WavLoader& loader) {
    command->addInt("Start", &loader.start, 0);
    command->addInt("End", &loader.end, 0, &loader.numFrames);
}

// Wave, Spectrum and Phase share these fields and differ only in the mode number that runScript
// hands to applyFormula. The formula itself stays a pointer in the run variables.
void addFormulaArguments(kr_CLP::argumentParser* command, QV_WavLoader& loader, RunVariables& run) {
    addStartEnd(command, loader);
    command->addString("Value", &run.formula, 1);
    command->addList("Blend", kBlendWords, countOf(kBlendWords), &loader.blend, 0);
    command->addList("Direction", kDirectionWords, countOf(kDirectionWords), &loader.direction, 0);
    command->addList("Target", kBufferWords, countOf(kBufferWords), &loader.target, 0);
}

void addBinRange(kr_CLP::argumentParser* command, QV_WavLoader& loader) {
    command->addInt("Lowest", &loader.lowest, 0);
    command->addInt("Highest", &loader.highest, 0);
}

// Arguments are bound by address: parsing a line writes straight into loader or run, and the
// switch in runScript then reads the same fields. Both objects must therefore stay in place for as
// long as the parser is used, and a new argument needs a field in one of them.
void registerCommands(kr_CLP::commandParser& parser, QV_WavLoader& loader, RunVariables& run) {
    parser.addCommand(kInfo)->addString("value", &run.info, 1);
    parser.addCommand(kNumFrames)->addInt("value", &loader.numFrames, 1);
    parser.addCommand(kSeed)->addInt("value", &loader.seed, 1);
    addFormulaArguments(parser.addCommand(kWave), loader, run);
    for (const kr_CLP::commandRecord* record : {&kSpectrumCmd, &kPhase}) {
        kr_CLP::argumentParser* command = parser.addCommand(*record);
        addFormulaArguments(command, loader, run);
        addBinRange(command, loader);
    }
    kr_CLP::argumentParser* command = parser.addCommand(kScriptify);
    command->addInt("MaxHarmonics", &loader.maxHarmonics, 0);
    // The single frame of Scriptify is bound to loader.start, as is that of FitCurve, so it gets
    // the same clamping as a range start without any code of its own.
    command->addInt("Frame", &loader.start, 0);
    command->addList("Source", kBufferWords, countOf(kBufferWords), &loader.source, 0);
    command->addFloat("Threshold", &loader.listThreshold, 0);

    command = parser.addCommand(kExport);
    command->addString("Value", &loader.fileName, 1);
    command->addList("Source", kBufferWords, countOf(kBufferWords), &loader.source, 0);

    command = parser.addCommand(kImport);
    addStartEnd(command, loader);
    // One field serves two commands: for Import it is the first frame to take from the other file,
    // for Move the place the frames go to.
    command->addInt("From", &loader.fromTo, 0);
    command->addString("Value", &loader.fileName, 1);
    command->addList("Blend", kBlendWords, countOf(kBlendWords), &loader.blend, 0);
    command->addList("Target", kBufferWords, countOf(kBufferWords), &loader.target, 0);

    command = parser.addCommand(kMove);
    command->addInt("Start", &loader.start, 1);
    command->addInt("End", &loader.end, 1);
    command->addInt("To", &loader.fromTo, 1);
    command->addList("Blend", kBlendWords, countOf(kBlendWords), &loader.blend, 0);
    command->addList("Source", kBufferWords, countOf(kBufferWords), &loader.source, 0);
    command->addList("Target", kBufferWords, countOf(kBufferWords), &loader.target, 0);

    command = parser.addCommand(kInterpolate);
    addStartEnd(command, loader);
    command->addList("Type", kTypeWords, countOf(kTypeWords), &loader.interpolationType, 0);
    command->addList("Weighting", kWeightingWords, countOf(kWeightingWords), &loader.weighting, 0);
    command->addList("Target", kBufferWords, countOf(kBufferWords), &loader.target, 0);
    command->addFloat("Threshold", &loader.threshold, 0);
    command->addInt("Snippets", &loader.snippets, 0);

    // This default, like those of metric and base below, is set during registration and not with
    // the other resets in runScript. Registration happens once per run, so a choice made by an
    // earlier text does not carry over.
    loader.envelopeCurve = kLinear;
    command = parser.addCommand(kEnvelopeCmd);
    command->addList("Curve", kEnvelopeWords, countOf(kEnvelopeWords), &loader.envelopeCurve, 0);
    // Levels count from L0 and times from T1, so L3 goes to envelopeLevels[3] but T3 to
    // envelopeTimes[2].
    for (int i = 0; i < 9; ++i) command->addFloat(kLevelNames[i], &loader.envelopeLevels[i], 0);
    for (int i = 0; i < 8; ++i) command->addFloat(kTimeNames[i], &loader.envelopeTimes[i], 0);

    loader.metric = kRms;
    loader.base = kEach;
    command = parser.addCommand(kNormalize);
    addStartEnd(command, loader);
    command->addList("Metric", kMetricWords, countOf(kMetricWords), &loader.metric, 0);
    command->addList("Base", kBaseWords, countOf(kBaseWords), &loader.base, 0);
    command->addFloat("dB", &loader.levelDb, 0);
    command->addList("Target", kBufferWords, countOf(kBufferWords), &loader.target, 0);

    command = parser.addCommand(kCurve);
    command->addInt("ID", &run.curveId, 0);
    command->addFloat("MorphPosition", &run.morphPosition, 0);
    command->addList("MorphType", kMorphTypeWords, countOf(kMorphTypeWords), &run.morphType, 0);

    command = parser.addCommand(kPX);
    constexpr const char* kPointNames[6] = {"XY", "IV", "OV", "MV", "LoopStart", "LoopEnd"};
    // The names must stay in the order of RunVariables::point. XY is the only one registered with
    // 1 as its last argument.
    for (int i = 0; i < 6; ++i) command->addString(kPointNames[i], &run.point[i], i == 0 ? 1 : 0);

    command = parser.addCommand(kLoopRegion);
    command->addString("Start", &run.loopRegion[0], 1);
    command->addString("End", &run.loopRegion[1], 1);

    command = parser.addCommand(kFitCurve);
    command->addInt("Frame", &loader.start, 0);
    command->addList("Source", kBufferWords, countOf(kBufferWords), &run.fitSource, 0);
    command->addInt("ID", &run.curveId, 0);
    command->addInt("MaxPoints", &run.maxPoints, 0);
    command->addInt("SimplifyTo", &run.simplifyTo, 0);
    command->addInt("MaxRounds", &run.maxRounds, 0);
    command->addFloat("MaxError", &run.maxError, 0);
}

// The curve with the ID, appended fresh when there is none.
UnoSpline::Array& curveWithId(QV_WavLoader& loader, int32_t id) {
    // A linear search in which the first curve with the ID wins, so an ID already in use is
    // extended or refitted and not duplicated.
    for (UnoSpline::Array* curve : loader.curves)
        if (curve->curveID == id) return *curve;
    // The list holds pointers, so the reference returned here stays valid when later curves make
    // the list grow. Being appended, the new curve is also the last one, which is where PX and
    // LoopRegion lines do their work.
    auto* fresh = new UnoSpline::Array();
    fresh->curveID = id;
    loader.curves.push_back(fresh);
    return *fresh;
}

// Gives the row of the code in kMorphTypeWords, for example 2 for the code beside "Closest X". A
// code that is not in the table gets 4, the row of "Peaks And Valleys".
int32_t morphTypeIndex(int32_t code) {
    for (int32_t i = 0; i < countOf(kMorphTypeWords); ++i)
        if (kMorphTypeWords[i].value == code) return i;
    return 4;
}

// "%X/%X": two bit patterns, or (0, 0) when the text is not such a pair.
vecT<float> scanPair(const char* text) {
    // The text carries the bits of the floats, not decimal values, so a number survives writing
    // and reading without rounding: "3F800000/3F000000" gives 1.0 and 0.5. If either half fails to
    // scan, both are dropped, so no half-read pair gets into a curve.
    uint32_t x = 0, y = 0;
    const char* rest = nullptr;
    if (!kr_CLP::scanHex(text, x, &rest) || *rest != '/' || !kr_CLP::scanHex(rest + 1, y)) return {0.0f, 0.0f};
    return {std::bit_cast<float>(x), std::bit_cast<float>(y)};
}

// Adds one point to the last curve and, if asked, makes it a loop boundary. A PX line before any
// curve exists has nothing to extend and is ignored without an error.
void addCurvePoint(QV_WavLoader& loader, const RunVariables& run) {
    UnoSpline::Point point;
    vecT<float>* pairs[4] = {&point.XY, &point.IV, &point.OV, &point.MV};
    // A pair that was not given keeps whatever a new Point starts with; one that was given but
    // cannot be read becomes (0, 0).
    for (int i = 0; i < 4; ++i)
        if (run.point[i] != nullptr) *pairs[i] = scanPair(run.point[i]);
    if (loader.curves.empty()) return;
    UnoSpline::Array& curve = *loader.curves.back();
    // The returned index says where the point ended up, and a negative one that it was not added.
    // The loop code below works on the stored point at that index and takes x from there, not from
    // the local copy.
    const int index = UnoSpline::addPoint(curve, point, -1);
    if (index < 0) return;
    UnoSpline::Point& added = curve.Points[index];
    const float x = added.XY.x;
    if (run.point[4] != nullptr && std::strcmp(run.point[4], "yes") == 0) {
        added.setFlag(UnoSpline::PointFlag::loopStart, true);
        curve.loopStart = x;
        QV_STD::printMessage("setting loop start to %f", double(x));
        // Keeps the region from running backwards: if loopEnd is 0.2 and this point starts the
        // loop at 0.5, loopEnd moves up to 0.5. A later LoopEnd point at 0.8 then opens the region
        // to 0.5 to 0.8.
        if (curve.loopEnd < x) curve.loopEnd = x;
    }
    // Not an else branch: one point may carry both words, and then the region starts and ends at
    // its x.
    if (run.point[5] != nullptr && std::strcmp(run.point[5], "yes") == 0) {
        added.setFlag(UnoSpline::PointFlag::loopEnd, true);
        curve.loopEnd = x;
        // The mirror case: an end placed at 0.3 pulls a start at 0.5 down to 0.3.
        if (curve.loopStart > x) curve.loopStart = x;
        QV_STD::printMessage("setting loop end to %f", double(x));
    }
}

// Writes the bounds of the last curve directly, without marking any point as a loop boundary. The
// two texts are float bit patterns as in scanPair, and one that does not scan counts as 0.0.
void setLoopRegion(QV_WavLoader& loader, const RunVariables& run) {
    if (loader.curves.empty()) return;
    uint32_t bits[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (!kr_CLP::scanHex(run.loopRegion[i], bits[i])) bits[i] = 0;
    loader.curves.back()->loopStart = std::bit_cast<float>(bits[0]);
    loader.curves.back()->loopEnd = std::bit_cast<float>(bits[1]);
}

// Replaces the curve with the given ID by one fitted to a single frame, creating the curve if
// needed. The frame number was clamped before the command ran, so the pointer below lands inside
// the buffer.
void fitCurveToFrame(QV_WavLoader& loader, const RunVariables& run) {
    QV_STD::printMessage("------------------------\nCurveFit\n");
    UnoSpline::Array& curve = curveWithId(loader, run.curveId);
    curve.count = 0;
    const float* frame = loader.buffer(run.fitSource) + int64_t(loader.start) * QV_WavLoader::kFrameSize;
    UnoSpline::CurveFitter::Samples points(2040);
    // Dividing by 2039 and not 2040 makes x run over the full range: sample 0 sits at 0.0 and
    // sample 2039 at exactly 1.0.
    for (int i = 0; i < 2040; ++i) points[size_t(i)] = {float(i) / 2039.0f, frame[i]};
    UnoSpline::CurveFitter fitter;
    fitter.curve = UnoSpline::Array();
    fitter.stepLimit = run.maxRounds;
    fitter.subsetSize = run.simplifyTo;
    // Fills fitter.samples, the input of the fit, so it has to come before fitCurve.
    UnoSpline::CurveFitter::simplifyPath(fitter.samples, points);
    fitter.fitCurve(run.maxPoints, false, run.maxError);
    // The assignment below overwrites the whole array, the ID included. Without saving and
    // restoring it, curveWithId would no longer find this curve under the number the script uses.
    const int32_t id = curve.curveID;
    curve = fitter.curve;
    curve.curveID = id;
    QV_STD::printText(UnoSpline::curveToText(curve, false, id).c_str());
}

}  // namespace

// Returns true only when the file was opened, read in full, small enough and run without a failing
// line. A file that is too large or a line that fails leaves its reason in message; a file that
// cannot be opened or read leaves message as it was.
bool QV_WavLoader::loadModuleFile(int32_t maximumFrames, int32_t samplesPerFrame, const char* path, float* progress) {
    // Only a regular file: a named pipe in its place would hold a plain open for good. A folder, like a missing
    // file, is quietly no module file.
    std::FILE* file = path != nullptr ? Platform::Darwin::RegularFile(path).releaseAsStream() : nullptr;
    if (file == nullptr) return false;
    // Read at most the limit: reaching it means the file does not fit, and a cut script must not run.
    std::string text;
    char chunk[65536];
    // Only what still fits is appended, so the text stops at exactly the limit: with 10 bytes of
    // room left, a full chunk adds 10. A file of exactly the limit therefore looks the same as a
    // longer one and is refused too, which is why the message names the limit minus one.
    for (size_t n; text.size() < kModuleFileLimit && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, std::min(n, kModuleFileLimit - text.size()));
    // A read that failed part-way leaves no module file.
    const bool unreadable = std::ferror(file) != 0;
    std::fclose(file);
    if (unreadable) return false;
    const size_t got = text.size();
    // Must be set before the script runs, since Import and Export resolve their file names against
    // the folder of this path.
    name = path;
    if (got >= kModuleFileLimit) {
        QV_STD::snprintf(message, sizeof message, "Module file is larger than %d bytes: %s",
                         int(kModuleFileLimit - 1), path);
        QV_STD::printText(message);
        QV_STD::printMessage("KRM loader aborted with error");
        return false;
    }
    if (runScript(maximumFrames, samplesPerFrame, text.c_str(), progress) != 0) {
        QV_STD::printMessage("KRM loader aborted with error");
        return false;
    }
    return true;
}

// Resets the loader, then parses and carries out one line at a time. The first failing line ends
// the run with a nonzero result and an error in message, while the effects of earlier lines remain
// in the buffers and curves. The samples-per-frame argument is unnamed because frames are always
// kFrameSize long here.
int QV_WavLoader::runScript(int32_t maximumFrames, int32_t, const char* text, float* progress) {
    maximumFrames = std::clamp(maximumFrames, 1, int32_t(kMaxFrames));
    // Buffers are allocated once and kept for later runs, so the request must be cut to what they
    // hold: with maxFrames at 64, a later run asking for 256 frames gets 64.
    if (main == nullptr) allocateBuffers(maximumFrames);
    maximumFrames = std::min(maximumFrames, maxFrames);
    // Clears the full allocation, not just the frames in use, so a text that raises NumFrames
    // midway finds silence there and no leftovers from an earlier run.
    for (float* b : {main, aux1, aux2}) std::fill_n(b, size_t(maxFrames) * kFrameSize, 0.0f);
    numFrames = maximumFrames;
    std::fill(std::begin(envelopeTimes), std::end(envelopeTimes), 100.0f);
    std::fill(std::begin(envelopeLevels), std::end(envelopeLevels), 0.0f);
    source = target = kMain;
    lowest = 1;
    highest = 1023;
    // Fixed starting values give a text without a Seed line the same random state in every run.
    randomValue = 0x219AABCCu;
    randomCounter = 0x7A530221u;
    fillRandomTables();

    QV_TextScanner scanner(text != nullptr ? text : "", true);
    kr_CLP::commandParser parser;
    RunVariables run;
    registerCommands(parser, *this, run);

    // At least 1, because the progress below divides by it.
    const int lineCount = std::max(1, scanner.lineCount());
    char line[1024];
    char errorText[kr_CLP::kFieldSize];
    // Formats the error and passes the result through. Called with 0 it only leaves a note in
    // message, and the run goes on.
    auto fail = [&](int result, const char* what) {
        QV_STD::snprintf(message, sizeof message, "Error in Line %d: %s (%s)", scanner.linesRead(), what, displayName);
        return result;
    };
    while (scanner.nextLine(line, 1023) != 0) {
        if (progress != nullptr) *progress = float(scanner.linesRead()) / float(lineCount) * 0.6f + 0.2f;
        if (line[0] == 0) continue;
        if (std::strcmp(line, "?") == 0) {
            parser.printHelp();
            continue;
        }
        // Cleared for each line, so a failure for which the parser writes no text cannot show that
        // of an earlier line.
        errorText[0] = 0;
        int32_t code = 0;
        if (parser.parseLine(line, &code, errorText) != 0 || code == 0) return fail(8, errorText);
        // The line may just have written any of these fields, so they are bounded before the
        // switch uses them. The frame count goes first because it limits the others: with 10
        // frames, an End of 64 becomes 9 and a negative Start becomes 0.
        numFrames = std::clamp(numFrames, 1, maximumFrames);
        for (int32_t* frame : {&start, &end, &fromTo}) *frame = std::clamp(*frame, 0, numFrames - 1);

        int result = 0;
        switch (code) {
            // The info text shares message with the errors. When the run succeeds, loadWaveSource
            // takes message as the name of the wavetable.
            case kInfo.code:
                if (std::strlen(run.info) > 254) fail(0, "Text too long for info field");
                else std::strcpy(message, run.info);
                break;
            case kSeed.code:
                // The counter is reset together with the value, so a given seed yields the same
                // state wherever its line stands in the text.
                randomValue = uint32_t(seed);
                randomCounter = 0x7A530221u;
                fillRandomTables();
                break;
            case kWave.code:
            case kSpectrumCmd.code:
            case kPhase.code:
                result = applyFormula(run.formula, code == kWave.code ? 0 : code == kSpectrumCmd.code ? 1 : 2);
                if (result != 0) return fail(result, "Parse error");
                break;
            case kScriptify.code: listPartials(); break;
            case kExport.code:
                QV_STD::printMessage("\tfile = %s", fileName);
                exportFrames();
                break;
            case kImport.code:
                QV_STD::printMessage("\tfile = %s", fileName);
                result = importFrames();
                if (result != 0) return fail(result, "Import error");
                break;
            case kMove.code: moveFrames(); break;
            case kInterpolate.code:
                if (std::abs(start - end) < 2) fail(0, "Export error");
                interpolateFrames();
                break;
            case kNormalize.code: normalizeFrames(); break;
            case kCurve.code: {
                UnoSpline::Array& curve = curveWithId(*this, run.curveId);
                // The position table is indexed by the ID, so only 0 to 99 may be stored. A curve
                // with another ID is still created and gets its morph type, but has no position.
                if (run.curveId >= 0 && run.curveId < 100) morphPositions[run.curveId] = run.morphPosition;
                curve.MorphType = morphTypeIndex(run.morphType);
                break;
            }
            case kPX.code: addCurvePoint(*this, run); break;
            case kLoopRegion.code: setLoopRegion(*this, run); break;
            case kFitCurve.code: fitCurveToFrame(*this, run); break;
            default: break;  // NumFrames and Envelope only store their arguments
        }
    }
    return 0;
}
