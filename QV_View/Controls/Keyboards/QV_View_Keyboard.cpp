/*
 * Turns a click into a note by its place among key edges worked out from the bounds, and draws the
 * keyboard as outlines with images of the held keys on top. Both need updateGeometry() to have
 * run, so the constructor and boundsChanged() call it. mouseDown() also reads the held-key copy
 * that the base's timer refreshes, to choose between starting a note and ending one. draw()
 * repeats some of the geometry's fractions as constants of its own, so the two have to be changed
 * together.
 */
#include "QV_View/Controls/Keyboards/QV_View_Keyboard.h"

#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace {
const QV_ViewControl::SlotName kKeyboardColours[] = {"Background", "Border", "Value"};
constexpr int kKeyboardBorderColour = 1;
// Left edges of the five black keys inside an octave, in hundredths of the octave width.
constexpr float kBlackLeftPercent[5] = {9.285714f, 25.0f, 51.42857f, 67.14286f, 82.14286f};
// Where the vertical line of each white key starts, as a fraction of the height: C and F reach the top.
constexpr float kWhiteLineTop[7] = {0.0f, 0.65f, 0.65f, 0.0f, 0.65f, 0.65f, 0.65f};
}  // namespace

QV_ViewControl* QV_View_Keyboard::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Keyboard(host, bounds);
}

QV_View_Keyboard::QV_View_Keyboard(QV_ControlHost* host, const QV_Rect& bounds) : QV_KeyboardControl(host, bounds) {
    setNumberedName("Keyboard");
    // Takes the first five entries of the shared port table; the quantize and parameter-mode
    // entries after them are left to the other keyboard.
    initControl(0, 5, kPorts, 0, nullptr, 3, kKeyboardColours, 16, kGraphics, true);
    updateGeometry();
}

void QV_View_Keyboard::updateGeometry() {
    const QV_KeyboardKeys::Counts counts = QV_KeyboardKeys::countKeys(keyCount_);
    whites_ = counts.whites;
    blacks_ = counts.blacks;
    octaves_ = counts.octaves;
    whiteWidth_ = whites_ > 0 ? bounds_.w / float(whites_) : 0.0f;
    octaveWidth_ = 7.0f * whiteWidth_;
    blackWidth_ = octaveWidth_ * 7.85714f * 0.01f + 2.0f;
    blackHeight_ = std::trunc(bounds_.h * 0.65f);
    const float blackStarts[5] = {0.0928571f, 0.25f, 0.5142857f, 0.67142856f, 0.8214286f};
    // With a width of 720 and 61 keys a white key is 20 wide and an octave 140, so C# runs from 13
    // to 26 and D# from 35 to 48. Edges 0 to 10 come out in rising order, which the search in
    // mouseDown() relies on.
    for (int k = 0; k < 5; ++k) {
        const float left = blackStarts[k] * octaveWidth_;
        // The F sits between D#'s pair and F#'s pair.
        const int at = k < 2 ? 2 * k : 2 * k + 1;
        keyEdges_[at] = left;
        keyEdges_[at + 1] = left + blackWidth_;
    }
    // E and F have no black key between them, so this one edge comes from the white keys: the left
    // side of the fourth white.
    keyEdges_[4] = 3.0f * whiteWidth_;
}

bool QV_View_Keyboard::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // A keyboard without width has no keys to find.
    if (!(octaveWidth_ > 0.0f) || !(whiteWidth_ > 0.0f)) return false;
    float x = point.x - bounds_.x;
    const float y = point.y - bounds_.y;
    int note = QV_KeyboardKeys::kFirstNote;
    // Each round moves one octave up. A width of zero would keep this loop running for good, hence
    // the check above.
    while (x > octaveWidth_) {
        x -= octaveWidth_;
        note += 12;
    }
    float reference = bounds_.h;
    if (y > blackHeight_) {
        const int index = int(std::trunc(x / whiteWidth_));
        if (index >= 0 && index < 7) note += QV_KeyboardKeys::kWhiteSemitones[index];
    } else {
        int semitone = 11;
        // Edge k is the right end of semitone k, so the first edge beyond x names the key: with
        // edges 13, 26 and 35, an x of 30 gives 2, a D. Past all eleven edges it is a B.
        for (int k = 0; k < 11; ++k)
            if (x < keyEdges_[k]) {
                semitone = k;
                break;
            }
        note += semitone;
        if (QV_KeyboardKeys::isBlack(semitone)) reference = blackHeight_;
    }
    // A click nearer the top plays louder: with a reference of 100, y = 50 gives 128 - 63 = 65 and
    // y = 100 gives 1. A black key is measured against its own shorter height, so it covers the
    // same span of velocities.
    float velocity = reference > 0.0f ? 128.0f - std::trunc(y * 127.0f / reference) : 0.0f;
    // A click on a held key sends velocity 0 to let it go. Another key first releases the internal
    // note, so clicks play one note at a time.
    if (QV_KeyboardKeys::isHeld(pressedKeys_, note)) velocity = 0.0f;
    else releaseInternalNote();
    sendNote(float(note), velocity);
    return false;
}

bool QV_View_Keyboard::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    return false;
}

// Sends nothing: this class releases a note from mouseDown() alone, by a click on the held key or
// ahead of another key's note.
void QV_View_Keyboard::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
}

// Paints from back to front: the background picture, the fill, the outlines, the held keys' images
// and last the value graphic over the whole bounds. Without a white-key width it stops after the
// fill.
void QV_View_Keyboard::draw(QV_Context* context) {
    if (QV_Graphic* background = getGraphic(kBackgroundGraphic))
        picture_.paint(controlHost().drawingResources(), *background, context, bounds_);
    if (QV_Colour* fill = getColour(0)) {
        context->setColour(fill);
        context->fillRect(bounds_);
    }
    if (!(whiteWidth_ > 0.0f)) return;
    const float x0 = bounds_.x;
    const float y0 = bounds_.y;
    const float h = bounds_.h;
    const int meterNote = int(std::trunc(keyMeter_));
    if (QV_Colour* border = getColour(kKeyboardBorderColour)) {
        context->setColour(border);
        for (int i = 0; i < whites_; ++i) {
            // White key 9 is the third white of the second octave: 36 + 12 + 4 = note 52.
            const int note = QV_KeyboardKeys::kFirstNote + 12 * (i / 7) + QV_KeyboardKeys::kWhiteSemitones[i % 7];
            const float x = x0 + float(i) * whiteWidth_ + 0.5f;
            context->drawLine({x, y0 + std::trunc(h * kWhiteLineTop[i % 7]) + 0.5f}, {x, y0 + h - 1.5f}, 1.0f);
            context->drawLine({x, y0 + h - 1.5f}, {x + whiteWidth_ - 2.0f, y0 + h - 1.5f},
                              note == meterNote ? 4.0f : 1.0f);
        }
        const float blackBottom = y0 + std::trunc(h * 0.65f) - 0.5f;
        for (int j = 0; j < blacks_; ++j) {
            const int note = QV_KeyboardKeys::kFirstNote + 12 * (j / 5) + QV_KeyboardKeys::kBlackSemitones[j % 5];
            const float x = x0 + float(j / 5) * octaveWidth_ + kBlackLeftPercent[j % 5] * octaveWidth_ * 0.01f - 0.5f;
            context->drawLine({x, y0 + 0.5f}, {x, blackBottom}, 1.0f);
            context->drawLine({x, blackBottom}, {x + octaveWidth_ * 7.85714f * 0.01f - 2.0f, blackBottom},
                              note == meterNote ? 4.0f : 1.0f);
        }
    }
    // Stops short of note 96, the top C, which has an image slot of its own and is drawn after the
    // loop, five octaves from the left.
    for (int note = QV_KeyboardKeys::kFirstNote; note < 96; ++note) {
        if (!QV_KeyboardKeys::isHeld(pressedKeys_, note)) continue;
        const int semitone = note % 12;
        QV_Graphic* image = getGraphic(kFirstKeyGraphic + semitone);
        if (!image) continue;
        const float octaveLeft = x0 + float(note / 12 - 3) * octaveWidth_;
        const int whiteIndex = QV_KeyboardKeys::whiteIndexOf(semitone);
        // The black key's left edge among the octave's edges: C# 0, D# 2, F# 5, G# 7, A# 9.
        static constexpr int kBlackEdge[12] = {0, 0, 0, 2, 0, 0, 5, 0, 7, 0, 9, 0};
        const float x = whiteIndex >= 0 ? octaveLeft + float(whiteIndex) * whiteWidth_
                                        : octaveLeft + keyEdges_[kBlackEdge[semitone]] - 1.0f;
        const QV_Rect rect{x, y0, image->getWidth(), image->getHeight()};
        image->paint(context, &rect, 0, 0, 1.0f, 0.0f, 1.0f);
    }
    if (QV_Graphic* top = getGraphic(kTopKeyGraphic); top && QV_KeyboardKeys::isHeld(pressedKeys_, 96)) {
        const QV_Rect rect{x0 + 5.0f * octaveWidth_, y0, top->getWidth(), top->getHeight()};
        top->paint(context, &rect, 0, 0, 1.0f, 0.0f, 1.0f);
    }
    if (QV_Graphic* value = getGraphic(kValueGraphic)) value->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
}
