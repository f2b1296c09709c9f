/*
 * Builds the controller names once per process and serves them as strings or as 32-byte fields.
 * The first call of get runs build, which asks nameOf for each number in ascending order; later
 * calls return the same list, and getNameFields copies it into the caller's vector.
 */
#include "VoxarumFrame/Midi/QV_MidiControllerNames.h"

#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

struct Label {
    int32_t number;
    const char* text;
};

// Controllers with a label; all others are named "CC n".
constexpr Label kLabels[] = {
    {1, "Mod Wheel"},    {2, "Breath"},       {4, "Foot Ctrl"},    {5, "Portamento"},   {7, "Volume"},
    {8, "Balance"},      {10, "Pan"},         {11, "Expression"},  {12, "Effects 1"},   {13, "Effects 2"},
    {16, "General 1"},   {17, "General 2"},   {18, "General 3"},   {19, "General 4"},   {64, "Sustain"},
    {65, "Portamento"},  {66, "Sostenuto"},   {67, "Soft Pedal"},  {68, "Legato"},      {69, "Hold 2"},
    {70, "Sound 1"},     {71, "Sound 2"},     {72, "Sound 3"},     {73, "Sound 4"},     {74, "Sound 5"},
    {75, "Sound 6"},     {76, "Sound 7"},     {77, "Sound 8"},     {78, "Sound 9"},     {79, "Sound 10"},
    {80, "General 5"},   {81, "General 6"},   {82, "General 7"},   {83, "General 8"},   {84, "Portamento"},
    {91, "FX1 Depth"},   {92, "FX2 Depth"},   {93, "FX3 Depth"},   {94, "FX4 Depth"},   {95, "FX5 Depth"},
};

// Controller 9 has always been listed with an empty label, so its name ends in a blank; stored assignment
// texts compare against that exact name.
constexpr int32_t kBlankLabelController = 9;

std::string nameOf(int32_t number) {
    std::string name = "CC " + std::to_string(number);
    // Controller 9 is not in kLabels, so without this line its name would be "CC 9" with no blank
    // at the end.
    if (number == kBlankLabelController) return name + " ";
    for (const Label& label : kLabels)
        if (label.number == number) return name + " " + label.text;
    return name;
}

std::vector<QV_MidiControllerNames::Entry> build() {
    std::vector<QV_MidiControllerNames::Entry> entries;
    entries.reserve(QV_MidiControllerNames::kLastController);
    for (int32_t n = QV_MidiControllerNames::kFirstController; n <= QV_MidiControllerNames::kLastController; ++n)
        entries.push_back({n, nameOf(n)});
    return entries;
}

}  // namespace

const std::vector<QV_MidiControllerNames::Entry>& QV_MidiControllerNames::get() {
    // A local static is initialised by one thread while others wait, so the first calls may come
    // from different threads.
    static const std::vector<Entry> list = build();
    return list;
}

std::vector<QV_Name32>& QV_MidiControllerNames::getNameFields(std::vector<QV_Name32>& out) {
    const std::vector<Entry>& list = get();
    out.clear();
    out.reserve(list.size());
    // The longest names, such as "CC 11 Expression", have 16 characters; a new label must keep
    // name and terminator within the 32 bytes.
    for (const Entry& entry : list) QV_STD::strcpy32(out.emplace_back().data(), entry.name.c_str());
    return out;
}
