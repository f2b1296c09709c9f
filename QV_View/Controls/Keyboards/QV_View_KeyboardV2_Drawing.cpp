/*
 * Paints the keyboard from the geometry held in the members. The draw pass walks the notes upwards
 * from the lowest, takes each key's rectangle from keyRect and paints either its image or the
 * vector shape from drawKey; the top key of a playing keyboard follows on its own. On the way it
 * stores the quantize squares of the first octave, which drawLockState reads later, so the lock
 * strip follows the most recent draw. In quantize mode the bits of the scale mask light the keys,
 * otherwise the held notes do.
 */
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int kKeyboardQuantizeColour = 3;
// Black keys without images are this share of the height.
constexpr float kVectorBlackKeyShare = 0.6f;
// Sixteen bytes of eight set bits cover notes 0 to 127, so in edit mode each key counts as held,
// whatever is being played.
constexpr uint8_t kEditModeHeldKeys[QV_KeyboardKeys::kPressedBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace

QV_Rect QV_View_KeyboardV2::keyRect(int semitone, int octave) const {
    const bool black = QV_KeyboardKeys::isBlack(semitone);
    float height = black ? bounds_.h * kVectorBlackKeyShare : bounds_.h;
    // An image sets only the height. The width stays that of the layout, so the spacing of the
    // keys does not depend on the images.
    if (QV_Graphic* image = getGraphic(kFirstKeyGraphic + semitone)) height = image->getHeight() * imageScale_;
    return {bounds_.x + float(octave) * octaveWidth_ + keyLefts_[semitone], bounds_.y,
            black ? blackWidth_ : whiteWidth_, height};
}

float QV_View_KeyboardV2::velocityAlpha(int note) const {
    // Blends between full opacity and the velocity: effect 0 gives alpha 1, effect 1 gives the
    // velocity itself, and effect 0.5 with velocity 0.6 gives 0.3 + 0.5 = 0.8.
    return velocityEffectOnAlpha_ * getNoteVelocity(note) + (1.0f - velocityEffectOnAlpha_);
}

void QV_View_KeyboardV2::drawKey(QV_Context* context, int semitone, int octave, bool pressed) {
    const QV_Rect key = keyRect(semitone, octave);
    if (QV_KeyboardKeys::isBlack(semitone)) {
        context->setColour(0.0f, 0.0f, 0.0f, pressed ? 1.0f : 0.5f);
        context->fillRect({key.x + 1.0f, key.y + 1.0f, key.w - 2.0f, key.h - 1.0f});
        return;
    }
    // The upper part gives way to the black neighbours on either side.
    const int left = (semitone + 11) % 12;
    // Semitone 0 wraps to 11 and 11 wraps to 0, both white, so a black neighbour lies in the same
    // octave and keyRect can be asked with `octave` unchanged.
    const int right = (semitone + 1) % 12;
    float leftCut = 0.0f;
    float leftDepth = 0.0f;
    float rightCut = 0.0f;
    float rightDepth = 0.0f;
    if (QV_KeyboardKeys::isBlack(left)) {
        const QV_Rect neighbour = keyRect(left, octave);
        // Clamped at 0 for a black key that ends before this one begins; a negative cut would push
        // the outline past the key's edge.
        leftCut = std::max(0.0f, neighbour.x + neighbour.w - key.x);
        leftDepth = neighbour.h;
    }
    if (QV_KeyboardKeys::isBlack(right)) {
        const QV_Rect neighbour = keyRect(right, octave);
        rightCut = std::max(0.0f, key.x + key.w - neighbour.x);
        rightDepth = neighbour.h;
    }
    const float x0 = key.x;
    const float x1 = key.x + key.w;
    const float y0 = key.y;
    const float y1 = key.y + key.h;
    // Clockwise from the top left. On a side without a black neighbour cut and depth are 0, so the
    // extra corners fall together on the key's own corner.
    const vecT<float> outline[8] = {{x0 + leftCut, y0},  {x1 - rightCut, y0}, {x1 - rightCut, y0 + rightDepth},
                                    {x1, y0 + rightDepth}, {x1, y1},           {x0, y1},
                                    {x0, y0 + leftDepth},  {x0 + leftCut, y0 + leftDepth}};
    context->setColour(1.0f, 1.0f, 1.0f, pressed ? 1.0f : 0.5f);
    context->fillPath(outline, 8);
}

void QV_View_KeyboardV2::draw(QV_Context* context) {
    const bool editing = controlHost().getEditMode();
    if (editing) updateGeometry();
    if (!hasKeys_) return;
    const uint8_t* held = editing ? kEditModeHeldKeys : pressedKeys_;
    if (QV_Graphic* background = getGraphic(kBackgroundGraphic)) {
        picture_.paint(controlHost().drawingResources(), *background, context, bounds_);
    } else {
        QV_STD::printMessage("numKeys %d whites %d blacks %d octaves %d justWhite %f whiteWidth %f blackWidth %f",
                             drawnKeyCount_, whites_, blacks_, octaves_, double(whites_ * whiteWidth_),
                             double(whiteWidth_), double(blackWidth_));
    }
    float quantize[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    if (QV_Colour* colour = getColour(kKeyboardQuantizeColour))
        quantize[0] = colour->getRed(), quantize[1] = colour->getGreen(), quantize[2] = colour->getBlue(),
        quantize[3] = colour->getAlpha();
    const bool quantizeMode = isQuantizeMode();
    const int first = QV_KeyboardKeys::kFirstNote;
    // The top key of a playing keyboard is drawn last; no note lies above 127.
    const int last = std::min(quantizeMode ? first + 11 : first + drawnKeyCount_ - 2, QV_KeyboardKeys::kNoteCount - 1);
    for (int note = first; note <= last; ++note) {
        const int semitone = note % 12;
        const int octave = note / 12 - 3;
        const QV_Rect key = keyRect(semitone, octave);
        // Bit n of the mask is semitone n: 4085 is 4095 less bits 1 and 3, so those two semitones
        // are off and the other ten on.
        const bool on = quantizeMode ? (quantizeBits_ >> semitone & 1) != 0 : QV_KeyboardKeys::isHeld(held, note);
        QV_Graphic* image = getGraphic(kFirstKeyGraphic + semitone);
        // An image is painted only for a lit key; an unlit one leaves the background as it is.
        if (image && on) image->paint(context, &key, 0, 0, 1.0f, 0.0f, quantizeMode ? 1.0f : velocityAlpha(note));
        else if (!image) drawKey(context, semitone, octave, on);
        if (note >= first + 12) continue;
        QV_Rect& square = quantizeRects_[semitone];
        // A square as wide as the key at its lower end: a key 20 wide and 100 high gets one from
        // 80 to 100. It is stored even when no mask is connected.
        square = {key.x, key.y + key.h - key.w, key.w, key.w};
        if (!quantizeConnected_) continue;
        const vecT<float> centre{square.x + square.w * 0.5f, square.y + square.h * 0.5f};
        if ((quantizeBits_ >> semitone & 1) != 0) {
            context->setColour(quantize[0], quantize[1], quantize[2], quantize[3]);
            context->fillCircle(centre, 5.0f);
        } else {
            context->setColour(quantize[0], quantize[1], quantize[2], quantize[3] * 0.5f);
            context->strokeCircle(centre, 4.0f, 2.0f);
        }
    }
    if (quantizeMode) return;
    // With 61 keys from note 36 the loop ends at 95 and the top key is 96.
    const int top = first + drawnKeyCount_ - 1;
    if (QV_Graphic* topImage = getGraphic(kTopKeyGraphic)) {
        if (!QV_KeyboardKeys::isHeld(held, top)) return;
        const QV_Rect rect{bounds_.x + float(top / 12 - 3) * octaveWidth_ +
                               float(QV_KeyboardKeys::whiteIndexOf(top % 12)) * whiteWidth_,
                           bounds_.y, topImage->getWidth() * imageScale_, topImage->getHeight() * imageScale_};
        topImage->paint(context, &rect, 0, 0, 1.0f, 0.0f, velocityAlpha(top));
        return;
    }
    context->setColour(1.0f, 1.0f, 1.0f, QV_KeyboardKeys::isHeld(held, top) ? 1.0f : 0.5f);
    // Placed from the right edge of the bounds, not from the octave and white index that position
    // the image above.
    context->fillRect({bounds_.x + bounds_.w - whiteWidth_ + 1.0f, bounds_.y, whiteWidth_ - 2.0f, bounds_.h});
}

void QV_View_KeyboardV2::drawLockState(QV_Context* context, const QV_Rect& rect) {
    if (isQuantizeMode()) {
        QV_KeyboardControl::drawLockState(context, rect);
        return;
    }
    if (!quantizeConnected_) return;
    const QV_Rect& c = quantizeRects_[0];
    const QV_Rect& cSharp = quantizeRects_[1];
    const QV_Rect& b = quantizeRects_[11];
    const float top = cSharp.y + cSharp.h;
    // The strip between the two rows of squares: with white keys 20 wide and 100 high and black
    // keys 60 high it runs from 60 to 80, across the octave from the first square to the last.
    QV_KeyboardControl::drawLockState(context, {c.x, top, b.x + b.w - c.x, b.y - top});
}
