/*
 * Draws and switches a column of on/off rows that stand for bits in up to eight parameters.
 * collectRows turns the bound ports into one packed table of port and bit, and drawing, hit
 * testing and isRowOn each rebuild it, so rows follow the current bindings and maxima without a
 * cache to refresh. A click looks up its row in that table, flips one bit of the port's value and
 * sends the result through ParameterValueSet. A control click opens the port's menu instead.
 */
#include "QV_View/Controls/Displays/QV_View_Radio.h"

#include <bit>
#include <cmath>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kRadioStyles[] = {0, 1};
const QV_PortDescriptor kRadioPorts[] = {
    {0, "Radio 1", 2, kRadioStyles}, {0, "Radio 2", 2, kRadioStyles}, {0, "Radio 3", 2, kRadioStyles},
    {0, "Radio 4", 2, kRadioStyles}, {0, "Radio 5", 2, kRadioStyles}, {0, "Radio 6", 2, kRadioStyles},
    {0, "Radio 7", 2, kRadioStyles}, {0, "Radio 8", 2, kRadioStyles},
};
// The order must match RadioColourSlot, whose members index these slots. The graphics are likewise
// fetched by position: 0 is the background, 1 the foreground.
const QV_ViewControl::SlotName kRadioColours[] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
const QV_ViewControl::SlotName kRadioGraphics[] = {"RadioBackground", "RadioForeGround"};
enum RadioColourSlot { kRadioBackground, kRadioBorder, kRadioText, kRadioBackgroundHilite, kRadioTextHilite };
// A positive int32_t has at most 31 set bits, so 8 ports give at most 248 rows and a table of this
// size never cuts any off.
constexpr int kMaxRows = QV_View_Radio::kPorts * 31;
}  // namespace

QV_ViewControl* QV_View_Radio::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Radio(host, bounds);
}

QV_View_Radio::QV_View_Radio(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Radio/Buttongroup");
    initControl(0, kPorts, kRadioPorts, 0, nullptr, 5, kRadioColours, 2, kRadioGraphics, false);
}

int32_t QV_View_Radio::countOptions(int32_t maxValue) {
    return maxValue > 0 ? std::popcount(uint32_t(maxValue)) : 0;
}

// Walks the set bits of maxValue from the lowest. With value 1, maximum 5 and index 1, bit 0 is
// passed, bit 1 is not in the maximum and bit 2 is the hit: 1 becomes 5.
int32_t QV_View_Radio::flipBitForMaxValue(int32_t value, int32_t maxValue, int32_t index) {
    if (maxValue > 0 && index >= 0) {
        int32_t seen = 0;
        for (int bit = 0; bit < 31; ++bit) {
            if (!((maxValue >> bit) & 1)) continue;
            if (seen++ == index) return int32_t(uint32_t(value) ^ (1u << bit));
        }
    }
    QV_STD::printMessage("can't flipBitForMaxValue");
    return value;
}

// An unbound port reads as 0 for its maximum too, which countOptions turns into no rows. Fractions
// are cut off.
int32_t QV_View_Radio::portInteger(int port, bool maximum) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !record->parameter) return 0;
    if (maximum) return int32_t(record->parameter->maxValue);
    QV_View_Interface* engine = controlHost().getViewInterface();
    return engine ? int32_t(engine->getParameterValueFloat(record->parameter->ParamID, false)) : 0;
}

// Unbound ports leave no gap. With port 0 at maximum 3 and port 2 at maximum 1, the rows are
// {0,0}, {0,1} and {2,0}.
int QV_View_Radio::collectRows(Row* rows, int capacity) {
    int count = 0;
    for (int port = 0; port < kPorts; ++port) {
        QV_ParameterPort* record = portAt(port);
        if (!record || !record->parameter) continue;
        const int options = countOptions(portInteger(port, true));
        for (int j = 0; j < options && count < capacity; ++j) rows[count++] = {port, j};
    }
    return count;
}

bool QV_View_Radio::isRowOn(int row) {
    Row rows[kMaxRows];
    const int count = collectRows(rows, kMaxRows);
    // A row outside the table counts as off and is not an error.
    if (row < 0 || row >= count) return false;
    return (uint32_t(portInteger(rows[row].port, false)) >> rows[row].bit) & 1u;
}

float QV_View_Radio::foregroundPosition() {
    // In double precision: eight ports of up to 31 rows make a bit set no integer holds.
    double combined = 0.0;
    int offset = 0;
    for (int port = 0; port < kPorts; ++port) {
        QV_ParameterPort* record = portAt(port);
        if (!record || !record->parameter) continue;
        // Each port's bits are placed above those of the ports before it. Port 0 with value 2 of 3
        // and port 1 with value 1 of 1 give 2 + 1 * 4 = 6, and 6 / 7 is about 0.86.
        combined += double(portInteger(port, false)) * std::ldexp(1.0, offset);
        offset += countOptions(portInteger(port, true));
    }
    // Without rows the divisor would be 2^0 - 1 = 0.
    return offset > 0 ? float(combined / (std::ldexp(1.0, offset) - 1.0)) : 0.0f;
}

void QV_View_Radio::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect b = bounds_;
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &b, 0, 0, 1.0f, 0.0f, 1.0f);
    Row rows[kMaxRows];
    rowCount = collectRows(rows, kMaxRows);
    const int R = rowCount;
    if (QV_Graphic* foreground = getGraphic(1)) foreground->paint(context, &b, 0, 0, foregroundPosition(), 0.0f, 1.0f);
    const float rowHeight = R > 0 ? b.h / float(R) : b.h;
    // Colour fills go over both graphics. With a highlight colour each row is filled by its state;
    // without one the whole area gets a single fill.
    if (getColour(kRadioBackgroundHilite) && R > 0) {
        for (int i = 0; i < R; ++i) {
            QV_Colour* fill = getColour(isRowOn(i) ? kRadioBackgroundHilite : kRadioBackground);
            if (!fill) continue;
            context->setColour(fill);
            context->fillRect({b.x, b.y + rowHeight * float(i), b.w, rowHeight});
        }
    } else if (QV_Colour* fill = getColour(kRadioBackground)) {
        context->setColour(fill);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kRadioBorder)) {
        // Moved in by half a unit so that a line one unit wide, centred on the frame, stays inside
        // the bounds.
        const QV_Rect frame{b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f};
        context->setColour(border);
        context->strokeRect(frame, 1.0f);
        // Starts at 1 because the frame already draws the top edge: R rows need R - 1 dividers.
        for (int i = 1; i < R; ++i) {
            const float y = b.y + rowHeight * float(i);
            context->drawLine({frame.x + 0.5f, y}, {frame.x + frame.w - 0.5f, y}, 1.0f);
        }
    }
    if (QV_Colour* text = getColour(kRadioText); text && R > 0) {
        context->setFontSize(fontSize);
        for (int i = 0; i < R; ++i) {
            const bool on = isRowOn(i);
            QV_Colour* colour = on && getColour(kRadioTextHilite) ? getColour(kRadioTextHilite) : text;
            context->setColour(colour);
            QV_Rect row{b.x, b.y + textVOffset + rowHeight * float(i), b.w, rowHeight};
            context->drawText(on ? "On" : "Off", &row, textAlignment, textVAlignment);
        }
    }
}

bool QV_View_Radio::mouseDown(vecT<float> point, uint32_t modifiers) {
    Row rows[kMaxRows];
    const int R = collectRows(rows, kMaxRows);
    // Leaves before the division below has any rows to find.
    if (R == 0) return false;
    const float clickRowHeight = bounds_.h / (float(R) + 0.5f);
    const int row = int((point.y - bounds_.y) / clickRowHeight);
    if (row < 0 || row >= R) return false;
    const Row hit = rows[row];
    if (modifiers & QV_Keys::kControl) {
        contextMenuPort = hit.port;
        QV_Menu::Menu menu;
        // portAt needs no null check here, since collectRows lists only ports that have a
        // parameter.
        addMIDIandLockMenu(&menu, host_, this, &portAt(hit.port)->parameter, 1);
        controlHost().openMenu(&point, 0, &menu);
        return false;
    }
    // The value is read afresh at the click, so the port's other bits keep the state the engine
    // holds now.
    float next = float(flipBitForMaxValue(portInteger(hit.port, false), portInteger(hit.port, true), hit.bit));
    ParameterValueSet(hit.port, &next);
    return false;
}
