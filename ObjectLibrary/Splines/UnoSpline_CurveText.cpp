/*
 * Turns a curve record into script text and back. Writing goes point by point: a header with id
 * and morph type, one line per point whose flags decide which fields appear, then a loop region
 * where the point lines don't carry it. Reading runs the text through the module-file interpreter
 * and copies out the last curve it collected.
 */
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"

#include <fmt/format.h>

#include <bit>
#include <iterator>
#include <memory>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

namespace UnoSpline {

namespace {

constexpr const char* kMorphTypeNames[5] = {"Crossfade", "Point By Point", "Closest X", "Closest XY",
                                            "Peaks And Valleys"};

// The float's bit pattern as a signed 32-bit number in hexadecimal: negative patterns print as "-" and their
// magnitude, which the reader wraps back to the same bits.
void appendPair(std::string& out, const char* key, vecT<float> pair) {
    // For example, 1.0 prints as 3F800000 and -1.0, whose pattern is BF800000, as -40800000.
    fmt::format_to(std::back_inserter(out), "{} = '{:X}/{:X}' ", key, std::bit_cast<int32_t>(pair.x),
                   std::bit_cast<int32_t>(pair.y));
}

}  // namespace

std::string pointToText(const Point& point) {
    std::string line = "PX ";
    appendPair(line, "XY", point.XY);
    // The flags decide, not the place in the output: an inner point that comes first in a
    // selection still writes its in-handle.
    if (!point.has(PointFlag::noInHandle)) appendPair(line, "IV", point.IV);
    if (!point.has(PointFlag::noOutHandle)) appendPair(line, "OV", point.OV);
    if (point.has(PointFlag::hasMorphVector)) appendPair(line, "MV", point.MV);
    if (point.has(PointFlag::loopStart)) line += "LoopStart = 'yes' ";
    if (point.has(PointFlag::loopEnd)) line += "LoopEnd = 'yes' ";
    line += '\n';
    return line;
}

std::string curveToText(const Array& curve, bool selectedOnly, int id) {
    std::string text = "// vost Bezier Curve\n// Version 1.0\n";
    // A type outside 0..4 is written as Peaks And Valleys, which also keeps the index inside the
    // name table.
    const int type = curve.MorphType >= 0 && curve.MorphType < 5 ? curve.MorphType : 4;
    text += fmt::format("Curve ID = {} MorphType = '{}'\n", id, kMorphTypeNames[type]);
    const int n = curve.validCount();
    bool onlySelected = false;
    // With nothing selected the flag stays false, so the whole curve is written.
    if (selectedOnly)
        for (int i = 0; i < n && !onlySelected; ++i) onlySelected = curve.Points[i].has(PointFlag::selected);
    bool wroteLoopStart = false, wroteLoopEnd = false;
    for (int i = 0; i < n; ++i) {
        const Point& point = curve.Points[i];
        if (onlySelected && !point.has(PointFlag::selected)) continue;
        text += pointToText(point);
        wroteLoopStart = wroteLoopStart || point.has(PointFlag::loopStart);
        wroteLoopEnd = wroteLoopEnd || point.has(PointFlag::loopEnd);
    }
    // A single loop mark is not enough to drop this line; a partial selection always goes without
    // it.
    if (!onlySelected && curve.isOpen() && !(wroteLoopStart && wroteLoopEnd))
        text += fmt::format("LoopRegion Start = '{:X}' End = '{:X}'\n", std::bit_cast<int32_t>(curve.loopStart),
                            std::bit_cast<int32_t>(curve.loopEnd));
    return text;
}

std::string curveFromText(const char* text, Array& curve) {
    // Reset before parsing, so each error return leaves an empty curve.
    curve = Array();
    auto context = std::make_unique<QV_WavLoader>();
    if (context->runScript(1, QV_WavLoader::kFrameSize, text, nullptr) != 0) return context->message;
    QV_STD::printTrace("SUCCESS!");
    if (context->curves.empty()) return "No Curve to deKrmify";
    curve = *context->curves.back();
    return "SUCCESS";
}

}  // namespace UnoSpline
