// What every editor starts with before its first script: the standard colours, the control types by name, the
// value-to-text converters and the system cursors; and the automatic rows of controls for a module's parameters.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Fills a new view manager's registries from fixed tables, then builds controls from them on
// demand. Colours go in first, followed by control types, converters and cursors.
// createParameterControls later looks up a type by name in the same registrar, takes its default
// size and places the new control in rows inside a parent. It therefore needs the types registered
// beforehand, and without a registrar it adds nothing.
struct StandardColour {
    const char* name;
    // Red is in the highest byte and alpha in the lowest: "orange", 0xff8800ff, is red 255, green
    // 136, blue 0 and fully opaque, while the "trans" colours end in 80, an alpha of 128.
    uint32_t rgba;
};

// The first twenty are the framework's own and never written into a saved setup; the wire and MIDI-learn
// colours after them may be changed by scripts and are saved.
constexpr StandardColour kFrameworkColours[] = {
    {"black", 0x000000ff},       {"white", 0xffffffff},      {"grey", 0x7f7f7fff},        {"red", 0xff0000ff},
    {"green", 0x00ff00ff},       {"blue", 0x0000ffff},       {"yellow", 0xffff00ff},      {"orange", 0xff8800ff},
    {"trans white", 0xffffff80}, {"trans black", 0x00000080}, {"trans red", 0xff000080}, {"trans green", 0x00ff0080},
    {"trans blue", 0x0000ff80},  {"trans grey", 0x7f7f7f80}, {"invisible", 0x00000000},  {"grey20", 0x202020ff},
    {"grey40", 0x404040ff},      {"grey60", 0x606060ff},     {"greyA0", 0xa0a0a0ff},      {"greyC0", 0xc0c0c0ff},
};
constexpr StandardColour kSavedColours[] = {
    {"WireC1", 0xff8800ff},   {"WireC2", 0x8080ffff}, {"WireC3", 0xff0000ff},   {"WireC4", 0xffff00ff},
    {"WireC5", 0x60ff60ff},   {"WireC6", 0xafafafff}, {"CC unset", 0x00ff003f}, {"CC set", 0x00ff005f},
    {"CC select", 0x00ff00ff},
};

// System pointers by their index, in the order they are registered.
constexpr int kSystemCursorOrder[] = {0, 4, 5, 6, 7, 8, 1, 2, 3, 9, 10, 11};

}  // namespace

void QV_ViewMan::registerControlTypes() {
    for (const StandardColour& colour : kFrameworkColours) addColour(new QV_Colour(this, colour.name, colour.rgba));
    if (QV_Colour* first = findColour(nullptr)) first->setStatusFlags(true, true, true);
    for (const StandardColour& colour : kSavedColours) addColour(new QV_Colour(this, colour.name, colour.rgba));

    // Without a registrar just the control types are skipped; the colours, converters and cursors
    // are still registered.
    if (QV_View_ControlsRegistrar* registrar = getControlsRegistrar())
        for (const QV_ControlTypeInfo& record : QV_ControlTypeRecords::all())
            registrar->chainControlType(record, record.menuCategory);

    using namespace QV_ValueToString;
    // A plain array is used because unique pointers cannot be copied out of an initialiser list,
    // as a vector would need. BooleanConverter appears several times, so each use needs a name of
    // its own to avoid being taken for a duplicate.
    std::unique_ptr<Converter> converters[] = {
        std::make_unique<Converter>(),
        std::make_unique<RatioConverter>(),
        std::make_unique<HertzConverter>(),
        std::make_unique<MillisecondsConverter>(),
        std::make_unique<PercentConverter>(),
        std::make_unique<MixConverter>(),
        std::make_unique<MixFloatConverter>(),
        std::make_unique<BalanceConverter>(),
        std::make_unique<DecibelConverter>(),
        std::make_unique<IpsConverter>(),
        std::make_unique<BooleanConverter>("onoff", "Off", "On"),
        std::make_unique<EmptyConverter>(),
        std::make_unique<BooleanConverter>("onetwo", "1", "2"),
        std::make_unique<BooleanConverter>("bipolarUnipolar", "Bipolar", "Unipolar"),
        std::make_unique<BooleanConverter>("guideCurve", "Guide", "Curve"),
        std::make_unique<PanConverter>(),
        std::make_unique<SemitoneConverter>(),
    };
    // A converter handed back was a duplicate; the registrar logged it.
    for (std::unique_ptr<Converter>& converter : converters) registerValueToString(std::move(converter));

    // Each index from 0 to 11 occurs once, with 1 to 3 placed after 8. The cursor is declared
    // inside the loop because it is moved away at the end of each pass.
    for (int index : kSystemCursorOrder) {
        QV_Cursor cursor;
        QV_Cursor::createSystemCursor(cursor, index);
        addCursor(std::move(cursor));
    }
}

// Any registered creation function gives the size of the base control class, whichever type it
// makes. Null or an unregistered function gives 0.
uint32_t QV_ViewMan::getTypeObjectSize(QV_CreateControlFunction create) {
    const QV_View_ControlsRegistrar* registrar = getControlsRegistrar();
    for (const QV_ControlTypeInfo* type = registrar ? registrar->firstControlType() : nullptr; type; type = type->next)
        if (create && type->create == create) return uint32_t(sizeof(QV_ViewControl));
    return 0;
}

// Goes through all the engine's parameters and keeps those of the given module, so the controls
// follow parameter order. A parameter that cannot be shown is skipped without leaving a gap in the
// row.
void QV_ViewMan::createParameterControls(QV_ViewControl* parent, int32_t moduleIndex) {
    QV_View_Interface* engine = getViewInterface();
    if (!parent || !engine) return;
    const int32_t count = engine->getNumParameters();
    if (count <= 0) return;
    // Takes off the right margin; the left one is in the starting x.
    const float availableWidth = parent->getBounds().w - 12.0f;
    float x = 12.0f;
    float y = 12.0f;
    float tallest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        QV_STD::printMessage("ParamID %d", i);
        QV_ParameterInfo* record = engine->getParameterInfo(i);
        if (!record) continue;
        // Either flag alone is enough to leave the parameter out.
        if ((record->flags & (QV_ParamFlag::k_hidden | QV_ParamFlag::k_internal)) != 0 ||
            record->moduleID != moduleIndex)
            continue;
        QV_STD::printMessage("Parameter %s", record->shortName);
        const char* kind = nullptr;
        // Styles 1 and 2 become knobs. Style 0 becomes a button only if its range is exactly 0 to
        // 1 and the engine writes the value 1 as "On"; a 0 to 1 parameter shown as "1.00" gets a
        // display instead.
        if (record->style == 1 || record->style == 2) kind = "Knob";
        else if (record->style == 0)
            kind = (record->minValue == 0.0f && record->maxValue == 1.0f && engine->valueToString(engine, i, QV_ValueVariant::fromFloat(1.0f), 0).getValue() == "On")
                       ? "Button On-Off"
                       : "Display";
        // Any other style has no automatic control.
        if (!kind) continue;
        // The type record is needed before the control exists, since its default width decides
        // whether the row must break.
        const QV_ControlTypeInfo* type = getControlsRegistrar() ? getControlsRegistrar()->findControlTypeInfo(kind) : nullptr;
        if (!type) continue;
        const float w = type->defaultWidth;
        const float h = type->defaultHeight;
        // In a parent 300 wide the limit is 288. Controls 60 wide start at 12, 84, 156 and 228;
        // the fourth ends exactly at 288 and still fits, while a fifth at 300 would end at 360 and
        // goes to the next row.
        if (x + w > availableWidth) {
            y += tallest + 24.0f;
            x = 12.0f;
        }
        QV_Rect bounds{x, y, w, h};
        QV_ViewControl* control = createControl(kind, &bounds);
        if (!control) continue;
        parent->addControl(control, QV_ViewControl::kAllLayers, true);
        // Only the label bits are passed on, and a type with none of them gets no label.
        if ((type->flags & QV_ControlTypeInfo::kLabelBits) != 0)
            control->createLabel(type->flags & QV_ControlTypeInfo::kLabelBits);
        // Moved on only once the control exists, so a failed creation leaves its place to the next
        // one.
        x += w + 12.0f;
        // A control without ports stays in the row but is not tied to the parameter.
        if (control->getNumPorts() > 0) control->connectParameterPort(0, record);
        tallest = std::max(tallest, h);
        control->setEditable(true);
        control->setVisible(true, QV_ViewControl::kAllLayers, true);
    }
}
