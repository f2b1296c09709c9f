// How the Linux dialog looks: a rounded box in the theme's window colour with its views, drawn over the editor.
// The caret does not blink, so that a picture of the dialog is always the same.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QV_View/Linux/QV_DialogLinuxDelegate.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_Dialog::Impl {

namespace {

// Colours are packed as red, green, blue and alpha from the highest byte down, the same layout
// boxColour() builds; the final FF makes them opaque.
constexpr uint32_t kDialogFallbackFill = 0x202020FF;
constexpr uint32_t kDialogFrame = 0x5A5A5AFF;
constexpr uint32_t kDialogInk = 0xE6E6E6FF;
constexpr uint32_t kDialogFieldFill = 0xF2F2F2FF;
constexpr uint32_t kDialogFieldInk = 0x1E1E1EFF;
constexpr uint32_t kDialogButtonFill = 0x3C3C3CFF;
constexpr uint32_t kDialogButtonBorder = 0x6A6A6AFF;
constexpr uint32_t kDialogAccent = 0x2F6FD0FF;
constexpr uint32_t kDialogFocusRing = 0x3B82F6FF;
// Lengths are in points and must be multiplied by the drawing factor k before use.
constexpr float kDialogCornerRadius = 12.0f;
constexpr float kDialogFrameWidth = 4.0f;
constexpr float kDialogButtonRadius = 5.0f;
constexpr float kDialogCheckSize = 14.0f;

QV_Rect dialogScaled(const QV_Rect& r, float k) { return {r.x * k, r.y * k, r.w * k, r.h * k}; }

// The outline of a rounded rectangle, each corner a quarter circle of eight steps.
std::vector<vec2> roundedOutline(const QV_Rect& r, float radius) {
    // The radius is held to half the shorter side, so that opposite corners cannot overlap: a box
    // of 100 by 10 with radius 12 gets 5.
    const float c = std::min(radius, std::min(r.w, r.h) * 0.5f);
    // The centres run clockwise on screen from the top right. This order must match the angles
    // below, where each corner starts a quarter turn after the one before.
    const vec2 centres[4] = {{r.x + r.w - c, r.y + c}, {r.x + r.w - c, r.y + r.h - c}, {r.x + c, r.y + r.h - c},
                             {r.x + c, r.y + c}};
    constexpr int kSteps = 8;
    constexpr float kQuarter = 1.5707963f;
    std::vector<vec2> points;
    // Each corner gives both of its ends, nine points for eight steps; the straight sides arise
    // from joining one corner's last point to the next one's first.
    points.reserve(4 * (kSteps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kSteps; ++step) {
            // Screen angles: 0 along +x, growing towards +y (downward); the top-right corner starts at -90 degrees.
            const float angle = kQuarter * (float(corner - 1) + float(step) / float(kSteps));
            // For corner 0, step 0 has cosine 0 and sine -1 and lies on the top edge; step 8 has
            // cosine 1 and sine 0 and lies on the right edge.
            points.push_back({centres[corner].x + c * std::cos(angle), centres[corner].y + c * std::sin(angle)});
        }
    }
    return points;
}

void fillRounded(QV_Context& context, const QV_Rect& r, float radius, uint32_t colour) {
    std::vector<vec2> points = roundedOutline(r, radius);
    context.setColour(colour);
    context.fillPath(points);
}

void strokeRounded(QV_Context& context, const QV_Rect& r, float radius, float width, uint32_t colour) {
    // Moving the path in by half the width keeps a line centred on it within r, where the dialog's
    // clip cannot cut it. The radius shrinks alike: a width of 4 turns 12 into 10.
    const QV_Rect inner{r.x + width * 0.5f, r.y + width * 0.5f, r.w - width, r.h - width};
    std::vector<vec2> points = roundedOutline(inner, radius - width * 0.5f);
    context.setColour(colour);
    context.strokePath(points, true, width);
}

// The ring lies outside the view, 2 points away on each side, so a button of 100 by 24 gets a ring
// of 104 by 28. Any clip to the view itself must be lifted before this is called.
void focusRing(QV_Context& context, const QV_Rect& r, float k) {
    context.setColour(kDialogFocusRing);
    context.strokeRect({r.x - 2.0f * k, r.y - 2.0f * k, r.w + 4.0f * k, r.h + 4.0f * k}, 2.0f * k);
}

uint32_t boxColour(QV_ViewMan* viewMan) {
    if (!viewMan) return kDialogFallbackFill;
    // The theme's window colour comes first, then its grey, then the fixed fill, so the box has a
    // colour under any theme.
    QV_Colour* colour = viewMan->findColour("WindowBackground");
    if (!colour) colour = viewMan->findColour("grey20");
    if (!colour) return kDialogFallbackFill;
    // Components are clamped to 0 to 1 before rounding, so 0.5 gives 128 and 1.2 gives 255. A NaN
    // becomes 0, because fmax returns its other argument.
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // The alpha byte is fixed at full, whatever the theme colour's own alpha, so that the editor
    // does not show through the box.
    return (byte(colour->getRed()) << 24) | (byte(colour->getGreen()) << 16) | (byte(colour->getBlue()) << 8) | 0xFFu;
}

}  // namespace

void LinuxDelegate::draw(QV_Context& context, float unitsPerPoint) {
    if (!shown_) return;
    const float k = unitsPerPoint;
    const QV_Rect box = dialogScaled(rootRect_, k);
    context.saveState();
    // Views that reach beyond the box are cut at its edges.
    context.setClipRect(box);
    fillRounded(context, box, kDialogCornerRadius * k, boxColour(viewMan_));
    strokeRounded(context, box, kDialogCornerRadius * k, kDialogFrameWidth * k, kDialogFrame);
    // Layout widths were measured at this font size with factor 1, so scaling text and rectangles
    // by the same k keeps the texts fitting.
    context.setFontSize(kFontSize * k);
    // Views are painted in order of creation, so a later one covers an earlier one where they
    // overlap.
    for (const auto& owned : views_) {
        const View& view = *owned;
        // The box origin is added before scaling: a box at 100 and a view at 16 with k = 2 give
        // 232.
        const QV_Rect r = dialogScaled({rootRect_.x + view.rect.x, rootRect_.y + view.rect.y, view.rect.w,
                                        view.rect.h}, k);
        const bool focused = focus_ == &view;
        switch (view.kind) {
        case ControlType::Label:
            context.setColour(kDialogInk);
            context.drawText(view.title.c_str(), &r, 0, 1);
            break;
        case ControlType::Button: {
            const bool isDefault = defaultView_ == &view;
            fillRounded(context, r, kDialogButtonRadius * k, isDefault ? kDialogAccent : kDialogButtonFill);
            strokeRounded(context, r, kDialogButtonRadius * k, 1.0f * k, kDialogButtonBorder);
            context.setColour(kDialogInk);
            context.drawText(view.title.c_str(), &r, 1, 1);
            if (focused) focusRing(context, r, k);
            break;
        }
        case ControlType::CheckBox: {
            const float side = kDialogCheckSize * k;
            // The mark is centred in height and rounded to a whole unit: a row 18 high at k = 1
            // puts it 2 below the top.
            const QV_Rect mark{r.x + 2.0f * k, r.y + std::round((r.h - side) * 0.5f), side, side};
            context.setColour(kDialogFieldFill);
            context.fillRect(mark);
            if (view.checked) {
                context.setColour(kDialogAccent);
                // The check is a filled square inset by 3 points, 8 wide inside the 14 of the
                // mark.
                context.fillRect({mark.x + 3.0f * k, mark.y + 3.0f * k, side - 6.0f * k, side - 6.0f * k});
            }
            // The caption starts at 2 + 14 + 4 = 20 points and is 20 narrower than the view, so it
            // ends at the view's right edge.
            const QV_Rect caption{mark.x + side + 4.0f * k, r.y, r.w - side - 6.0f * k, r.h};
            context.setColour(kDialogInk);
            context.drawText(view.title.c_str(), &caption, 0, 1);
            if (focused) focusRing(context, mark, k);
            break;
        }
        case ControlType::TextInput:
        case ControlType::MultilineTextInput: {
            context.setColour(kDialogFieldFill);
            context.fillRect(r);
            const std::string& text = view.field->getText();
            context.saveState();
            context.setClipRect(r);
            context.setColour(kDialogFieldInk);
            if (view.kind == ControlType::TextInput) {
                const QV_Rect line{r.x + 4.0f * k, r.y, r.w - 8.0f * k, r.h};
                context.drawText(text.c_str(), &line, 0, 1);
                if (focused) {
                    // The caret offset counts bytes, as substr() does, and the width of the text
                    // before it gives the caret's place. The font size must be the one the text
                    // was drawn with.
                    const float at = line.x + context.getTextWidth(text.substr(0, view.field->getCaret()));
                    context.fillRect({at, r.y + 4.0f * k, 1.0f * k, r.h - 8.0f * k});
                }
            } else {
                const QV_Rect block{r.x + 4.0f * k, r.y + 2.0f * k, r.w - 8.0f * k, r.h - 4.0f * k};
                context.drawTextBlock(text.c_str(), &block, 0, kFontSize * k * 1.25f);
            }
            // The field's clip is undone before the focus ring is drawn, as the ring lies outside
            // the field and would be cut away.
            context.restoreState();
            if (focused) focusRing(context, r, k);
            break;
        }
        case ControlType::ScrollableText: {
            context.setColour(kDialogInk);
            const QV_Rect block{r.x + 2.0f * k, r.y + 2.0f * k, r.w - 4.0f * k, r.h - 4.0f * k};
            context.saveState();
            context.setClipRect(r);
            // The title holds the whole text here; the clip keeps lines that do not fit from
            // running over neighbouring views.
            context.drawTextBlock(view.title.c_str(), &block, 0, kFontSize * k * 1.25f);
            context.restoreState();
            break;
        }
        default: break;
        }
    }
    // Pairs with the save at the start, so the box's clip does not reach whatever the caller draws
    // next.
    context.restoreState();
}

}  // namespace QV_Dialog::Impl
