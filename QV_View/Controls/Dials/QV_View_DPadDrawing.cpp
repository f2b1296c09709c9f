// The direction pad's areas (centre, value graphic and the four arrows, from the graphics' sizes) and its drawing.
#include <cmath>
#include <sstream>

#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace QV_View_DPad {

namespace {
constexpr int kCentredText = 1;
}

// Lays out every area relative to the pad's own corner; draw() adds the bounds' origin later. An
// area whose graphic is missing gets no entry, and paintArea then skips it.
void Control::layoutAreas() {
    areas.clear();
    // The background's size replaces the bounds before W and H are read, because the other areas
    // are measured from them.
    if (QV_Graphic* background = getGraphic(kBackground)) {
        if (background->getWidth() != bounds_.w || background->getHeight() != bounds_.h)
            bounds_ = {bounds_.x, bounds_.y, background->getWidth(), background->getHeight()};
    }
    const float W = bounds_.w;
    const float H = bounds_.h;
    auto size = [this](int slot, float* w, float* h) {
        QV_Graphic* g = getGraphic(slot);
        if (!g) return false;
        *w = g->getWidth();
        *h = g->getHeight();
        return true;
    };
    float gw = 0.0f;
    float gh = 0.0f;
    if (size(kUpGraphic, &gw, &gh)) areas[kUp] = {W / 2 - gw / 2, 0, gw, gh};
    if (size(kDownGraphic, &gw, &gh)) areas[kDown] = {W / 2 - gw / 2, H - gh, gw, gh};
    if (size(kLeftGraphic, &gw, &gh)) areas[kLeft] = {0, H / 2 - gh / 2, gw, gh};
    if (size(kRightGraphic, &gw, &gh)) areas[kRight] = {W - gw, H / 2 - gh / 2, gw, gh};
    // The centre assumes the right and bottom arrows match the left and top ones. With a 100 by
    // 100 pad, a left arrow 20 wide and an up arrow 25 high, it becomes {20, 25, 60, 50}.
    if (areas.count(kLeft) && areas.count(kUp)) {
        const float side = areas[kLeft].w;
        const float top = areas[kUp].h;
        areas[kCentre] = {side, top, W - 2 * side, H - 2 * top};
    }
    if (size(kValue, &gw, &gh)) areas[kValueArea] = {W / 2 - gw / 2, H / 2 - gh / 2, gw, gh};
    else if (areas.count(kCentre)) areas[kValueArea] = areas[kCentre];
}

// The first word containing LP, HP or BP, in capitals, starts the second line, and all later words
// follow it. "Ladder LP 24" gives "Ladder" and "LP 24"; "LP 24" leaves the first line empty, and a
// text without such a word leaves the second empty.
std::pair<std::string, std::string> Control::splitLabel(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    std::string first;
    std::string second;
    bool split = false;
    while (words >> word) {
        if (!split && (word.find("LP") != std::string::npos || word.find("HP") != std::string::npos ||
                       word.find("BP") != std::string::npos))
            split = true;
        std::string& line = split ? second : first;
        if (!line.empty()) line += ' ';
        line += word;
    }
    return {first, second};
}

void Control::draw(QV_Context* context) {
    if (!context) return;
    if (areas.empty()) layoutAreas();
    // At the default value the whole pad stays unpainted, background included.
    if (invisibleDefault && std::floor(mode + 0.5f) == defaultValue) return;
    // Copied only after layoutAreas(), which may resize the bounds.
    const QV_Rect b = bounds_;
    auto paintArea = [&](int slot, int area, float value) {
        QV_Graphic* g = getGraphic(slot);
        auto found = areas.find(area);
        if (!g || found == areas.end()) return;
        const QV_Rect r{b.x + found->second.x, b.y + found->second.y, found->second.w, found->second.h};
        g->paintInRect(context, &r, value);
    };
    if (QV_Graphic* g = getGraphic(kBackground)) g->paintInRect(context, &b, 1.0f);
    // The value graphic gets the mode as a fraction of its range: mode 3 in 0 to 12 gives 0.25. An
    // empty range gives 0 instead of a division by zero.
    paintArea(kValue, kValueArea, maximum != minimum ? (mode - minimum) / (maximum - minimum) : 0.0f);
    auto centre = areas.find(kCentre);
    QV_Colour* textColour = getColour(kText);
    if (textColour && centre != areas.end()) {
        const float fontSize = getFontSize();
        context->setFont(getFont());
        context->setFontSize(fontSize);
        context->setColour(textColour);
        const QV_Rect c = centre->second;
        const auto [top, bottom] = splitLabel(modeName(int32_t(mode)));
        // A larger textVMargin moves the two lines towards each other, while getFontVOffset()
        // shifts both the same way.
        const QV_Rect upper{b.x + c.x, b.y + c.y - fontSize / 2 + textVMargin + getFontVOffset(), c.w, 2 * fontSize};
        const QV_Rect lower{b.x + c.x, b.y + c.y + c.h - fontSize - textVMargin + getFontVOffset(), c.w,
                            2 * fontSize};
        if (!top.empty()) context->drawText(top.c_str(), &upper, kCentredText, kCentredText);
        if (!bottom.empty()) context->drawText(bottom.c_str(), &lower, kCentredText, kCentredText);
    }
    const int arrows[][2] = {{kUpGraphic, kUp}, {kDownGraphic, kDown}, {kLeftGraphic, kLeft}, {kRightGraphic, kRight}};
    for (const auto& arrow : arrows) paintArea(arrow[0], arrow[1], pressedArea == arrow[1] ? 1.0f : 0.0f);
}

}  // namespace QV_View_DPad
