/*
 * Turns the parameter values on a pad's ports into handle positions and turns mouse gestures back
 * into parameter writes. State, focus and position are read from the ports whenever they are
 * needed, so drawing and hit testing agree; focusedXY stands in when the focus port has no value.
 * A press picks a handle through hitTestHandle, which walks getDrawOrder backwards, and records
 * the start that applyDrag works from until the release. Drags and double clicks both end in
 * setHandleValues, which limits, rounds, writes and reports the pair. A control press opens a menu
 * whose entries flip handle states or send command words through callCommand.
 */
#include "QV_View/Controls/XYPads/QV_View_MultiXY.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/XYPads/QV_NamedCommands.h"
#include "QV_View/Controls/XYPads/QV_PadGeometry.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr int kHandles = QV_View_MultiXY::kMaxHandles;
// With eight handles this is 27 ports: 0 is the focus, 1 to 8 the states, 9 to 24 the X and Y
// pairs, 25 the menu and 26 the command. statePort, xPort, yPort, menuPort and commandPort must
// yield the same numbers, so a change of layout has to be made in both places.
constexpr int kMultiXYPortCount = 3 + 3 * kHandles;
constexpr int32_t kMultiXYListStyles[] = {0};
constexpr int32_t kMultiXYFloatStyles[] = {1};
constexpr int32_t kMultiXYBinaryStyles[] = {4};

// Port, colour and graphic names in slot order. Graphics 0 and 1 are the backgrounds, so the
// graphic of handle i sits at 2 + i, which drawHandle relies on.
struct MultiXYTables {
    QV_PortDescriptor ports[kMultiXYPortCount];
    QV_ViewControl::SlotName colours[kHandles];
    QV_ViewControl::SlotName graphics[2 + kHandles];

    MultiXYTables() {
        auto port = [this](int index, const char* name, const int32_t* styles) {
            ports[index].index = index;
            std::snprintf(ports[index].name, sizeof ports[index].name, "%s", name);
            ports[index].numTypes = 1;
            ports[index].types = styles;
        };
        char name[32];
        port(0, "FocusedXY", kMultiXYListStyles);
        for (int i = 0; i < kHandles; ++i) {
            std::snprintf(name, sizeof name, "XY %d State", i + 1);
            port(1 + i, name, kMultiXYListStyles);
            std::snprintf(name, sizeof name, "XY %d X", i + 1);
            port(kHandles + 1 + 2 * i, name, kMultiXYFloatStyles);
            std::snprintf(name, sizeof name, "XY %d Y", i + 1);
            port(kHandles + 2 + 2 * i, name, kMultiXYFloatStyles);
            std::snprintf(colours[i], sizeof colours[i], "XY %d Colour", i + 1);
            std::snprintf(graphics[2 + i], sizeof graphics[2 + i], "XY %d Handle", i + 1);
        }
        port(kMultiXYPortCount - 2, "Context Menu", kMultiXYBinaryStyles);
        port(kMultiXYPortCount - 1, "Command", kMultiXYBinaryStyles);
        std::snprintf(graphics[0], sizeof graphics[0], "Background");
        std::snprintf(graphics[1], sizeof graphics[1], "Background Focused");
    }
};

// Built on the first call and shared by every pad, so the descriptors and the style arrays they
// point to stay valid for the whole run.
const MultiXYTables& multiXYTables() {
    static const MultiXYTables tables;
    return tables;
}

// Ports carry floats even for switches and indices. Halves round away from zero, so 0.4 reads as 0
// and 0.5 as 1.
int roundHandleValue(float value) { return int(std::lround(value)); }

// A null graphic fails the cast and gives false before its type name is asked for.
bool isCircleShape(const QV_Graphic* graphic) {
    return dynamic_cast<const QV_Shape*>(graphic) && std::strcmp(graphic->getTypeName(), "circ") == 0;
}
}  // namespace

QV_ViewControl* QV_View_MultiXY::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MultiXY(host, bounds);
}

QV_View_MultiXY::QV_View_MultiXY(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("MultiXY");
    const MultiXYTables& tables = multiXYTables();
    initControl(0, kMultiXYPortCount, tables.ports, 0, nullptr, kHandles, tables.colours, 2 + kHandles, tables.graphics,
                false);
}

// Writes three entries plus one per handle, so out needs room for 11. The entries are given the
// addresses of this pad's fields, and the names are static so that they outlive the call.
int QV_View_MultiXY::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    static const char* const kDragNames[kHandles] = {"Allow Handle Drag 1", "Allow Handle Drag 2",
                                                     "Allow Handle Drag 3", "Allow Handle Drag 4",
                                                     "Allow Handle Drag 5", "Allow Handle Drag 6",
                                                     "Allow Handle Drag 7", "Allow Handle Drag 8"};
    int n = 0;
    out[n++] = P::floatValue("Handle Radius", &handleRadius, 2, 100, 10, 1);
    out[n++] = P::floatValue("Border Offset", &borderOffset, 0, 100, 0, 1);
    out[n++] = P::yesNo("Allow Disable", &allowDisable, false);
    for (int i = 0; i < kHandles; ++i) out[n++] = P::yesNo(kDragNames[i], &allowHandleDrag[i], true);
    return n;
}

// Copies four bytes out of the port's untyped data. On a port without a value it returns false and
// leaves out untouched, which lets callers tell a missing value from a stored 0.
bool QV_View_MultiXY::valueOf(int port, float* out) {
    const void* value = getParameterValue(port);
    if (!value) return false;
    std::memcpy(out, value, sizeof *out);
    return true;
}

float QV_View_MultiXY::valueOr0(int port) {
    float value = 0.0f;
    return valueOf(port, &value) ? value : 0.0f;
}

// A stored focus of 12 becomes 7 and one of -3 becomes 0. Without a value on the port the last
// focusedXY stays, so the wheel can still step from handle to handle.
int QV_View_MultiXY::currentFocus() {
    float value = 0.0f;
    // A focus outside the handles would never come round again in the wheel's cyclic search.
    if (valueOf(kFocusPort, &value)) focusedXY = std::clamp(roundHandleValue(value), 0, numXY - 1);
    return focusedXY;
}

// A handle exists only while both its X and Y ports hold a value. The off test comes before the
// focus test, so a switched-off handle reports kOff even when it has the focus. The focus is
// compared unclamped here: a stored 12 highlights no handle.
int QV_View_MultiXY::getHandleState(int handle) {
    if (!getParameterValue(xPort(handle)) || !getParameterValue(yPort(handle))) return kAbsent;
    float state = 0.0f;
    const bool hasState = valueOf(statePort(handle), &state);
    if (allowDisable && hasState && roundHandleValue(state) == 0) return kOff;
    float focus = 0.0f;
    if ((hasState && roundHandleValue(state) == 0) || (valueOf(kFocusPort, &focus) && roundHandleValue(focus) == handle))
        return kHighlighted;
    return kNormal;
}

// The centre is kept e away from each edge so that the whole circle fits inside the border. On a
// pad 200 wide with radius 10 and no border offset the travel is 180, and a fraction of 0.25 lands
// at 10 + 45 = 55. Y is flipped because screen coordinates grow downward.
vecT<float> QV_View_MultiXY::getHandlePosition(int handle) {
    const float e = borderOffset + handleRadius;
    const float fx = QV_PadGeometry::fraction(valueOr0(xPort(handle)), getParamInfo(xPort(handle)));
    const float fy = QV_PadGeometry::fraction(valueOr0(yPort(handle)), getParamInfo(yPort(handle)));
    return {e + (bounds_.w - 2 * e) * fx, e + (bounds_.h - 2 * e) * (1.0f - fy)};
}

// Sorts by state, so off handles lie at the bottom and highlighted ones on top; among equals the
// lower index is drawn later. With handles 0, 1 and 2 normal but for the focus on 1, the order is
// 2, 0, 1.
std::vector<int> QV_View_MultiXY::getDrawOrder() {
    std::vector<std::pair<int, int>> entries;
    float focus = 0.0f;
    const bool hasFocus = valueOf(kFocusPort, &focus);
    for (int i = 0; i < numXY; ++i) {
        const int state = getHandleState(i);
        if (state == kAbsent) continue;
        // The focused handle ranks as highlighted even if it is off, which keeps it in front.
        entries.push_back({hasFocus && roundHandleValue(focus) == i ? int(kHighlighted) : state, i});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    std::vector<int> order;
    order.reserve(entries.size());
    for (const auto& entry : entries) order.push_back(entry.second);
    return order;
}

// Searches from the top handle down. A point inside a circle wins at once, even over a near miss
// remembered from a handle above it; otherwise the nearest centre within 1.4 radii is taken. With
// radius 10, a press 12 away from a lone handle still picks it, one 15 away does not.
int QV_View_MultiXY::hitTestHandle(vecT<float> point, bool draggableOnly) {
    const std::vector<int> order = getDrawOrder();
    float best = 1000.0f;
    int found = -1;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // Handles that may not be dragged are passed over, so they don't shield one beneath them.
        if (draggableOnly && !mayDrag(*it)) continue;
        const vecT<float> d = point - getHandlePosition(*it);
        const float distance = std::hypot(d.x, d.y);
        if (distance <= handleRadius) return *it;
        if (distance < best && distance < 1.4f * handleRadius) {
            best = distance;
            found = *it;
        }
    }
    return found;
}

// Switched-off handles count as present too. With no handle at all, present is still -1 and
// mayDrag turns it down before indexing its array.
int QV_View_MultiXY::singleDraggableHandle() {
    int present = -1;
    for (int i = 0; i < numXY; ++i) {
        if (getHandleState(i) == kAbsent) continue;
        if (present >= 0) return -1;
        present = i;
    }
    return mayDrag(present) ? present : -1;
}

void QV_View_MultiXY::setFocus(int handle) {
    // Stored before the port is checked, so the pad tracks its focus even with no parameter
    // connected.
    focusedXY = handle;
    if (!getParamInfo(kFocusPort)) return;
    float value = float(handle);
    ParameterValueSet(kFocusPort, &value);
}

// With control held the press goes to the menu and starts no drag. A press beside all handles
// moves nothing, but gives the focus to a lone draggable handle; a press on a switched-off handle
// has no effect beyond the redraw.
bool QV_View_MultiXY::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (modifiers & QV_Keys::kControl) {
        const int single = singleDraggableHandle();
        if (single >= 0) setFocus(single);
        return createAndExecContextMenu(point, modifiers);
    }
    const int hit = hitTestHandle(relative(point), true);
    if (hit < 0) {
        const int single = singleDraggableHandle();
        if (single >= 0) setFocus(single);
    } else if (getHandleState(hit) != kOff) {
        if (mayDrag(hit)) setFocus(hit);
        // Shift is sampled at the press alone; pressing or releasing it during the drag doesn't
        // change the mode.
        dragFine = (modifiers & QV_Keys::kShift) != 0;
        dragIndex = hit;
        dragStartHandle = getHandlePosition(hit);
        dragStartMouse = point;
        dragStartValue = {valueOr0(xPort(hit)), valueOr0(yPort(hit))};
        dragging = true;
    }
    redraw();
    return true;
}

// Works from the values and positions of the press, not from the previous drag, so the rounding in
// setHandleValues can't add up over many small moves.
void QV_View_MultiXY::applyDrag(vecT<float> point) {
    vecT<float> values;
    if (dragFine) {
        // A fine drag moves a value by 0.01 per pixel whatever its range: 25 pixels to the right
        // take 3.0 to 3.25.
        values = {dragStartValue.x + (point.x - dragStartMouse.x) * 0.01f,
                  dragStartValue.y - (point.y - dragStartMouse.y) * 0.01f};
    } else {
        // Adding the mouse travel to the old centre keeps the spot where the handle was grabbed,
        // so it doesn't jump to the pointer.
        const vecT<float> centre = dragStartHandle + (point - dragStartMouse);
        const float e = borderOffset + handleRadius;
        // Inverse of getHandlePosition, with Y measured from the bottom. At a height of 200 and e
        // of 10, a centre at 55 is 180 - 45 = 135 along a track of 180.
        values = {QV_PadGeometry::valueAt(getParamInfo(xPort(dragIndex)), (centre.x - e), bounds_.w - 2 * e),
                  QV_PadGeometry::valueAt(getParamInfo(yPort(dragIndex)), bounds_.h - 2 * e - (centre.y - e),
                                          bounds_.h - 2 * e)};
    }
    setHandleValues(dragIndex, values);
}

bool QV_View_MultiXY::mouseDrag(vecT<float> point, uint32_t) {
    if (!dragging) return false;
    applyDrag(point);
    redraw();
    return true;
}

void QV_View_MultiXY::mouseUp(vecT<float> point, uint32_t) {
    if (!dragging) return;
    // Must run before dragging is cleared: setHandleValues keeps hundredths only during a fine
    // drag, and would otherwise round a final 3.25 to 3.
    applyDrag(point);
    dragging = false;
    redraw();
}

// The sign is printed apart from the number so that the zero padding applies to the digits alone.
// The width is a minimum: 100 gives "+100.0".
std::string QV_View_MultiXY::formatValuePair(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%04.1f/%c%04.1f", x < 0 ? '-' : '+', double(std::fabs(x)), y < 0 ? '-' : '+',
                  double(std::fabs(y)));
    return text;
}

// Limits each value to its parameter's range, then rounds it to whole numbers, or to hundredths in
// a fine drag: 3.257 becomes 3 or 3.26. A port without parameter info is rounded but not limited.
void QV_View_MultiXY::setHandleValues(int handle, vecT<float> values) {
    const float step = dragging && dragFine ? 100.0f : 1.0f;
    auto settle = [step](float value, const QV_ParameterInfo* parameter) {
        if (parameter) value = value <= parameter->minValue ? parameter->minValue : std::min(value, parameter->maxValue);
        return std::round(value * step) / step;
    };
    float x = settle(values.x, getParamInfo(xPort(handle)));
    float y = settle(values.y, getParamInfo(yPort(handle)));
    ParameterValueSet(xPort(handle), &x);
    ParameterValueSet(yPort(handle), &y);
    if (QV_InfoDisplayRecord* info = controlHost().getInfoDisplayRecord(0)) {
        char label[16];
        std::snprintf(label, sizeof label, "X/Y%d", handle + 1);
        info->setLabel(label);
        // Shows the settled values, not the requested ones; one decimal means a fine 3.27 reads as
        // 3.3.
        info->setValueText(formatValuePair(x, y));
        controlHost().postInfoDisplayRecord(0, true);
    }
}

// Returns the handle under the pointer to its parameters' defaults, by way of setHandleValues, so
// they are limited and rounded like dragged values.
void QV_View_MultiXY::doubleClick(vecT<float> point, uint32_t) {
    const int hit = hitTestHandle(relative(point), true);
    if (hit < 0 || getHandleState(hit) == kOff) return;
    // Both undo calls come before any write, while the parameters still hold their old values.
    pushParameterUndo(xPort(hit));
    pushParameterUndo(yPort(hit));
    if (mayDrag(hit)) setFocus(hit);
    const QV_ParameterInfo* px = getParamInfo(xPort(hit));
    const QV_ParameterInfo* py = getParamInfo(yPort(hit));
    setHandleValues(hit, {px ? px->defaultValue : 0.0f, py ? py->defaultValue : 0.0f});
}

// Looks through the other handles in a circle for the next one in the normal state, passing over
// absent and switched-off ones. If there is none, the focus stays.
bool QV_View_MultiXY::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    const int focus = currentFocus();
    const int direction = dy < 1.0f ? -1 : 1;
    int candidate = focus;
    for (int visited = 1; visited < numXY; ++visited) {
        // Adding numXY keeps the remainder from going negative: from 0 downward it gives 7, not
        // -1.
        candidate = (candidate + direction + numXY) % numXY;
        if (getHandleState(candidate) != kNormal) continue;
        if (mayDrag(candidate)) setFocus(candidate);
        break;
    }
    redraw();
    return true;
}

bool QV_View_MultiXY::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // An item that wasn't chosen is reported as handled and never reaches the base class.
    if (!chosen) return true;
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_MultiXY::draw(QV_Context* context) {
    if (!context) return;
    const int focus = currentFocus();
    // Graphic 1 is used only if it exists and the focused handle is highlighted; a focused handle
    // that is off or absent leaves graphic 0.
    QV_Graphic* background = getGraphic(getHandleState(focus) == kHighlighted && getGraphic(1) ? 1 : 0);
    if (background) background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    for (int handle : getDrawOrder()) drawHandle(context, handle);
}

void QV_View_MultiXY::drawHandle(QV_Context* context, int handle) {
    const int state = getHandleState(handle);
    // Absent handles must leave here, since kAbsent would index past the end of the opacity table.
    if (state == kAbsent) return;
    const vecT<float> centre = vecT<float>{bounds_.x, bounds_.y} + getHandlePosition(handle);
    const float r = handleRadius;
    if (QV_Graphic* graphic = getGraphic(2 + handle)) {
        // Indexed by State: off is invisible, normal half opaque, highlighted fully opaque. Circle
        // shapes skip the table and are painted at full opacity in any state.
        static constexpr float kOpacityByState[] = {0.0f, 0.5f, 1.0f};
        const float alpha = isCircleShape(graphic) ? 1.0f : kOpacityByState[state];
        const QV_Rect square{centre.x - r, centre.y - r, 2 * r, 2 * r};
        if (alpha > 0.0f) graphic->paint(context, &square, 0, 0, 0.0f, 0.0f, alpha);
        return;
    }
    if (QV_Colour* colour = getColour(handle)) context->setColour(colour);
    else context->setColour(254.0f / 255.0f, 127.0f / 255.0f, 156.0f / 255.0f, 1.0f);
    context->fillCircle(centre, r);
}

// Lists an on/off entry for each present handle that has a state value, if disabling is allowed,
// followed by the engine's commands.
bool QV_View_MultiXY::createAndExecContextMenu(vecT<float> point, unsigned) {
    QV_Menu::Menu menu(getHost());
    if (allowDisable) {
        for (int i = 0; i < numXY; ++i) {
            if (getHandleState(i) == kAbsent || !getParameterValue(statePort(i))) continue;
            const bool on = getHandleState(i) != kOff;
            char name[32];
            std::snprintf(name, sizeof name, "Enable XY%d", i + 1);
            // The index and the state are captured by value, so a choice writes the opposite of
            // what the check mark showed when the menu was built.
            QV_Menu::Action* action = menu.addAction(std::string(name), [this, i, on] {
                float value = on ? 0.0f : 1.0f;
                ParameterValueSet(statePort(i), &value);
            });
            action->setChecked(on);
        }
    }
    addMenuItemsFromPort(&menu, menuPort(), commandPort());
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

void QV_View_MultiXY::addMenuItemsFromPort(QV_Menu::Menu* menu, int listPort, int port) {
    const QV_ParameterInfo* parameter = getParamInfo(listPort);
    const void* data = getParameterValue(listPort);
    if (!parameter || !parameter->isBinary() || !data) return;
    // The capacity is the only size the engine publishes; a capacity that is not a usable number gives no entries.
    const float capacity = parameter->maxValue;
    // Written as a negated comparison so that a NaN capacity fails too. The upper limit keeps the
    // cast to int in range.
    if (!(capacity >= QV_NamedCommands::kRecordSize) || capacity > float(1 << 24)) return;
    // The division drops a partial record at the end, so no entry reads past the capacity.
    const int count = int(capacity) / QV_NamedCommands::kRecordSize;
    QV_NamedCommands::addMenus(menu, static_cast<const uint8_t*>(data), count,
                               [this, port](uint32_t command, const std::string& name) {
                                   callCommand(port, command, name);
                               });
}

bool QV_View_MultiXY::callCommand(int port, uint32_t command, const std::string& name) {
    const QV_ParameterInfo* parameter = getParamInfo(port);
    const unsigned number = QV_NamedCommands::commandNumber(command);
    const unsigned argument = QV_NamedCommands::commandArgument(command);
    if (!parameter) {
        QV_STD::printMessage("ERROR:[callCommand] Control '%s' called for Command %u:%u:'%s', but port not set.",
                             getName(), number, argument, name.c_str());
        return false;
    }
    if (!parameter->isBinary()) {
        QV_STD::printMessage(
            "ERROR:[callCommand] Control '%s' called for Command %u:%u:'%s', but connected parameter is not complex.",
            getName(), number, argument, name.c_str());
        return false;
    }
    if (parameter->maxValue != 4.0f) {
        QV_STD::printMessage("ERROR:[callCommand] Control '%s' called for Command %u:%u:'%s', size of complex "
                             "parameter is %d, expected %d.",
                             getName(), number, argument, name.c_str(), int(parameter->maxValue), 4);
        return false;
    }
    // The bytes are laid out lowest first on any machine: 0x01020304 is sent as 04 03 02 01.
    uint8_t word[4] = {uint8_t(command), uint8_t(command >> 8), uint8_t(command >> 16), uint8_t(command >> 24)};
    float carrier;
    // The float is a mere container for the four bytes. Converting the number to float instead
    // would change its bits.
    std::memcpy(&carrier, word, sizeof carrier);
    ParameterValueSet(port, &carrier);
    return true;
}
