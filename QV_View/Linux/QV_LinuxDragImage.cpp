/*
 * Builds and draws the picture of a dragged item. forItem collects the icon and label, measures
 * the text and lays out the boxes; draw then paints from these stored values alone, without the
 * item or its clipboard.
 */
#include "QV_View/Linux/QV_LinuxDragImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace {

// Added once to the text's width, as room for both sides together.
constexpr float kLabelPadding = 4.0f;
constexpr float kCornerRadius = 4.0f;

// A promised file without a drop name falls through to the last line, like an item without a path.
// With an icon that gives an empty label, and so no label box.
std::string defaultLabel(const QV_Clipboard::Item& item, bool hasIcon) {
    const auto& entries = item.getEntries();
    if (!entries.empty() && entries.front().kind == QV_Clipboard::kEntryPath) {
        if (entries.front().promised) {
            if (std::optional<std::string> name = item.getDropName()) return *name;
        } else if (const auto* path = std::get_if<boost::filesystem::path>(&entries.front().payload)) {
            return path->filename().string();
        }
    }
    return hasIcon ? std::string() : std::string("Item");
}

// A rectangle with round corners as one polygon, corners of a quarter circle each.
std::vector<vec2> roundedRect(const QV_Rect& box, float radius) {
    // The radius may not exceed half a side, or neighbouring corners would overlap: a box 6 high
    // gets a radius of 3.
    radius = std::min({radius, box.w * 0.5f, box.h * 0.5f});
    const vec2 centres[4] = {{box.x + box.w - radius, box.y + radius},
                             {box.x + box.w - radius, box.y + box.h - radius},
                             {box.x + radius, box.y + box.h - radius},
                             {box.x + radius, box.y + radius}};
    // Nine points per corner, both ends included, make 36 in all.
    constexpr int kSteps = 8;
    constexpr float kPi = 3.14159265358979f;
    std::vector<vec2> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= kSteps; ++step) {
            // Corner 0 runs from -90 to 0 degrees, from the top edge to the right edge as y grows
            // downwards. Each later corner starts 90 degrees on, matching the order of the
            // centres.
            const float angle = (float(corner) - 1.0f + float(step) / float(kSteps)) * kPi * 0.5f;
            points.push_back({centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle)});
        }
    return points;
}

}  // namespace

QV_LinuxDragImage QV_LinuxDragImage::forItem(QV_Clipboard::Clipboard& clipboard, QV_Clipboard::Item& item,
                                             vecT<float> pointer, QV_Context& measure) {
    QV_LinuxDragImage image;
    QV_Clipboard::DragImage description;
    if (QV_Clipboard::Initiator* initiator = clipboard.getInitiator()) description = initiator->getDragImage(item);
    image.icon = description.icon;
    // Zero without an icon, so that the label then starts at the left edge.
    image.iconSize = image.icon ? description.iconSize : vecT<float>{0.0f, 0.0f};
    image.fontSize = description.fontSize;
    image.label = !description.label.empty() ? description.label : defaultLabel(item, image.icon != nullptr);
    float textHeight = 0.0f;
    if (!image.label.empty()) {
        // The size must be set before the text is measured, and the context keeps it afterwards.
        measure.setFontSize(image.fontSize);
        const float textWidth = std::ceil(measure.getTextWidth(image.label));
        textHeight = std::ceil(image.fontSize * 1.25f);
        // With an icon 32 by 32, font size 12 and a text 40.2 wide, the label box starts at 32 and
        // is 41 + 4 = 45 wide and 15 high; the frame becomes 77 by 32.
        image.labelBox = {image.iconSize.x, 0.0f, textWidth + kLabelPadding, textHeight};
    }
    const vecT<float> origin = item.getPathItemPosition().value_or(pointer);
    image.frame = {origin.x, origin.y, image.iconSize.x + image.labelBox.w, std::max(image.iconSize.y, textHeight)};
    return image;
}

// The frame's position is not applied here: the caller moves the context's origin to it.
void QV_LinuxDragImage::draw(QV_Context& context) const {
    if (icon) {
        const QV_Rect iconBox{0.0f, 0.0f, iconSize.x, iconSize.y};
        icon->paintInRect(&context, &iconBox, 0.0f);
    }
    if (label.empty()) return;
    context.saveState();
    context.setColour(0.5f, 0.5f, 0.5f, 0.8f);
    std::vector<vec2> box = roundedRect(labelBox, kCornerRadius);
    context.fillPath(box);
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.setFontSize(fontSize);
    // The text starts 2 inside the box and ends at its right edge, so 41 of text gets 43 of room
    // in a box 45 wide.
    const QV_Rect textBox{labelBox.x + 2.0f, labelBox.y, labelBox.w - 2.0f, labelBox.h};
    context.drawText(label.c_str(), &textBox, 0, 1);
    context.restoreState();
}
