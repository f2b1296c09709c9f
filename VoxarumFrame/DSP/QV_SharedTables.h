#pragma once
// Constant tables shared by the whole framework: four-lane float constants of the vector code, option-name
// lists (MIDI assignment, controller numbers, blend modes, image filters, preference choices) and the key
// strings of sound-set configuration files. Users address entries by position; lists marked "ends with an
// empty name" may be walked without a count.

#include <cstdint>
#include <vector>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"

struct alignas(16) QV_Float4 {
    float lane[4];
};

inline constexpr QV_Float4 kQV_VectorConstants[11] = {
    {{0.0f, 0.0f, 0.0f, 0.0f}},
    {{0.5f, 0.5f, 0.5f, 0.5f}},
    {{1.0f, 1.0f, 1.0f, 1.0f}},
    {{2.0f, 2.0f, 2.0f, 2.0f}},
    {{3.0f, 3.0f, 3.0f, 3.0f}},
    {{4.0f, 4.0f, 4.0f, 4.0f}},
    {{12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f}},  // 1.5 * 2^23: float-to-int rounding trick
    {{3.2825f, -3.2825f, 27.0f, 9.0f}},
    {{12582912.0f, 0.69606566f, 0.22449434f, 0.079440236f}},
    {{12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f}},
    {{2.88539f, 0.5f, 1.0f, 2.0f}},
};

// 0.69644666 and log2(e).
inline constexpr float kQV_ScalarConstants[2] = {0.69644666f, 1.442695f};

// Modes of a MIDI controller assignment; a mode number is its position.
inline constexpr QV_NameList<15> kQV_AssignModeNames = {{"none", "normal", "integer", "fine", "octaves", "semitone",
                                                         "selected", "fineSelected", "page", "pageUpDown",
                                                         "pageLeftRight", "pageLeft", "pageRight", "pageUp",
                                                         "pageDown"}};

inline constexpr QV_NameList<4> kQV_ControllerTypeNames = {
    {"Encoder127", "Encoder64", "Continuous7bit", "Continuous14bit"}};

namespace QV_SharedTablesBuild {

template <size_t N>
constexpr QV_NameList<N> numbers(int first, const char* prefix = "", const char* suffix = "", int step = 1) {
    QV_NameList<N> list{};
    for (size_t i = 0; i < N; ++i)
        QV_NameListBuild::numbered(list, i, prefix, first + static_cast<int>(i) * step, suffix);
    return list;
}

// "1" to "127", then the 14-bit pairs "00+32" ... "31+63".
constexpr QV_NameList<159> controllerNumbers() {
    QV_NameList<159> list = {};
    for (int n = 1; n <= 127; ++n) QV_NameListBuild::numbered(list, n - 1, "", n, "");
    for (int n = 0; n < 32; ++n) {
        char(&field)[32] = list.names[127 + n];
        size_t at = QV_NameListBuild::appendTwoDigits(field, 0, n);
        at = QV_NameListBuild::append(field, at, "+");
        QV_NameListBuild::appendNumber(field, at, n + 32);
    }
    return list;
}

// "0.1" to "1.0" in tenths, then "1.2" to "2.0" in fifths.
constexpr QV_NameList<15> tenthSteps() {
    QV_NameList<15> list = {};
    for (int i = 0; i < 15; ++i) {
        int tenths = i < 10 ? i + 1 : 10 + (i - 9) * 2;
        char(&field)[32] = list.names[i];
        size_t at = QV_NameListBuild::appendNumber(field, 0, tenths / 10);
        at = QV_NameListBuild::append(field, at, ".");
        QV_NameListBuild::appendNumber(field, at, tenths % 10);
    }
    return list;
}

}  // namespace QV_SharedTablesBuild

inline constexpr QV_NameList<16> kQV_MidiChannelNames = QV_SharedTablesBuild::numbers<16>(1);
inline constexpr QV_NameList<159> kQV_ControllerNumberNames = QV_SharedTablesBuild::controllerNumbers();

// Ends with an empty name.
inline constexpr QV_NameList<14> kQV_BlendModeNames = {{"selected", "normal", "multiply", "screen", "overlay",
                                                        "darken", "lighten", "colourdodge", "colourburn",
                                                        "difference", "colour", "alpha", "erase", ""}};

// Ends with an empty name.
inline constexpr QV_NameList<9> kQV_ImageFilterNames = {{"Nearest Neighbour", "Bilinear", "Cubic", "Catrom",
                                                         "Mitchell", "Cubic 2pass", "Catrom 2pass",
                                                         "Mitchell 2pass", ""}};

// Key and file names of sound-set configuration files.
inline constexpr const char* kQV_SoundSetKeys[23] = {
    "type",         "krl-locale",          "krl-soundset", "title",           "author",
    "revision",     "manufacturer",        "main_product", "sub_product",     "min_product_version",
    "copyright",    "description",         "install_nks_content", "language", "options",
    "presets",      "nks_support",         "nks_presets",  "nks_previews",    "config.json",
    ".krl-soundset", "factory_content",    ".krl-locale"};

inline constexpr QV_NameList<2> kQV_NoYesNames = {{"NO", "YES"}};
inline constexpr QV_NameList<2> kQV_StandardInvertedNames = {{"standard", "inverted"}};
inline constexpr QV_NameList<3> kQV_SmoothingNames = {{"OFF", "LIGHT", "SMOOTH"}};
inline constexpr QV_NameList<3> kQV_MouseWheelModeNames = {
    {"auto detect", "vertical only", "vertical & horizontal"}};
inline constexpr QV_NameList<2> kQV_NaturalScrollingNames = {{"only on scrollbar", "also invert value changes"}};
inline constexpr QV_NameList<4> kQV_ClipperAlgorithmNames = {{"Bypass", "Hard", "Medium", "Soft"}};
inline constexpr QV_NameList<4> kQV_ClipperThresholdNames = {{"-6 dB", "0 dB", "6 dB", "12 dB"}};
inline constexpr QV_NameList<3> kQV_AutoActionNames = {{"never", "on load", "if empty"}};
inline constexpr QV_NameList<3> kQV_ConvertUnitsNames = {{"off", "display both", "converted only"}};
inline constexpr QV_NameList<7> kQV_ThreadCountNames = QV_SharedTablesBuild::numbers<7>(2);
// Entry i is the editor scale 0.5 + 0.1 * i.
inline constexpr QV_NameList<16> kQV_GuiSizeNames = QV_SharedTablesBuild::numbers<16>(50, "", "%", 10);
// Ends with an empty name.
inline constexpr QV_NameList<6> kQV_GammaNames = {{"brighter", "bright", "neutral", "dark", "darker", ""}};
inline constexpr QV_NameList<15> kQV_TenthStepNames = QV_SharedTablesBuild::tenthSteps();
inline constexpr QV_NameList<3> kQV_AnimationNames = {{"None", "Fast", "Smooth"}};
inline constexpr QV_NameList<3> kQV_GridOrderNames = {{"Row then Column", "Column then Row", "Selection on Top"}};
inline constexpr QV_NameList<2> kQV_GridPlacementNames = {{"Fixed", "Selection on Top"}};
// Ends with an empty name.
inline constexpr QV_NameList<9> kQV_FileKindNames = {{"unknown", "directory", "patch", "module preset", "tune file",
                                                      "midi file", "sample file", "text", ""}};

namespace QV_STD {
// "None", then the names of MIDI controllers 1 to 119: a controller-choice value indexes it directly.
std::vector<QV_Name32>& makeOptionList(std::vector<QV_Name32>& out);
}  // namespace QV_STD

// The option list, built once on first use (a function, so no file can read it before it exists).
const std::vector<QV_Name32>& kQV_MidiControllerOptions();
