/*
 * Turns presses, wheel turns and engine values into a position in the mode table and the mode
 * found there. The table has to arrive first, at view initialization or through the matrix port;
 * without it presses are refused. A move goes out through goTo(), position before mode, while
 * values from the engine come in through setParameterValue(), where fixCoords() brings the
 * position back in line with the mode. A parameter with a named value list is wheeled through that
 * list instead of the table.
 */
#include "QV_View/Controls/Dials/QV_View_DPad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_DPad {

namespace {
constexpr int32_t kPadModeStyles[] = {0, 5};
constexpr int32_t kPadBinaryStyles[] = {4};
constexpr int32_t kPadMatrixStyles[] = {4, 5};
// The port numbers are the values of the Port enum, which portAt() and getParamInfo() are called
// with.
const QV_PortDescriptor kPadPorts[] = {
    {0, "Mode", 2, kPadModeStyles},     {1, "Coord", 1, kPadBinaryStyles},
    {2, "Matrix", 2, kPadMatrixStyles}, {3, "MenuPinned", 2, kPadModeStyles},
    {4, "Layer Memory", 2, kPadModeStyles},
};
// This order and that of the graphics below must follow ColourSlot and GraphicSlot, whose values
// are indices into them.
const QV_ViewControl::SlotName kPadColours[] = {"Text", "UnselectedBackground", "UnselectedFrame",
                                                 "SelectedBackground", "SelectedFrame"};
const QV_ViewControl::SlotName kPadGraphics[] = {
    "Background",     "Value",        "Up",             "Down",         "Left",            "Right",
    "MenuButnDesel",  "MenuButnSel",  "MenuButn2Desel", "MenuButn2Sel", "MenuButn4Desel",  "MenuButn4Sel",
    "MenuButn12Desel", "MenuButn12Sel"};
constexpr uint32_t kPadHiddenFlag = 0x100;
constexpr uint32_t kPadNoWheelFlag = 0x80000000u;
const char* const kNoTableLine = "ERROR[QV_View_DPad]: Matrix parameter not connected.";

// Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2.
int roundPad(float x) { return int(std::floor(x + 0.5f)); }
}  // namespace

QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds) { return new Control(host, bounds); }

Control::Control(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("DPad");
    // The counts 5, 5 and 14 are the lengths of the three arrays above and must change with them.
    initControl(0, 5, kPadPorts, 0, nullptr, 5, kPadColours, 14, kPadGraphics, false);
    takesWheel_ = true;
}

Control::~Control() { deleteRetiredButtons(); }

QV_ParameterInfo* Control::modeParameter() const {
    QV_ParameterPort* record = portAt(kModePort);
    return record ? record->parameter : nullptr;
}

float Control::portValue(int port) const {
    QV_ParameterPort* record = portAt(port);
    QV_View_Interface* engine = controlHost().getViewInterface();
    // A binary value is not a float, so it reads as 0 here, like a port with no parameter.
    if (!record || !record->parameter || !engine || record->parameter->isBinary()) return 0.0f;
    const void* current = engine->getParameterValue(record->parameter->ParamID);
    float v = 0.0f;
    if (current) std::memcpy(&v, current, sizeof v);
    return v;
}

void Control::sendFloat(int port, float value) {
    QV_ParameterPort* record = portAt(port);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (record && record->parameter && engine) engine->view_setParameter(record->parameter->ParamID, &value);
}

// The engine copies as many bytes as the parameter holds: the position goes out in a buffer of that size.
void Control::sendCoord(Coord c) {
    QV_ParameterPort* record = portAt(kCoordPort);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!record || !record->parameter || !engine) return;
    // For a binary parameter maxValue is its size in bytes. With 16, the position fills the first
    // 8 bytes and the rest stay zero; with less than 8, the buffer still has room for the whole
    // Coord.
    std::vector<char> bytes(std::max<size_t>(sizeof c, size_t(std::max(record->parameter->maxValue, 0.0f))), 0);
    std::memcpy(bytes.data(), &c, sizeof c);
    engine->view_setParameter(record->parameter->ParamID, bytes.data());
}

// The position is stored and sent before the mode. When the mode comes back through
// setParameterValue(), fixCoords() then finds a matching cell and stays there; with the old
// position it would jump to the first cell of that mode, which may be another one. The member mode
// is not touched here.
void Control::goTo(Coord c) {
    coord = c;
    sendCoord(c);
    if (table) sendFloat(kModePort, float(table->modeAt(c)));
}

void Control::menuFollowUp() {
    if (menuMode != kLayerMenu || !getParamInfo(kLayerPort)) return;
    // Layer 0 and the pane's own layer need nothing. With menuPaneLayer 3, a port value of 2 calls
    // toggleMenu(), while 0 or 3 does not.
    const int shown = int(portValue(kLayerPort));
    if (shown != 0 && shown != menuPaneLayer) toggleMenu();
}

std::string Control::modeName(int32_t m) const {
    // Names are stored from the minimum upwards: with minimum 1, mode 3 reads entry 2.
    const int index = roundPad(float(m) - minimum);
    if (index >= 0 && size_t(index) < valueNames.size()) return valueNames[size_t(index)];
    return std::to_string(m);
}

void Control::takeTable(const void* data, size_t size) {
    const char* why = nullptr;
    table = Table::fromBytes(data, size, &why);
    if (!table) QV_STD::printMessage("QV_View_DPad: table refused (%s)", why ? why : "");
}

bool Control::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == kModePort && param && param->style == QV_ParamStyle::k_integer) {
        minimum = param->minValue;
        maximum = param->maxValue;
        defaultValue = param->defaultValue;
        // Both sources of names are emptied first, so that a newly connected parameter does not
        // show the names of the previous one.
        valueNames.clear();
        namedList = nullptr;
        QV_NamedEntryRegistry::Entry* list = nullptr;
        if (maximum > 5.0f && (param->flags & QV_ParamFlag::k_modSource)) {
            dragMode = 2;
            list = controlHost().findNamedValueList("ModulationMenu");
        }
        // The parameter's own menu name is tried only when the modulation list was not wanted or
        // not found.
        if (!list && (param->flags2 & QV_ParamFlag2::k_hasMenuName)) {
            dragMode = 2;
            // One byte more than the field, all zero, so a name that fills the field completely
            // still ends in a terminator.
            char name[sizeof param->menuName + 1] = {};
            std::memcpy(name, param->menuName, sizeof param->menuName);
            list = controlHost().findNamedValueList(name);
        }
        if (list) {
            namedList = list;
        } else if (QV_View_Interface* engine = controlHost().getViewInterface()) {
            // Both ends count: 0 to 11 gives 12 names. They are built only when there is no named
            // list, so connecting leaves one source of names in use.
            const int count = int(maximum - minimum) + 1;
            for (int i = 0; i < count; ++i)
                valueNames.push_back(
                    engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromInt(int(minimum) + i), 0)
                        .format());
        }
    }
    return QV_FontControl::connectParameterPort(port, param);
}

const std::vector<std::string>* Control::getValueNames(int port) {
    return port == kModePort && !valueNames.empty() ? &valueNames : nullptr;
}

void Control::setParameterValue(int port, const void* value) {
    QV_FontControl::setParameterValue(port, value);
    if (!value) return;
    QV_ParameterInfo* param = getParamInfo(port);
    switch (port) {
        case kModePort: {
            float v;
            std::memcpy(&v, value, sizeof v);
            // Drops the fraction towards zero, so 2.9 is mode 2. fixCoords() below works with this
            // new mode.
            mode = std::trunc(v);
            redraw();
            if (menuPane && isMenuOpen()) refreshButtons();
            fixCoords();
            break;
        }
        case kCoordPort:
            // A parameter smaller than a Coord is ignored, because the copy would read past its
            // value.
            if (param && param->maxValue >= float(sizeof coord)) {
                std::memcpy(&coord, value, sizeof coord);
                redraw();
            }
            break;
        case kMatrixPort:
            // The first whole table is kept and later matrix values are ignored; only view
            // initialization replaces it. A refused value leaves no table, so the next one is
            // tried again.
            if (!table && param && param->isBinary()) {
                takeTable(value, size_t(std::max(param->maxValue, 0.0f)));
                fixCoords();
            }
            break;
        case kLayerPort: {
            float v;
            std::memcpy(&v, value, sizeof v);
            if (int(v) == menuPaneLayer) refreshButtons();
            break;
        }
        default:
            break;
    }
}

void Control::fixCoords() {
    // A negative row or column means that no position has been set, and it is left that way.
    if (!table || coord.row < 0 || coord.column < 0) return;
    const int32_t m = int32_t(mode);
    // One mode may sit in several cells. A position that already matches is kept, so the search
    // below does not pull it to the first of them.
    if (table->modeAt(coord) == m) return;
    if (std::optional<Coord> found = table->find(m)) {
        coord = *found;
        sendCoord(coord);
        return;
    }
    QV_STD::printMessage("QV_View_DPad::Control::fixCoords[ERROR]: Can't match coords to table. Resetting all values.");
    // A table has at least one cell, so row 0, column 0 exists. The reset changes only the pad's
    // own members; nothing is sent to the engine.
    coord = {0, 0};
    mode = float(table->modeAt(coord));
}

void Control::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kViewInitialized) {
        QV_ParameterInfo* param = getParamInfo(kMatrixPort);
        QV_View_Interface* engine = controlHost().getViewInterface();
        // Reads the table directly from the engine, replacing one that is already held, before the
        // base class handles the message.
        if (param && param->isBinary() && engine)
            if (const void* current = engine->getParameterValue(param->ParamID))
                takeTable(current, size_t(std::max(param->maxValue, 0.0f)));
        layoutAreas();
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

bool Control::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (!table) {
        QV_STD::printMessage("%s", kNoTableLine);
        return false;
    }
    if (areas.empty()) layoutAreas();
    pressedArea = 0;
    // Presses are compared in the pad's own coordinates, since the areas are kept relative to its
    // top left corner.
    const vecT<float> at{point.x - bounds_.x, point.y - bounds_.y};
    // The map runs in ascending Area order and the edges count as inside, so where two areas touch
    // or overlap the lower number wins, the centre before an arrow.
    for (const auto& [kind, r] : areas)
        if (at.x >= r.x && at.x <= r.x + r.w && at.y >= r.y && at.y <= r.y + r.h) {
            pressedArea = kind;
            break;
        }
    if (pressedArea == kCentre) toggleMenu();
    if (pressedArea >= kUp && pressedArea <= kRight) {
        std::optional<Coord> next;
        const int32_t last = table->rows() - 1;
        // Without a position the arrows have nowhere to start and next stays empty.
        if (coord.row >= 0 && coord.column >= 0) {
            switch (pressedArea) {
                case kUp:
                    // Up and down keep the column, so they can land inside a wide run, while left
                    // and right land on a run's anchor.
                    if (coord.row > 0) next = Coord{coord.row - 1, coord.column};
                    else if (wrapTable) next = Coord{last, coord.column};
                    break;
                case kDown:
                    if (coord.row < last) next = Coord{coord.row + 1, coord.column};
                    else if (wrapTable) next = Coord{0, coord.column};
                    break;
                // The arrows wrap within the row, unlike the wheel, which carries on into the next
                // row.
                case kLeft: next = table->stepLeft(coord, wrapTable ? Table::kWrapRow : Table::kNoWrap); break;
                default: next = table->stepRight(coord, wrapTable ? Table::kWrapRow : Table::kNoWrap); break;
            }
        }
        // A position from the engine may lie outside the table: in a table of 4 rows, up from row
        // 9 gives row 8, which is dropped here.
        if (next && table->contains(*next)) goTo(*next);
        menuFollowUp();
    }
    redraw();
    return true;
}

void Control::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    pressedArea = 0;
    redraw();
}

// Walks the named list from the current mode to the next key that is in range and allowed, and
// returns true when it finds one, even if that is the current mode again.
bool Control::wheelNamed(float dy) {
    QV_ParameterInfo* param = modeParameter();
    const int low = int(minimum);
    const int high = int(maximum);
    int key = roundPad(mode);
    // The limit ends the walk even if the list leads round in a circle and no key in it is
    // acceptable.
    for (size_t steps = 0; steps <= namedList->items.size(); ++steps) {
        const QV_NamedEntryRegistry::Item* item = dy > 0 ? namedList->next(key) : namedList->previous(key);
        if (!item) return false;
        key = item->key;
        if (key < low || key > high) continue;
        // The allowed values are a bit set of 32-bit words: key 37 is bit 5 of word 1. Keys above
        // 127 would lie past the fourth word and count as not allowed.
        if (param && param->hasAllowedValues &&
            (key > 127 || !((param->allowedValues[key >> 5] >> (key & 31)) & 1u)))
            continue;
        const float v = float(std::clamp(key, low, high));
        if (v != mode) {
            float out = v;
            // Only the mode is set. The position follows in fixCoords() once the value arrives
            // through setParameterValue().
            ParameterValueSet(kModePort, &out);
        }
        return true;
    }
    return false;
}

bool Control::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)modifiers;
    (void)phase;
    QV_ParameterInfo* param = modeParameter();
    if (!param) return true;
    // The flag stays set between wheel events, so a run of them shares one undo step instead of
    // adding one each.
    if (!controlHost().undoSteps().isWheelUndoOpen()) {
        addParameterUndo("Change Parameter", param);
        controlHost().undoSteps().setWheelUndoOpen(true);
    }
    if (param->style != QV_ParamStyle::k_integer || (param->flags & kPadNoWheelFlag)) return true;
    if (namedList) {
        if (wheelNamed(dy)) menuFollowUp();
        return true;
    }
    if (!table || !table->contains(coord)) return true;
    std::optional<Coord> next;
    if (controlHost().useTwoDimensionalWheeling()) {
        // The sideways move is carried out at once, so the vertical move below starts from the new
        // column and one diagonal event can make two moves.
        if (dx != 0.0f) {
            next = dx < 0 ? table->stepRight(coord, Table::kNoWrap) : table->stepLeft(coord, Table::kNoWrap);
            if (next) {
                goTo(*next);
                menuFollowUp();
                // Without the reset, a purely sideways event would send the same move again at the
                // end.
                next.reset();
            }
        }
        if (dy < 0 && coord.row < table->rows() - 1) next = Coord{coord.row + 1, coord.column};
        if (dy > 0 && coord.row > 0) next = Coord{coord.row - 1, coord.column};
    } else if (dy != 0.0f) {
        // One axis has to reach every row, so the walk crosses row ends: turning up at the last
        // column goes on to the first run of the row below, and stops after the last row.
        next = dy < 0 ? table->stepLeft(coord, Table::kWrapTable) : table->stepRight(coord, Table::kWrapTable);
    }
    if (next) {
        goTo(*next);
        menuFollowUp();
    }
    return true;
}

bool Control::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    QV_ParameterInfo* param = modeParameter();
    if (!param) return true;
    if (param->flags & kPadHiddenFlag) return false;
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!record) return true;
    std::string text;
    // The text comes from the parameter's own names first, then the named list, then the engine
    // for a target parameter, and last the plain number. A named list without the key leaves it
    // empty.
    const int index = roundPad(mode - minimum);
    if (index >= 0 && size_t(index) < valueNames.size()) {
        text = valueNames[size_t(index)];
    } else if (namedList) {
        if (QV_NamedEntryRegistry::Item* item = namedList->findByKey(roundPad(mode))) text = item->name;
    } else if (param->style == QV_ParamStyle::k_target && engine) {
        text = engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromInt(roundPad(mode)), 0).format();
    } else {
        text = std::to_string(roundPad(mode));
    }
    record->source = engine ? engine->getModuleInfo(param->moduleID) : nullptr;
    record->setLabel(param->longName);
    record->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
    return true;
}

bool Control::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool answer = QV_FontControl::setVisible(visible, layerMask, withSiblings);
    if (!visible && menuPane) {
        // Hiding the pad also puts away its menu. A window menu is asked directly; a layer menu
        // counts as showing when the layer port is connected and not 0. The test is needed because
        // toggleMenu() switches the state and does not simply close.
        if (menuMode == kWindowMenu ? menuPane->isVisible() : (getParamInfo(kLayerPort) && int(portValue(kLayerPort)) != 0))
            toggleMenu();
    }
    return answer;
}

}  // namespace QV_View_DPad
