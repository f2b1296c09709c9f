#pragma once
// The 308-byte value-text request an editor sends its plug-in through the host when the engine lives behind a
// property or custom-data channel: the question (parameter index, value kind, value, flags, converter) and the
// answer (a value string) in one block. The audio-unit and AAX channels lay the block out differently; both
// ends of a channel use the same layout from here.
//
// A value kind is 0 (integer) or 1 (float); a negative kind k stands for -k - 1, whoever wrote it.
#include <cstdint>

#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

namespace QV_ValueTextRequest {

inline constexpr uint32_t kSize = 308;

struct Layout {
    uint32_t index, kind, value, answer, flags, converter;
};
// Question first, answer behind it.
inline constexpr Layout kAudioUnit{0, 4, 8, 12, 300, 304};
// Answer first, question behind it.
inline constexpr Layout kAAX{292, 296, 300, 0, 288, 304};

struct Question {
    int32_t index = 0;
    QV_ValueVariant value;
    int32_t flags = 0;
    int32_t converter = 0;
};

constexpr int32_t normalizedKind(int32_t kind) { return kind < 0 ? -(kind + 1) : kind; }

// The answer area is prepared as an empty value text, so a channel that writes nothing answers "".
void write(uint8_t* request, const Layout& layout, const Question& question);
Question read(const uint8_t* request, const Layout& layout);
void writeAnswer(uint8_t* request, const Layout& layout, const QV_ValueString& answer);
QV_ValueString readAnswer(const uint8_t* request, const Layout& layout);
// What an editor shows when the channel cannot answer.
QV_ValueString emptyAnswer();

}  // namespace QV_ValueTextRequest
