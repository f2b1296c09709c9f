/*
 * Paints the state that the display's messages and timer left in its fields. After background and
 * border, draw chooses one content in a fixed order: a running progress, then hover texts, then
 * the preset name or title, and an info record while infoTicks is above 0. The helpers share the
 * context's font size, so code that changes it for a large or small text sets it back to fontSize_
 * before the next text is drawn.
 */
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"

namespace {
enum InfoSlot { kInfoBackground = 0, kInfoBorder = 1, kInfoText = 2, kInfoProgressBar = 3, kInfoProgressText = 4 };

// A plain copy of a colour whose parts can be scaled, as draw does for the dimmed bar and the
// faint version word, without touching the shared colour object. The defaults are opaque black,
// which also serves for a missing colour.
struct InfoRgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

InfoRgba infoRgbaOf(const QV_Colour* colour) {
    return colour ? InfoRgba{colour->getRed(), colour->getGreen(), colour->getBlue(), colour->getAlpha()} : InfoRgba{};
}

void useInfoColour(QV_Context* context, const InfoRgba& c) { context->setColour(c.r, c.g, c.b, c.a); }

// These names count as no preset loaded, and draw shows the title instead. The comparison is
// exact, so "Initialize" would be drawn as a preset name.
bool isIdlePresetName(const std::string& name) {
    return name.empty() || name == "..." || name == "initialize" || name == "-- INIT --";
}
}  // namespace

// saveState and restoreState enclose everything, so the clipping, font and colours set here don't
// reach what is painted next.
void QV_View_InfoDisplay::draw(QV_Context* context) {
    const float x = bounds_.x;
    const float y = bounds_.y;
    const float w = bounds_.w;
    const float h = bounds_.h;
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kInfoBackground)) {
        context->setColour(fill);
        context->fillRect(bounds_);
    }
    context->setFont(font_);
    context->setFontSize(fontSize_);
    if (QV_Colour* border = getColour(kInfoBorder)) {
        context->setColour(border);
        // The half-unit inset keeps a line of width 1 inside the bounds: centred on x + 0.5, it
        // covers x to x + 1 and isn't cut in half by the clip.
        context->strokeRect({x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f}, 1.0f);
    }
    const InfoRgba text = infoRgbaOf(getColour(kInfoText));
    const QV_Rect textRect{x + 2.0f, y + 1.0f, w - 4.0f, h};
    const QV_Rect line1{x, y + h * topOffset, w, h};
    const QV_Rect line2{x, y + h * bottomOffset, w, h};
    if (progress) {
        useInfoColour(context, text);
        // The step count appears only for operations of two or more steps, as in "2/5:Copying".
        if (progressSteps >= 2) {
            const std::string steps = fmt::format("{}/{}:{}", progressStep, progressSteps, progressText);
            context->drawText(steps.c_str(), &line1, 0, 0);
        } else if (!progressText.empty()) {
            context->drawText(progressText.c_str(), &line1, 0, 0);
        }
        const QV_Colour* barColour = getColour(kInfoProgressBar);
        // Without a bar colour of its own the bar takes the text colour at half brightness, so
        // that the percentage over it stays distinguishable.
        useInfoColour(context, barColour ? infoRgbaOf(barColour) : InfoRgba{text.r * 0.5f, text.g * 0.5f, text.b * 0.5f, text.a});
        const QV_Rect bar{x, y + h * bottomOffset, w, fontSize_ + 3.0f};
        context->strokeRect(bar, 1.0f);
        // progressPercent runs to 100, hence the division: 25 percent of a 200 wide bar fills 50.
        context->fillRect({bar.x, bar.y, bar.w * progressPercent / 100.0f, bar.h});
        const QV_Colour* percentColour = getColour(kInfoProgressText);
        useInfoColour(context, percentColour ? infoRgbaOf(percentColour) : text);
        // Padded to three places, so the text keeps its length from "  7%" to "100%".
        const std::string percent = fmt::format("{:3.0f}%", progressPercent);
        context->drawText(percent.c_str(), &line2, 1, 0);
    } else if (!hoverTitle.empty()) {
        useInfoColour(context, text);
        if (!hoverSubtitle.empty()) {
            const QV_Rect upper{x, y, w, h * 0.5f};
            const QV_Rect lower{x, y + h * 0.5f, w, h * 0.5f};
            context->setFontSize(fontSize_ * 0.8f);
            context->drawText(hoverSubtitle.c_str(), &lower, 1, 1);
            context->setFontSize(fontSize_);
            context->drawText(hoverTitle.c_str(), &upper, 1, 1);
        } else {
            context->drawText(hoverTitle.c_str(), &bounds_, 1, 1);
        }
    } else if (infoTicks <= 0) {
        // The faint version word appears only while the engine runs a version below the highest.
        // The size check protects the lookup when the value changed before the names were built.
        if (versionMax > 0 && versionValue < versionMax && versionValue >= 0 &&
            size_t(versionValue) < versionModeNames.size()) {
            const std::string& mode = versionModeNames[size_t(versionValue)];
            // Keeps the part before the first space, so "B mode" gives "B". Without a space find
            // returns npos and the whole name is used.
            const std::string word = mode.substr(0, mode.find(' '));
            useInfoColour(context, {text.r, text.g, text.b, text.a * 0.1f});
            context->setFontSize(fontSize_ * bigFontScale);
            context->drawText(word.c_str(), &textRect, 2, 0);
            context->setFontSize(fontSize_);
        }
        useInfoColour(context, text);
        // The product's title stands where a preset's name will stand, in the same size and place: the field
        // keeps its look when the first preset is loaded or saved.
        if (isIdlePresetName(presetName)) drawCentredName(context, title, fittingNameScale(context, title));
        else drawPresetName(context);
    } else {
        useInfoColour(context, text);
        drawInfoRecord(context);
    }
    if (middleGuide) {
        useInfoColour(context, text);
        context->drawLine({x, y + h * 0.5f}, {x + w, y + h * 0.5f}, 1.0f);
    }
    context->restoreState();
}

// Tries the big scale, then the one halfway to normal, and settles for 1 without measuring it.
// With bigFontScale 2.4 the middle is 1.7: a name 100 wide at normal size in a display 200 wide
// has a limit of 190, so 240 is too wide and 170 fits.
float QV_View_InfoDisplay::fittingNameScale(QV_Context* context, const std::string& name) {
    const float limit = 0.95f * bounds_.w;
    auto widthAt = [&](float scale) {
        context->setFontSize(fontSize_ * scale);
        return context->measureText(name.c_str());
    };
    const float smaller = (bigFontScale - 1.0f) * 0.5f + 1.0f;
    const float scale = widthAt(bigFontScale) <= limit ? bigFontScale : widthAt(smaller) > limit ? 1.0f : smaller;
    context->setFontSize(fontSize_);
    return scale;
}

void QV_View_InfoDisplay::drawCentredName(QV_Context* context, const std::string& name, float scale) {
    context->setFontSize(fontSize_ * scale);
    // The vertical font correction grows with the scale, otherwise large names would sit at a
    // different height than small ones.
    const QV_Rect rect{bounds_.x, bounds_.y + fontVOffset_ * scale, bounds_.w, bounds_.h};
    context->drawText(name.c_str(), &rect, 1, 1);
    context->setFontSize(fontSize_);
}

// Measures only after a name change and reuses nameScale for later draws. Code that assigns
// presetName must therefore raise presetNameChanged, or the new name is drawn at the old one's
// scale.
void QV_View_InfoDisplay::drawPresetName(QV_Context* context) {
    if (presetNameChanged) {
        presetNameChanged = false;
        nameScale = fittingNameScale(context, presetName);
    }
    drawCentredName(context, presetName, nameScale);
}

// Lays out label, source name and value according to which of them the record has. A missing
// record draws nothing and leaves the background visible.
void QV_View_InfoDisplay::drawInfoRecord(QV_Context* context) {
    const QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(shownRecord);
    if (!record) return;
    const float x = bounds_.x;
    const float y = bounds_.y;
    const float w = bounds_.w;
    const float h = bounds_.h;
    const QV_Rect line1{x, y + h * topOffset, w, h};
    QV_Rect line2{x, y + h * bottomOffset, w, h};
    if (record->source) {
        // Record 0 names the parameter's module in words ("Oscillator", not the engine's "Oscillator 1"; an effect
        // slot known by its short name alone is "Effect Slot 1": two slots' equal captions need their slot); record
        // 1 the control being edited.
        const std::string name =
            shownRecord == 0 ? QV_moduleNameInWords(*this, *static_cast<const QV_ModuleInfo*>(record->source))
                             : std::string(static_cast<const QV_ViewControl*>(record->source)->getName());
        context->drawText(name.c_str(), &line1, 0, 0);
    } else {
        // With no source name on the first line, the label line moves down by the top offset, 2
        // units at height 40 and offset 0.05.
        line2.y += h * topOffset;
    }
    // A label that stands alone gets the whole display instead of the lower line.
    if (!record->source && !record->hasValueText()) {
        context->drawText(record->label, &bounds_, 1, 1);
    } else {
        context->drawText(record->label, &line2, 0, 0);
    }
    if (!record->hasExtraText()) {
        context->setFontSize(fontSize_ * bigFontScale);
        QV_Rect valueRect{x, y + fontVOffset_ * bigFontScale, w, h};
        // The factor leaves about 5 percent spare: in a width of 100, a value measuring 95 stays
        // large, while 96 gives 100.8 and falls back to the normal size.
        if (context->measureText(record->valueText) * 1.05f > w) {
            context->setFontSize(fontSize_);
            valueRect = {x, y + fontVOffset_, w, h};
        }
        context->drawText(record->valueText, &valueRect, 2, 1);
        context->setFontSize(fontSize_);
    } else {
        // With an extra text the value stays at normal size, because the extra text needs the
        // second line, which it shares with the label.
        context->drawText(record->valueText, &bounds_, 2, 0);
        context->drawText(record->extraText, &line2, 2, 0);
    }
}
