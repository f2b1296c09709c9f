/*
 * Shows one graphic on a grey background and lets the user zoom, pan, step, sample and adjust it.
 * Input handlers change the view state or the graphic's own adjustment values and ask for a
 * redraw; draw then paints the graphic into an offscreen image and composites that over the
 * background. mouseMoved samples the same image, so it reads what the last draw left there.
 * Choosing a graphic, by key, port or menu, goes through selectGraphic, which also sends the
 * adjustments to the connected controls. Copied adjustments live outside the instances and can be
 * pasted in another view.
 */
#include "QV_View/EditTools/QV_CompositeView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/EditTools/QV_EditToolShared.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// The first field is the port index and follows the Port enum, with the six adjustments from
// kFirstAdjustmentPort on in the order of kAdjustments. The constructor passes the count 10 by
// hand, so a new port needs a change in each of these places.
const QV_PortDescriptor kCompositeListeners[] = {
    {0, "Prev Graphic", 0, nullptr}, {1, "Next Graphic", 0, nullptr}, {2, "Background", 0, nullptr},
    {3, "Value", 0, nullptr},        {4, "Exposure", 0, nullptr},     {5, "Offset", 0, nullptr},
    {6, "Gamma", 0, nullptr},        {7, "Hue", 0, nullptr},          {8, "Saturation", 0, nullptr},
    {9, "Brightness", 0, nullptr},
};
const QV_ViewControl::SlotName kCompositeColours[] = {"CompositeViewBackground", "Text", "Highlight"};
const QV_ViewControl::SlotName kCompositeGraphics[] = {"Alpha", "Shape"};

constexpr float kZoomTextBand = 16.0f;
constexpr float kZoomTextFont = 9.0f;
constexpr int kSampleSizes[] = {1, 3, 5, 7, 9};
// Sample sizes are encoded as this base plus the diameter, which keeps them apart from the small
// MenuEntry values. A size of 5 travels as entry 1005.
constexpr int kSampleSizeEntry = 1000;
enum MenuEntry { kSampleHex = 0, kCopy = 2, kPaste = 3, kReset = 4, kRemembered = 6 };

// The adjustments the last "Copy Adjustments" kept, shared by every view of the process.
struct CopiedAdjustments {
    float values[QV_CompositeView::kAdjustmentCount] = {};
    // Tells six copied zeros from nothing copied yet; paste and its menu entry depend on it.
    bool valid = false;
};
CopiedAdjustments& copied() {
    static CopiedAdjustments kept;
    return kept;
}

// A graphic's own adjustment values: the six floats its first style property points at.
float* ownAdjustments(QV_Graphic& graphic) {
    // Null when the graphic answers no property, and callers then leave the graphic alone. Writing
    // through the returned pointer changes the graphic's values directly, with no setter in
    // between, so the caller must push and redraw itself.
    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    if (graphic.getProperties(properties) < 1) return nullptr;
    return static_cast<float*>(properties[0].value);
}

}  // namespace

// The row index is also the index for getAdjustment, for the own values and, plus
// kFirstAdjustmentPort, for the port: Hue is row 3 and port 7. Reordering rows alone would send
// values to the wrong adjustment. The numbers are minimum, maximum, default and step.
const QV_CompositeView::AdjustmentRow QV_CompositeView::kAdjustments[kAdjustmentCount] = {
    {"Exposure", -12, 12, 0, 0.01f}, {"Offset", -50, 50, 0, 1},         {"Gamma", -2, 2, 0, 0.01f},
    {"Hue", 0, 360, 0, 1},           {"Saturation", -100, 100, 0, 1}, {"Brightness", -100, 100, 0, 1},
};

QV_ViewControl* QV_CompositeView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_CompositeView(host, bounds);
}

QV_CompositeView::QV_CompositeView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("CompositeView");
    initControl(0, 0, nullptr, 10, kCompositeListeners, 3, kCompositeColours, 2, kCompositeGraphics, true);
}

// Defaulted here, where QV_Context.h is included, because the unique_ptr member needs the complete
// type to delete the offscreen image.
QV_CompositeView::~QV_CompositeView() = default;

// --- Stepping and selecting.

std::vector<QV_Graphic*> QV_CompositeView::listedGraphics() const {
    // Collected afresh at each step, so graphics that were added or became inactive since the last
    // one are taken into account.
    std::vector<QV_Graphic*> listed;
    for (QV_Graphic* g = controlHost().drawingResources().getGraphicsRoot(); g; g = g->getNextInList())
        if (g->isActive()) listed.push_back(g);
    return listed;
}

QV_Graphic* QV_CompositeView::steppedGraphic(std::vector<QV_Graphic*> listed, const QV_Graphic* current, bool next) {
    if (listed.empty()) return nullptr;
    // The list comes by value, so sorting leaves the caller's copy alone. Stable sorting keeps
    // graphics of equal name in list order, and reversing the result for previous makes it the
    // exact mirror of next. With A, B, C, next from C wraps to A, and previous from A sees C, B, A
    // and wraps to C.
    std::stable_sort(listed.begin(), listed.end(), [](const QV_Graphic* a, const QV_Graphic* b) {
        return QV_EditToolShared::namesLessNoCase(a->getName(), b->getName());
    });
    if (!next) std::reverse(listed.begin(), listed.end());
    auto found = std::find(listed.begin(), listed.end(), current);
    if (found == listed.end() || found + 1 == listed.end()) return listed.front();
    return *(found + 1);
}

void QV_CompositeView::step(bool next) {
    QV_STD::printMessage(next ? "NEXT Graphic" : "PREVIOUS Graphic");
    // With no active graphic the result is null and the current selection stays as it is.
    if (QV_Graphic* graphic = steppedGraphic(listedGraphics(), graphic_, next)) selectGraphic(graphic);
}

// graphic_ must be set before pushAdjustments, which reads its values from it. Null is accepted:
// the controls go to their defaults and the label is emptied. Zoom and pan start over, but
// singlePath_ carries on to the new graphic.
void QV_CompositeView::selectGraphic(QV_Graphic* graphic) {
    graphic_ = graphic;
    pushAdjustments();
    setLabelText(graphic ? graphic->getName() : "");
    zoomStep_ = 0;
    pan_ = {};
    controlHost().drawingResources().setLastChosenGraphic(graphic);
    redraw();
}

void QV_CompositeView::pushAdjustments() {
    // A slider answers a value it is set to through its port; that echo of own plus inherited must not become
    // the graphic's own value.
    pushing_ = true;
    for (int i = 0; i < kAdjustmentCount; ++i) {
        QV_ListenerRecord* record = getListener(kFirstAdjustmentPort + i);
        // Ports without a connected control are skipped.
        if (!record || !record->source) continue;
        const AdjustmentRow& row = kAdjustments[i];
        // The range is set before the value so that the control already has this adjustment's
        // limits when the value arrives. A source that is no range target still gets the value.
        if (auto* ranged = dynamic_cast<QV_ValueRangeTarget*>(record->source))
            ranged->setValueRange(row.minimum, row.maximum, row.defaultValue, row.step);
        const float value = graphic_ ? graphic_->getAdjustment(i) : row.defaultValue;
        record->source->setParameterValue(record->sourcePortIndex(), &value);
    }
    pushing_ = false;
}

bool QV_CompositeView::hasCopiedAdjustments() { return copied().valid; }

void QV_CompositeView::copyAdjustments() {
    if (!graphic_) return;
    // Takes the values from getAdjustment, the same ones the sliders are sent, while paste writes
    // to the target's own values.
    for (int i = 0; i < kAdjustmentCount; ++i) copied().values[i] = graphic_->getAdjustment(i);
    copied().valid = true;
}

void QV_CompositeView::pasteAdjustments() {
    float* own = graphic_ ? ownAdjustments(*graphic_) : nullptr;
    if (!own || !copied().valid) return;
    // Overwrites the six own values in one go, then pushes them so that the sliders follow the
    // graphic.
    std::copy(copied().values, copied().values + kAdjustmentCount, own);
    pushAdjustments();
    redraw();
}

void QV_CompositeView::resetAdjustments() {
    float* own = graphic_ ? ownAdjustments(*graphic_) : nullptr;
    if (!own) return;
    // Zero is also the default of each row in kAdjustments.
    std::fill(own, own + kAdjustmentCount, 0.0f);
    pushAdjustments();
    redraw();
}

void QV_CompositeView::listenerValueChanged(int index, void* value, QV_ListenerRecord* record) {
    (void)record;
    // A null value counts as 0, which for the two stepping ports means no step.
    const float v = value ? *static_cast<const float*>(value) : 0.0f;
    QV_STD::printMessage("QV_CompositeView::listenerValueChanged %d %f", index, double(v));
    if (index < 0 || index >= kFirstAdjustmentPort + kAdjustmentCount) return;
    if (index == kPrevGraphic || index == kNextGraphic) {
        // Only a nonzero value steps, so a button that sends 1 and then 0 moves one graphic, not
        // two.
        if (v != 0.0f) step(index == kNextGraphic);
        return;
    }
    // Background and value belong to the view, so they are taken even while pushing_ is set. An
    // adjustment goes to the graphic's own values, port 7 to own[3]. During a push the method
    // returns before the redraw, which the callers of pushAdjustments do once at the end.
    if (index == kBackground) background_ = v;
    else if (index == kValue) value_ = v;
    else if (pushing_) return;
    else if (float* own = graphic_ ? ownAdjustments(*graphic_) : nullptr) own[index - kFirstAdjustmentPort] = v;
    redraw();
}

// --- Zoom, pan and keys.

float QV_CompositeView::zoomForStep(float step) {
    // Four steps double the zoom: step 0 gives 1, step 4 gives 2, step -4 gives 0.5, and the upper
    // limit 10 gives about 5.66.
    return std::pow(2.0f, std::clamp(step, kMinZoomStep, kMaxZoomStep) / 4.0f);
}

std::string QV_CompositeView::zoomText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", int(std::lround(getZoom() * 100.0f)));
    return text;
}

bool QV_CompositeView::mouseDown(vecT<float> point, uint32_t modifiers) {
    // A control click opens the menu and leaves lastPoint_ untouched; any other press records
    // where a drag starts.
    if (modifiers & QV_Keys::kControl) {
        openContextMenu(point);
        return false;
    }
    lastPoint_ = point;
    return true;
}

bool QV_CompositeView::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Adds only the movement since the last event, so lastPoint_ must move along or the pan would
    // run ahead of the pointer.
    pan_.x += point.x - lastPoint_.x;
    pan_.y += point.y - lastPoint_.y;
    lastPoint_ = point;
    redraw();
    return true;
}

void QV_CompositeView::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    zoomStep_ = 0;
    pan_ = {};
    // Goes back to drawing without a path override, which selecting a graphic does not do.
    singlePath_ = -1;
    redraw();
}

bool QV_CompositeView::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)phase;
    // Modifiers make the wheel finer, and with several held the finest wins. A dy of 1 with shift
    // moves 0.1 step, a zoom factor of about 1.017.
    const float scale = (modifiers & QV_Keys::kCommand)  ? 0.001f
                        : (modifiers & QV_Keys::kOption) ? 0.01f
                        : (modifiers & QV_Keys::kShift)  ? 0.1f
                                                         : 1.0f;
    // The stored step is clamped too, not just the zoom made from it; otherwise scrolling past a
    // limit would have to be undone before the zoom moved again.
    zoomStep_ = std::clamp(zoomStep_ + dy * scale, kMinZoomStep, kMaxZoomStep);
    redraw();
    return true;
}

bool QV_CompositeView::handleKeyEvent(int character, uint32_t modifiers) {
    (void)modifiers;
    if (character == QV_Keys::kLeft || character == QV_Keys::kRight) {
        step(character == QV_Keys::kRight);
        return true;
    }
    if (character != '+' && character != '-') return false;
    // -1 means no path override. Plus goes from there to path 0, and minus stops at -1.
    if (character == '+') ++singlePath_;
    else if (singlePath_ >= 0) --singlePath_;
    QV_STD::printMessage("DrawOnePath %d", int(singlePath_));
    redraw();
    return true;
}

void QV_CompositeView::boundsChanged() {
    // Only refits an image that exists; the first one is made by draw.
    if (offscreen_) QV_PaneOffscreen::fit(offscreen_, *this, bounds_);
}

// --- Sampling.

std::string QV_CompositeView::sampleHex(QV_Context& image, int centreX, int centreY, int diameter) {
    const uint8_t* pixels = image.getPixels();
    const int width = image.getPixelWidth();
    const int height = image.getPixelHeight();
    const int row = image.getPixelRowLength();
    // The radius is half the diameter, rounded down, so odd diameters are centred on the pixel.
    // Diameter 1 reads 1 pixel, 3 reads 5 and 5 reads 13, less those outside the image.
    const int r = diameter / 2;
    float sum[4] = {};
    int count = 0;
    for (int j = -r; j <= r; ++j) {
        for (int i = -r; i <= r; ++i) {
            if (i * i + j * j > r * r) continue;
            const int x = centreX + i, y = centreY + j;
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            // Counted before the check for missing pixel data, so an image without pixels gives a
            // zero sum and ends as empty text, not as a division by zero.
            ++count;
            if (!pixels) continue;
            // The row length is in pixels, not bytes, and may differ from the width: with a row of
            // 100, x 3 and y 2 start at byte 812.
            const uint8_t* p = pixels + (size_t(y) * size_t(row) + size_t(x)) * 4;
            QV_Colour colour;
            colour.setFromPremultipliedBytes(p);
            sum[0] += colour.getRed();
            sum[1] += colour.getGreen();
            sum[2] += colour.getBlue();
            sum[3] += colour.getAlpha();
        }
    }
    if (count == 0) return {};
    const float alpha = sum[3] / float(count);
    // For a partly transparent mean the colour sums are divided by the alpha sum, which weighs
    // them by coverage. Five pixels with alpha sum 2.5 and red sum 2.5 give alpha 0.5 and red 1.0.
    // At alpha 0 the pixel count is used, which avoids dividing by zero.
    const float divisor = alpha > 0.0f && alpha < 1.0f ? sum[3] : float(count);
    QV_Colour mean;
    mean.setRGBA(sum[0] / divisor, sum[1] / divisor, sum[2] / divisor, alpha);
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Eight hex digits in the order red, green, blue, alpha, plus the terminator. The clamp in
    // byte keeps each part to two digits.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(mean.getRed()), byte(mean.getGreen()),
                  byte(mean.getBlue()), byte(mean.getAlpha()));
    return std::strcmp(text, "00000000") == 0 ? std::string() : std::string(text);
}

void QV_CompositeView::mouseMoved(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Nothing can be sampled before the first draw has made the image.
    if (!offscreen_ || !graphic_) return;
    // The image has the GUI scale: the point is scaled so that the pixel under the pointer is read.
    const float scale = offscreen_->getScale();
    const int x = int((point.x - bounds_.x + 0.5f) * scale);
    const int y = int((point.y - bounds_.y + 0.5f) * scale);
    sampleText_ = sampleHex(*offscreen_, x, y, sampleSize_);
    redraw();
}

// --- Drawing.

void QV_CompositeView::ensureOffscreen() { QV_PaneOffscreen::fit(offscreen_, *this, bounds_); }

void QV_CompositeView::draw(QV_Context* context) {
    ensureOffscreen();
    // The background goes to the target context and not into the offscreen image, so samples hold
    // the graphic's own colour and alpha without the grey.
    context->setColour(background_, background_, background_, 1.0f);
    context->fillRect(bounds_);
    if (offscreen_) {
        offscreen_->clear();
        if (graphic_) {
            // The path index is kept in the graphic itself, so it is put back after painting;
            // otherwise the override would show wherever else the graphic is drawn.
            const int32_t savedPath = graphic_->getPathIndex();
            if (singlePath_ >= 0) graphic_->setPathIndex(singlePath_);
            const float zoom = getZoom();
            const float w = graphic_->getWidth() * zoom, h = graphic_->getHeight() * zoom;
            // Centres the zoomed graphic and then adds the pan: a graphic 100 wide at zoom 2 in
            // bounds 400 wide starts 100 from the left edge.
            const QV_Rect placed{bounds_.x + (bounds_.w - w) / 2 + pan_.x, bounds_.y + (bounds_.h - h) / 2 + pan_.y, w, h};
            graphic_->paint(offscreen_.get(), &placed, 0, 0, value_, 0.0f, 1.0f);
            if (singlePath_ >= 0) graphic_->setPathIndex(savedPath);
        }
        QV_PaneOffscreen::composite(offscreen_.get(), context, bounds_, 0);
    }
    if (!graphic_) return;
    // The text takes the inverse of the background: 0.2 gives 0.8.
    const float grey = 1.0f - background_;
    context->setColour(grey, grey, grey, 1.0f);
    context->setFontSize(kZoomTextFont);
    const QV_Rect band{bounds_.x, bounds_.y + bounds_.h - kZoomTextBand, bounds_.w, kZoomTextBand};
    context->drawText(zoomText().c_str(), &band, 0, 0);
    if (!sampleText_.empty()) {
        const QV_Rect higher{band.x, band.y - 20.0f, band.w, band.h};
        context->drawText(sampleText_.c_str(), &higher, 0, 0);
    }
}

// --- Context menu.

void QV_CompositeView::openContextMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    auto add = [this](int parent, int entry, const char* text, uint32_t flags, void* data) {
        // The entry goes in the high 16 bits and the menu type in the low 16, which
        // performMenuCommand takes apart again. Sample size 5 becomes (1005 << 16) | 5.
        controlHost().addMenuEntry(parent, (entry << 16) | kOwnMenuType, text, flags, data);
    };
    if (graphic_) {
        add(0, kSampleHex, "Sample Hex", 0, nullptr);
        const int sizes = controlHost().beginSubMenu(0, "Sample Size", nullptr, false);
        for (int n : kSampleSizes) {
            char text[16];
            std::snprintf(text, sizeof text, "%d Pixels", n);
            add(sizes, kSampleSizeEntry + n, text, uint32_t(QV_ControlHost::checkableFlags(n == sampleSize_)) | 0x100000, nullptr);
        }
        add(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
        QV_Graphic* remembered = controlHost().drawingResources().getLastChosenGraphic();
        // The remembered graphic is checked to be alive before its name is read, and travels as
        // the entry's data.
        if (remembered && remembered->isAlive()) {
            add(0, kRemembered, remembered->getName(), 0x100000, remembered);
            add(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
        }
        const bool adjusted = graphic_->hasAdjustments();
        add(0, kCopy, "Copy Adjustments", adjusted ? 0 : QV_IMenuBuilder::kDisabled, nullptr);
        add(0, kPaste, "Paste Adjustments", copied().valid ? 0 : QV_IMenuBuilder::kDisabled, nullptr);
        add(0, kReset, "Reset Adjustments", adjusted ? 0 : QV_IMenuBuilder::kDisabled, nullptr);
        add(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
    }
    // Added even with no graphic shown, so that a first one can be chosen from the menu.
    if (QV_IMenuBuilder* menus = controlHost().getMenuBuilder()) menus->addGraphicsItems(0, (1 << 16) | kGraphicMenuType);
    controlHost().showMenu(0);
}

bool QV_CompositeView::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    const int code = item ? item->id : 0;
    const int type = code & 0xFFFF;
    const int entry = code >> 16;
    if (kind == 0 && type == kGraphicMenuType) {
        // An entry of ours that was not chosen is still reported as handled, but nothing is done.
        if (!chosen) return true;
        auto* graphic = item ? static_cast<QV_Graphic*>(item->data) : nullptr;
        if (graphic) {
            QV_STD::printMessage("setting EditGraphic: %s", graphic->getName());
            selectGraphic(graphic);
        }
        return true;
    }
    if (kind == 0 && type == kOwnMenuType) {
        if (!chosen) return true;
        switch (entry) {
            case kSampleHex:
                if (!sampleText_.empty()) controlHost().copyText(sampleText_);
                break;
            case kCopy: copyAdjustments(); break;
            case kPaste: pasteAdjustments(); break;
            case kReset: resetAdjustments(); break;
            case kRemembered:
                if (item && item->data) selectGraphic(static_cast<QV_Graphic*>(item->data));
                break;
            default:
                // Takes the diameter back out of the entry: 1005 gives 5. Entries up to the base
                // are ignored.
                if (entry > kSampleSizeEntry) sampleSize_ = entry - kSampleSizeEntry;
                break;
        }
        return true;
    }
    if (kind == kEditMenuKind && type == kOwnMenuType) return true;
    // Commands of another kind or type, and a null item, whose code is 0, go to the base class.
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
