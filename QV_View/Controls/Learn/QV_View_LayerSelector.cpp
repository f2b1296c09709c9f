/*
 * Draws one button per layer or parameter value and keeps the buttons, the attached panes and the
 * parameter in step. With a pane attached, the first one gives the number of layers, their names
 * and the selection; without one, the parameter does. Clicks and wheel steps reach the panes
 * through selectInPanes, which also sends the value, while arriving values reach them through
 * setParameterValue. layoutButtons has to run before buttonAt, because hit-testing reads the
 * rectangles it leaves behind.
 */
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kLayerSelectorStyles[] = {0};
const QV_PortDescriptor kLayerSelectorPorts[] = {{0, "integer", 1, kLayerSelectorStyles}};
const QV_ViewControl::SlotName kLayerSelectorColours[] = {"Background", "Border", "Text", "BackgroundHilite",
                                                          "TextHilite"};
const QV_ViewControl::SlotName kLayerSelectorGraphics[] = {"SelectorBackground", "SelectorForeGround"};
// The values index kLayerSelectorColours, so both must keep the same order.
enum LayerSelectorColour { kSelBackground, kSelBorder, kSelText, kSelBackgroundHilite, kSelTextHilite };

// These go into the upper 16 bits of a menu item's id, with kToggleCommand in the lower 16;
// performMenuCommand takes them apart again.
enum ToggleItem { kSkipItem = 1, kVerticalItem = 2, kScrollingItem = 3, kCustomiseItem = 4 };

// Only the two spellings below count as yes; "Yes", "1" and null are all no.
bool isYesOption(const char* value) {
    return value && (std::strcmp(value, "yes") == 0 || std::strcmp(value, "YES") == 0);
}

// Keeps at most 31 characters and turns null into an empty text, for custom and value texts alike.
std::string cut31(const char* text) { return std::string(text ? text : "").substr(0, 31); }
}  // namespace

QV_ViewControl* QV_View_LayerSelector::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_LayerSelector(host, bounds);
}

QV_View_LayerSelector::QV_View_LayerSelector(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    setNumberedName("LayerSelector");
    initControl(0, 1, kLayerSelectorPorts, 0, nullptr, 5, kLayerSelectorColours, 2, kLayerSelectorGraphics, false);
}

QV_View_LayerSelector::~QV_View_LayerSelector() = default;

void QV_View_LayerSelector::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kDeleted) {
        // A client pane going away must not be used again.
        for (QV_ViewControl*& pane : panes)
            if (pane && sender == static_cast<QV_Object*>(pane)) pane = nullptr;
    } else if (type == QV_ControlMessage::kViewInitialized) {
        // A missing count is read as 0. The stored default is applied at a count of 0 only, unless
        // alwaysSyncToPrefs asks for it at each of these messages.
        const int openings = data ? *static_cast<const int32_t*>(data) : 0;
        if (panes[0] && !boundWithoutDefaultView() && (openings == 0 || alwaysSyncToPrefs))
            if (const char* stored = controlHost().preferences().getPreferenceValue(getName(), QV_PreferenceKeys::kLayerSelectorDefault, 0))
                selectLayerByName(stored);
    } else if (type == QV_ControlMessage::kTextInputEnded) {
        // The buffer's address tells this control's own text input from that of others. An
        // argument other than 0 leaves the old text. The index is checked again because a layout
        // during the input may have shortened customTexts.
        if (data == editedText) {
            if (argument == 0 && editedIndex >= 0 && size_t(editedIndex) < customTexts.size())
                customTexts[size_t(editedIndex)] = cut31(editedText);
            editedIndex = -1;
        }
        // Only the first pane matters here, as the highlighted button is taken from it.
        redraw();
    } else if (type == QV_ControlMessage::kLayerChanged && panes[0] && sender == static_cast<QV_Object*>(panes[0])) {
        redraw();
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

// With a null array only the count is returned, so a caller can learn the size first. The base
// class fills the front and the four entries here follow it.
int QV_View_LayerSelector::getAttributeNames(QV_View_Property* out) {
    const int count = QV_FontControl::getAttributeNames(out);
    if (!out) return count + 4;
    out[count] = QV_View_Property::yesNo("throughMidiLearn", &throughMidiLearn, false);
    out[count + 1] = QV_View_Property::yesNo("alwaysSyncToPrefs", &alwaysSyncToPrefs, false);
    out[count + 2] = QV_View_Property::yesNo("GroupUp", &groupUp, false);
    out[count + 3] = QV_View_Property::yesNo("CustomSpacing", &customSpacing, false);
    for (int i = count; i < count + 4; ++i) {
        out[i].max = 1;
        out[i].step = 1;
    }
    return count + 4;
}

bool QV_View_LayerSelector::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        valueTexts.clear();
        if (param->style == 0) {
            firstValue = param->minValue;
            lastValue = param->maxValue;
            parameterDefault = param->defaultValue;
            // A minimum and default of -1 mark a parameter whose -1 means the stored default
            // layer. Layers then count from 0: a range of -1 to 3 gives firstValue 0 and texts for
            // 0 to 3.
            if (param->minValue == -1.0f && param->defaultValue == -1.0f) {
                firstValue = 0.0f;
                defaultViewParameter = true;
            }
        }
        if (QV_View_Interface* engine = controlHost().getViewInterface())
            for (int v = int(firstValue); float(v) <= lastValue; ++v)
                valueTexts.push_back(
                    cut31(engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromFloat(float(v)), 0)
                              .getValue()
                              .c_str()));
    }
    return QV_FontControl::connectParameterPort(port, param);
}

// Rounds to the nearest layer: value 3 with firstValue 1 is layer 2. floor, unlike a cast, keeps
// values below the range negative: 0.4 with firstValue 1 gives -1, which setParameterValue
// rejects, where a cast would give layer 0.
int QV_View_LayerSelector::valueLayer() const { return int(std::floor(currentValue - firstValue + 0.5f)); }

void QV_View_LayerSelector::setParameterValue(int port, const void* value) {
    currentValue = value ? *static_cast<const float*>(value) : 0.0f;
    QV_FontControl::setParameterValue(port, value);
    // Here -1 is replaced by the layer stored under this control's name. If no name is stored or
    // no layer carries it, the code goes on with layer -1, which the range check below turns away.
    if (getParamInfo(0) && defaultViewParameter && currentValue == -1.0f) {
        if (const char* stored = controlHost().preferences().getPreferenceValue(getName(), QV_PreferenceKeys::kLayerSelectorDefault, 0)) {
            const std::string text = stored;  // the preference may change while the layer is selected
            QV_STD::printMessage("QV_View_LayerSelector %s set to %s", getName(), text.c_str());
            if (selectLayerByName(text.c_str()) && panes[0]) return;
        }
    }
    if (!panes[0]) return;
    const int layer = valueLayer();
    const int n = panes[0]->getNumLayers();
    // The first pane decides for all of them: if it already shows the layer, the others are not
    // touched either.
    if (layer != panes[0]->getCurrentLayer() && layer >= 0 && layer < n) {
        QV_STD::printMessage("%s sets pane to layer %d", getName(), layer);
        for (QV_ViewControl* pane : panes)
            if (pane) pane->showLayer(layer);
    }
}

// Finds the first layer with exactly this name and sends its value: with firstValue 1 the third
// layer sends 3. It shows no layer itself but leaves that to setParameterValue. False means there
// is no pane, no name or no match, and nothing was sent.
bool QV_View_LayerSelector::selectLayerByName(const char* name) {
    if (!panes[0] || !name) return false;
    const int n = panes[0]->getNumLayers();
    for (int i = 0; i < n; ++i) {
        const char* layerName = panes[0]->getLayerName(i);
        if (!layerName || std::strcmp(layerName, name) != 0) continue;
        float value = float(i) + (defaultViewParameter ? 0.0f : firstValue);
        currentValue = value;
        QV_STD::printMessage("%s set by name to %s", getName(), name);
        ParameterValueSet(0, &value);
        return true;
    }
    return false;
}

// A slot from 1 up is written directly once a first pane exists. Any other slot number takes the
// menu's way: null detaches all panes, a pane already attached is detached, and a new one takes
// the first free slot. With all slots taken the new pane is ignored.
void QV_View_LayerSelector::attachPane(QV_ViewControl* pane, int slot) {
    if (slot >= 1 && slot < kMaxPanes && panes[0]) {
        panes[slot] = pane;
        return;
    }
    if (!pane) {
        std::fill(std::begin(panes), std::end(panes), nullptr);
        redraw();
        return;
    }
    for (QV_ViewControl*& attached : panes)
        if (attached == pane) {
            attached = nullptr;
            redraw();
            return;
        }
    auto empty = std::find(std::begin(panes), std::end(panes), nullptr);
    if (empty == std::end(panes)) {
        redraw();
        return;
    }
    *empty = pane;
    // A newly attached pane is brought to the layer of the current value at once, as no new value
    // need arrive to do it.
    if (panes[0] && getParamInfo(0)) {
        const int layer = int(currentValue - firstValue + 0.5f);
        if (layer != pane->getCurrentLayer() && layer >= 0 && layer < panes[0]->getNumLayers()) pane->showLayer(layer);
    }
}

int QV_View_LayerSelector::getLayerCount() {
    if (panes[0]) return panes[0]->getNumLayers();
    if (QV_ParameterInfo* parameter = getParamInfo(0)) return int(parameter->maxValue - parameter->minValue + 1.0f);
    return 1;
}

// With skipSelected four layers have three buttons, but a single layer keeps its button so that
// the control is not empty.
int QV_View_LayerSelector::getButtonCount() {
    const int n = getLayerCount();
    return skipSelected && n > 1 ? n - 1 : n;
}

// The inset of 1.5 on each side leaves room for the border: a width of 100 leaves 97 for the
// buttons.
QV_Rect QV_View_LayerSelector::innerRect() const {
    return {bounds_.x + 1.5f, bounds_.y + 1.5f, bounds_.w - 3.0f, bounds_.h - 3.0f};
}

// Divides the inner area equally: a width of 120 with four buttons gives 30 each. It also sets the
// text offsets back to 0, so they last only as long as custom spacing does. A count of 0 or less
// leaves the old rectangles alone.
void QV_View_LayerSelector::evenLayout(int buttons, const QV_Rect& inner) {
    if (buttons <= 0) return;
    if (int(buttonRects.size()) > buttons) buttonRects.clear();
    buttonRects.resize(size_t(buttons));
    const float m = float(buttons);
    for (int i = 0; i < buttons; ++i)
        buttonRects[size_t(i)] = vertical ? QV_Rect{inner.x, inner.y + float(i) * inner.h / m, inner.w, inner.h / m}
                                          : QV_Rect{inner.x + float(i) * inner.w / m, inner.y, inner.w / m, inner.h};
    std::fill(textOffsets.begin(), textOffsets.end(), 0.0f);
}

// Fits the lists to the present number of layers and rebuilds the button rectangles. Custom texts
// beyond that number are lost, and a shrinking list of offsets is cleared as a whole. Custom
// spacing works across the width only, so vertical switches it off.
void QV_View_LayerSelector::layoutButtons() {
    const int n = std::max(getLayerCount(), 0);
    customTexts.resize(size_t(n));
    if (int(textOffsets.size()) > n) textOffsets.clear();
    textOffsets.resize(size_t(n), 0.0f);
    const QV_Rect inner = innerRect();
    if (vertical) customSpacing = false;
    const int m = getButtonCount();
    if (!customSpacing) {
        evenLayout(m, inner);
        return;
    }
    if (int(buttonRects.size()) != n) evenLayout(m, inner);
    if (n < 2 || int(buttonRects.size()) < 2) return;
    // The widths are what custom spacing keeps. The left edges are rebuilt from them, so a changed
    // width moves the buttons to its right.
    float x = inner.x;
    for (QV_Rect& rect : buttonRects) {
        rect.x = x;
        x += rect.w;
    }
    // The rectangles outlive a move or resize of the control, so their top and height are brought
    // back to the inner area.
    const float dy = inner.y - buttonRects[0].y;
    const bool resetHeight = buttonRects[0].h != inner.h;
    for (QV_Rect& rect : buttonRects) {
        rect.y += dy;
        if (resetHeight) rect.h = inner.h;
    }
    const QV_Rect& last = buttonRects.back();
    const float right = last.x + last.w;
    // A zero total width cannot be scaled: the even cells take over.
    if (right - inner.x <= 0.0f) {
        evenLayout(m, inner);
        return;
    }
    // The widths are scaled together to fill the inner width: 30, 30 and 60 in a width of 240
    // become 60, 60 and 120. The tolerance keeps rounding errors from causing a new scaling at
    // each layout.
    if (std::fabs(right - (inner.x + inner.w)) > 0.001f) {
        const float scale = inner.w / (right - inner.x);
        for (QV_Rect& rect : buttonRects) {
            rect.x = inner.x + (rect.x - inner.x) * scale;
            rect.w *= scale;
        }
    }
    // Left edges are set to a whole number plus 0.5, so 33.8 becomes 33.5. The widths are then
    // taken from neighbouring edges, which leaves no gap or overlap; the last button keeps its
    // width.
    for (QV_Rect& rect : buttonRects) rect.x = std::floor(rect.x) + 0.5f;
    for (size_t i = 0; i + 1 < buttonRects.size(); ++i) buttonRects[i].w = buttonRects[i + 1].x - buttonRects[i].x;
}

// Edges are inclusive, so a point on a shared edge belongs to the button with the lower index. A
// point outside them all gives -1.
int QV_View_LayerSelector::buttonAt(vecT<float> point) const {
    for (size_t i = 0; i < buttonRects.size(); ++i) {
        const QV_Rect& r = buttonRects[i];
        if (point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h) return int(i);
    }
    return -1;
}

// The layer is stored by name, which selectLayerByName looks up later, so the default does not
// depend on the layer's position. An unnamed layer is not stored.
void QV_View_LayerSelector::storeDefaultView() {
    if (!panes[0]) return;
    const char* name = panes[0]->getLayerName(panes[0]->getCurrentLayer());
    if (name) controlHost().preferences().setPreferenceValue(getName(), QV_PreferenceKeys::kLayerSelectorDefault, name, 0, 1, true);
}

// Each pane shows the layer before the value is sent. If that value then arrives in
// setParameterValue, the first pane is already there and nothing is shown twice.
void QV_View_LayerSelector::selectInPanes(int layer) {
    for (QV_ViewControl* pane : panes) {
        if (!pane) continue;
        pane->showLayer(layer);
        // Through the first value, as incoming values are read (the same for minimum 0 and the default view).
        float value = float(layer) + firstValue;
        if (getParamInfo(0)) ParameterValueSet(0, &value);
    }
}

bool QV_View_LayerSelector::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (panes[0]) {
        // The default-view menu is left out under alwaysSyncToPrefs, where a click stores the
        // default anyway. Control-click then acts as a plain click.
        if ((modifiers & QV_Keys::kControl) != 0 && !boundWithoutDefaultView() && !alwaysSyncToPrefs) {
            QV_Menu::Menu menu;
            menu.addAction("Set as Default View", [this] { storeDefaultView(); });
            controlHost().openMenu(&point, 0, &menu);
            return false;
        }
        layoutButtons();
        const int n = panes[0]->getNumLayers();
        const int c = panes[0]->getCurrentLayer();
        if (n == c) return false;
        int index = buttonAt(point);
        // The buttons leave out the selected layer, so indices from it on are one too low: with
        // layer 1 selected, buttons 0, 1 and 2 stand for layers 0, 2 and 3.
        if (skipSelected && index >= c) ++index;
        if (index < 0 || index >= n) return false;
        selectInPanes(index);
        if (alwaysSyncToPrefs) storeDefaultView();
        return false;
    }
    if (QV_ParameterInfo* parameter = getParamInfo(0)) {
        (void)parameter;
        layoutButtons();
        float value = std::floor(float(buttonAt(point)) + firstValue + 0.5f);
        // std::clamp needs its lower limit not to exceed the upper, which std::max ensures. A
        // click that hits no button has index -1 and ends up at firstValue.
        value = std::clamp(value, firstValue, std::max(firstValue, lastValue));
        ParameterValueSet(0, &value);
    }
    return false;
}

// Shift moves the text of the button under the mouse; otherwise width is exchanged with its right
// neighbour. False ends the wheel event in mouseWheel, while true lets it go on to switch layers,
// as for the last button, which has no neighbour to take from.
bool QV_View_LayerSelector::editCustomSpacing(float* delta, uint32_t modifiers) {
    layoutButtons();
    const int i = buttonAt(controlHost().getMousePosition());
    if (i < 0) return false;
    if ((modifiers & QV_Keys::kShift) != 0) {
        if (size_t(i) < textOffsets.size()) textOffsets[size_t(i)] += *delta;
        redraw();
        return false;
    }
    if (size_t(i) + 1 >= buttonRects.size()) return true;
    QV_Rect& button = buttonRects[size_t(i)];
    QV_Rect& next = buttonRects[size_t(i) + 1];
    const float a = button.w;
    const float b = next.w;
    float d = std::trunc(*delta);
    // What one button gains the other loses, so the total stays and layoutButtons has no reason to
    // scale. With widths 40 and 30, a minimum of 20 and a delta of 15, only 10 can move, giving 50
    // and 20.
    if (b - d < minimumButtonWidth) d = std::trunc(b - minimumButtonWidth);
    if (a + d < minimumButtonWidth) d = -std::trunc(a - minimumButtonWidth);
    if (d == 0.0f) return false;
    button.w = a + d;
    next.w = b - d;
    next.x = button.x + button.w;
    *delta = d;
    layoutButtons();
    redraw();
    return true;
}

// Vertical movement takes precedence over horizontal. Layers change only with scrolling on and a
// pane attached, and they wrap: with four layers, stepping up from 3 gives 0 and down from 0 gives
// 3.
bool QV_View_LayerSelector::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)phase;
    float delta = dy != 0.0f ? dy : dx;
    if (inEditMode() && customSpacing && !editCustomSpacing(&delta, modifiers)) return true;
    if (!scrolling || !panes[0]) return true;
    const int n = panes[0]->getNumLayers();
    const int c = panes[0]->getCurrentLayer();
    if (n == c) return true;
    int next = delta > 0.0f ? c + 1 : c - 1;
    if (next >= n) next = 0;
    if (next < 0) next = n - 1;
    selectInPanes(next);
    return true;
}

// A custom text comes first, then the pane's layer name, then the parameter's value text. Emptying
// a custom text therefore brings the layer's own name back.
std::string QV_View_LayerSelector::buttonText(int index) {
    if (index >= 0 && size_t(index) < customTexts.size() && !customTexts[size_t(index)].empty())
        return customTexts[size_t(index)];
    if (panes[0]) {
        const char* name = panes[0]->getLayerName(index);
        return name ? name : "";
    }
    return index >= 0 && size_t(index) < valueTexts.size() ? valueTexts[size_t(index)] : std::string();
}

void QV_View_LayerSelector::draw(QV_Context* context) {
    if (!context) return;
    layoutButtons();
    const QV_Rect b = bounds_;
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &b, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kSelBackground)) {
        context->setColour(fill);
        context->fillRect(b);
    }
    QV_Colour* border = getColour(kSelBorder);
    const QV_Rect inner = innerRect();
    if (border) {
        context->setColour(border);
        context->strokeRect(inner, 1.0f);
    }
    if (font_) context->setFont(font_);
    context->setFontSize(getFontSize());

    const bool withPane = panes[0] != nullptr;
    const int n = withPane ? panes[0]->getNumLayers() : int(valueTexts.size());
    const int selected = withPane ? panes[0]->getCurrentLayer() : int(currentValue - firstValue);
    const int cells = skipSelected && n > 1 ? n - 1 : n;
    // i counts layers and cell counts positions. They drift apart by one after a skipped
    // selection, so rectangles are taken by cell but texts and offsets by layer.
    int cell = 0;
    for (int i = 0; i < n && cells > 0; ++i) {
        if (skipSelected && i == selected) continue;
        QV_Rect r;
        // Custom rectangles are used only with a pane; otherwise the cell is computed by the same
        // equal division as in evenLayout.
        if (withPane && customSpacing && size_t(cell) < buttonRects.size())
            r = buttonRects[size_t(cell)];
        else if (vertical)
            r = {inner.x, inner.y + float(cell) * inner.h / float(cells), inner.w, inner.h / float(cells)};
        else
            r = {inner.x + float(cell) * inner.w / float(cells), inner.y, inner.w / float(cells), inner.h};
        if (cell >= cells) break;
        ++cell;
        const bool isSelected = i == selected;
        if (isSelected)
            if (QV_Colour* hilite = getColour(kSelBackgroundHilite)) {
                context->setColour(hilite);
                context->fillRect(r);
            }
        if (QV_Colour* textColour = getColour(kSelText)) {
            QV_Colour* hiliteText = getColour(kSelTextHilite);
            context->setColour(isSelected && hiliteText ? hiliteText : textColour);
            const float offset = withPane && customSpacing && size_t(i) < textOffsets.size() ? textOffsets[size_t(i)]
                                                                                            : 0.0f;
            const std::string text = buttonText(i);
            QV_Rect textRect{r.x + offset, r.y + getFontVOffset(), r.w, r.h};
            context->drawText(text.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
        }
        if (border) {
            context->setColour(border);
            if (vertical)
                context->drawLine({r.x, r.y}, {r.x + r.w, r.y}, 1.0f);
            else
                context->drawLine({r.x, r.y}, {r.x, r.y + r.h}, 1.0f);
        }
    }
    if (QV_Graphic* foreground = getGraphic(1)) {
        // The frame is the selection's place from 0 to 1: layer 1 of four gives 1/3. Taking at
        // least 2 as the count avoids a division by zero with a single layer. With neither pane
        // nor parameter it stays in the middle.
        float frame = 0.5f;
        if (withPane) {
            frame = float(panes[0]->getCurrentLayer()) / float(std::max(panes[0]->getNumLayers(), 2) - 1);
        } else if (getParamInfo(0)) {
            const int c = int(lastValue - firstValue + 1.0f);
            frame = float(int(currentValue - firstValue)) / float(std::max(c, 2) - 1);
        }
        foreground->paint(context, &b, 0, 0, frame, 0.0f, 1.0f);
    }
    if (inEditMode()) {
        layoutButtons();
        context->setColour(0.5f, 1.0f, 0.0f, 1.0f);
        for (const QV_Rect& r : buttonRects) context->strokeRect({r.x + 0.5f, r.y + 0.5f, r.w - 1.0f, r.h - 1.0f}, 1.0f);
    }
}

bool QV_View_LayerSelector::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base class adds its entries with open false, so the menu is not shown before those below
    // are in it.
    QV_FontControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int submenu = menus->beginSubMenu(0, "Attach Pane", 0, false);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerMenu, submenu, panes[0]);
    menus->addMenuItem(0, 0, "", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, (kScrollingItem << 16) | kToggleCommand, "scrolling", 0,
                       QV_ControlHost::checkableFlags(scrolling), nullptr);
    menus->addMenuItem(0, (kVerticalItem << 16) | kToggleCommand, "vertical", 0,
                       QV_ControlHost::checkableFlags(vertical), nullptr);
    menus->addMenuItem(0, (kSkipItem << 16) | kToggleCommand, "skip selected", 0,
                       QV_ControlHost::checkableFlags(skipSelected), nullptr);
    // buttonAt needs current rectangles, and the layout also gives customTexts its size for the
    // check that follows.
    layoutButtons();
    const int i = buttonAt(point);
    if (i >= 0 && size_t(i) < customTexts.size()) {
        const std::string text = buttonText(i);
        if (!text.empty()) {
            char title[96];
            std::snprintf(title, sizeof title, "Customise %s", text.c_str());
            // The item's id has no room for the button, so its index is remembered here for
            // performMenuCommand and for the end of the text input.
            editedIndex = i;
            // The menu copies the text (it is made here and gone when the menu shows).
            menus->addMenuItem(0, (kCustomiseItem << 16) | kToggleCommand, title, 0, 0x100000,
                               &customTexts[size_t(i)]);
        }
    }
    // With open false showing the menu is left to the caller, and true only says that the entries
    // were added.
    return open ? controlHost().showMenu(0) != 0 : true;
}

bool QV_View_LayerSelector::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item) {
        const int command = int(uint32_t(item->id) & 0xFFFFu);
        const int which = int(uint32_t(item->id) >> 16);
        if (command == kToggleCommand) {
            switch (which) {
                case kSkipItem: skipSelected = !skipSelected; break;
                case kVerticalItem: vertical = !vertical; break;
                case kScrollingItem: scrolling = !scrolling; break;
                case kCustomiseItem:
                    if (editedIndex >= 0 && size_t(editedIndex) < customTexts.size()) {
                        // The input works on the member buffer, not on the list's string, which a
                        // layout could resize meanwhile. The result is copied back when
                        // kTextInputEnded arrives.
                        std::snprintf(editedText, sizeof editedText, "%s", customTexts[size_t(editedIndex)].c_str());
                        controlHost().startTextInputInplace(this, kTextSize, editedText, 0);
                    }
                    break;
                default: break;
            }
            redraw();
            return true;
        }
        if (command == kAttachCommand) {
            // Slot -1 selects the toggling way through attachPane, so choosing an attached pane
            // again detaches it.
            attachPane(static_cast<QV_ViewControl*>(item->data), -1);
            redraw();
            return true;
        }
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

// The order of the lines matters to setProperty: panes come first because they give the number of
// layers, and CustomSpacing comes before the widths and offsets, which are ignored while it is
// off.
void QV_View_LayerSelector::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    const char* name = getName();
    for (int slot = 0; slot < kMaxPanes; ++slot)
        if (panes[slot])
            std::fprintf(file, "\nPROPERTY control='%s' name='clientpane' id='%d' value='%s'", name, slot,
                         panes[slot]->getName());
    if (skipSelected) std::fprintf(file, "\nPROPERTY control='%s' name='skipselected' id='1' value='YES'", name);
    if (vertical) std::fprintf(file, "\nPROPERTY control='%s' name='vertical' id='1' value='YES'", name);
    if (scrolling) std::fprintf(file, "\nPROPERTY control='%s' name='scrolling' id='1' value='YES'", name);
    if (throughMidiLearn) std::fprintf(file, "\nPROPERTY control='%s' name='throughMidiLearn' id='0' value='YES'", name);
    // Run before customSpacing is tested, since the layout may switch it off and brings the lists
    // to their present length.
    layoutButtons();
    if (customSpacing) {
        std::fprintf(file, "\nPROPERTY control='%s' name='CustomSpacing' id='0' value='YES'", name);
        for (size_t i = 0; i < buttonRects.size(); ++i)
            std::fprintf(file, "\nPROPERTY control='%s' name='LayerSpacing' id='%d' value='%f'", name, int(i),
                         double(buttonRects[i].w));
        for (size_t i = 0; i < textOffsets.size(); ++i)
            if (textOffsets[i] != 0.0f)
                std::fprintf(file, "\nPROPERTY control='%s' name='TextOffset' id='%d' value='%f'", name, int(i),
                             double(textOffsets[i]));
    }
    for (size_t i = 0; i < customTexts.size(); ++i)
        if (!customTexts[i].empty())
            std::fprintf(file, "\nPROPERTY control='%s' name='CustomString' id='%d' value='%s'", name, int(i),
                         customTexts[i].c_str());
}

void QV_View_LayerSelector::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    const std::string_view key(name);
    if (key == "clientpane") {
        if (id < 0 || id >= kMaxPanes) return;
        // The pane is looked up by name below the root, so it has to exist before this property is
        // read.
        QV_ViewControl* root = controlHost().getRootViewControl();
        auto* pane = root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, value)) : nullptr;
        if (pane)
            attachPane(pane, id);
        else
            QV_STD::printMessage("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), value);
    } else if (key == "skipselected") {
        skipSelected = isYesOption(value);
    } else if (key == "vertical") {
        vertical = isYesOption(value);
    } else if (key == "scrolling") {
        scrolling = isYesOption(value);
    } else if (key == "throughMidiLearn") {
        throughMidiLearn = isYesOption(value);
    } else if (key == "CustomSpacing") {
        customSpacing = isYesOption(value);
        // The layout creates the rectangles and offsets that the LayerSpacing and TextOffset
        // properties then fill in.
        layoutButtons();
    } else if (key == "LayerSpacing" || key == "TextOffset") {
        if (!customSpacing || id < 0) return;
        float number = 0.0f;
        if (QV_STD::stringToDouble(value, &number, true) == 0) return;
        if (key == "TextOffset") {
            if (size_t(id) < textOffsets.size()) textOffsets[size_t(id)] = number;
            return;
        }
        // Widths that are not positive and finite would break the layout's scaling.
        if (!std::isfinite(number) || number <= 0.0f || size_t(id) >= buttonRects.size()) return;
        // No layout is run here, so widths read one after another are scaled together at the next
        // one, not each against a half-read set.
        buttonRects[size_t(id)].w = number;
        if (size_t(id) + 1 < buttonRects.size())
            buttonRects[size_t(id) + 1].x = buttonRects[size_t(id)].x + number;
    } else if (key == "CustomString") {
        // The list is empty until a first layout gives it one entry per layer. Texts with an id
        // beyond its length are dropped.
        if (customTexts.empty()) layoutButtons();
        if (id >= 0 && size_t(id) < customTexts.size()) customTexts[size_t(id)] = cut31(value);
    }
}
