/*
 * Packs and unpacks the request block by copying bytes at the layout's offsets, so the buffer
 * needs no alignment, and integers keep the machine's byte order. The asking end uses write and
 * then readAnswer, the answering end read and then writeAnswer, on a buffer of at least kSize
 * bytes.
 */
#include "QV_View/Interface/QV_ValueTextRequest.h"

#include <cstring>

// The string is copied into the block byte for byte, so its size is part of the format both ends
// share.
static_assert(sizeof(QV_ValueString) == 285);
// The answer must end before the flags begin: 12 + 285 = 297, within 300.
static_assert(QV_ValueTextRequest::kAudioUnit.answer + sizeof(QV_ValueString) <= QV_ValueTextRequest::kAudioUnit.flags);
// Here 0 + 285 = 285, within 288.
static_assert(QV_ValueTextRequest::kAAX.answer + sizeof(QV_ValueString) <= QV_ValueTextRequest::kAAX.flags);

namespace {

void putValueTextInt(uint8_t* request, uint32_t offset, int32_t value) { std::memcpy(request + offset, &value, 4); }

int32_t valueTextIntAt(const uint8_t* request, uint32_t offset) {
    int32_t value;
    std::memcpy(&value, request + offset, 4);
    return value;
}

}  // namespace

void QV_ValueTextRequest::write(uint8_t* request, const Layout& layout, const Question& question) {
    // Clearing first leaves the gaps between fields zero, such as bytes 297 to 299 in kAudioUnit.
    std::memset(request, 0, kSize);
    writeAnswer(request, layout, emptyAnswer());
    putValueTextInt(request, layout.index, question.index);
    // A kind of -2 goes out as 1 and -1 as 0.
    putValueTextInt(request, layout.kind, normalizedKind(question.value.tag));
    // The four payload bytes go unconverted; the kind tells the reader whether they are an integer
    // or a float.
    std::memcpy(request + layout.value, &question.value.payload, 4);
    putValueTextInt(request, layout.flags, question.flags);
    putValueTextInt(request, layout.converter, question.converter);
}

QV_ValueTextRequest::Question QV_ValueTextRequest::read(const uint8_t* request, const Layout& layout) {
    Question question;
    question.index = valueTextIntAt(request, layout.index);
    question.value.tag = normalizedKind(valueTextIntAt(request, layout.kind));
    std::memcpy(&question.value.payload, request + layout.value, 4);
    question.flags = valueTextIntAt(request, layout.flags);
    question.converter = valueTextIntAt(request, layout.converter);
    return question;
}

void QV_ValueTextRequest::writeAnswer(uint8_t* request, const Layout& layout, const QV_ValueString& answer) {
    std::memcpy(request + layout.answer, &answer, sizeof answer);
}

QV_ValueString QV_ValueTextRequest::readAnswer(const uint8_t* request, const Layout& layout) {
    QV_ValueString answer;
    std::memcpy(&answer, request + layout.answer, sizeof answer);
    // A channel's answer is outside input: its fields must end inside themselves.
    answer.valueText[QV_ValueString::kFieldSize - 1] = 0;
    answer.unitText[QV_ValueString::kFieldSize - 1] = 0;
    answer.templateText[QV_ValueString::kFieldSize - 1] = 0;
    return answer;
}

QV_ValueString QV_ValueTextRequest::emptyAnswer() { return QV_ValueString("", "", kQV_ValueTemplate); }
