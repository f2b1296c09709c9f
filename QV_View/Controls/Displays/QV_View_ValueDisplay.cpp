/*
 * Shows one parameter as text or as a frame of a graphic. Connecting a port takes over the
 * parameter's range and default and starts the timer; the timer compares the engine's value with
 * the one last seen and asks for a redraw when they differ. Drawing then picks a frame from that
 * stored value, or has getValueText read the engine again and format it by textFormat. The
 * alternative unit is tracked in altFormat and counts only while hasAltFormat is set.
 */
#include "QV_View/Controls/Displays/QV_View_ValueDisplay.h"

#include <cmath>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
constexpr int32_t kValueDisplayStyles[] = {3, 1, 0x604};
const QV_PortDescriptor kValueDisplayPorts[] = {{0, "meter / parameter", 3, kValueDisplayStyles}};
const QV_ViewControl::SlotName kValueDisplayColours[] = {"Background", "Border", "Text"};
const QV_ViewControl::SlotName kValueDisplayGraphics[] = {"DisplayBackground", "DisplayValue"};
// A name's position is the number stored in textFormat, and the empty name ends the search in
// setProperty. Names are matched exactly as spelled here, so a changed spelling changes which
// property values are recognised.
const QV_View_Property::NameCell kTextFormatNames[] = {"None", "Generic", "Alterantive", "Seconds", ""};
constexpr int32_t kDisplayTextStyleBits = 0x604;
// These index the colour slots, so they must keep the order of kValueDisplayColours.
enum DisplayValueDisplayColour { kDisplayBackground, kDisplayBorder, kDisplayText };

// Decides how the engine's value pointer is read: as characters when one of these bits is set,
// else as a float. Test it before using the pointer.
bool displayIsTextParameter(const QV_ParameterInfo* param) { return param && (param->style & kDisplayTextStyleBits) != 0; }
}  // namespace

QV_ViewControl* QV_View_ValueDisplay::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ValueDisplay(host, bounds);
}

QV_View_ValueDisplay::QV_View_ValueDisplay(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("ValueDisplay");
    initControl(0, 1, kValueDisplayPorts, 0, nullptr, 3, kValueDisplayColours, 2, kValueDisplayGraphics, false);
}

QV_ParameterInfo* QV_View_ValueDisplay::boundParameter() {
    QV_ParameterPort* record = getPort(0);
    return record ? record->parameter : nullptr;
}

// The parameter must not be null. A text parameter forces the generic format, and this overwrites
// textFormat itself, so it stays generic when a numeric parameter is connected later.
void QV_View_ValueDisplay::applyFormatRules(QV_ParameterInfo* param) {
    hasAltFormat = false;
    if (displayIsTextParameter(param)) {
        textFormat = kGeneric;
    } else if (textFormat == kAlternative) {
        if (param->hasAltUnit) {
            altFormat = param->altUnitKind;
            hasAltFormat = true;
        } else {
            // textFormat stays on the alternative here; with hasAltFormat false, getValueText
            // falls back to the parameter's own text.
            QV_STD::printMessage(
                "QV_ValueDisplay uses alternative value representation but parameter does not provide any");
        }
    }
}

bool QV_View_ValueDisplay::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        minValue = param->minValue;
        maxValue = param->maxValue;
        // Starting from the default means the first tick redraws only if the engine holds
        // something else.
        shownValue = param->defaultValue;
        shownText_.clear();
        setTimerEnabled(true);
        // The parameter is passed in because the base class is told of the connection only
        // afterwards, so boundParameter cannot be relied on yet.
        applyFormatRules(param);
    }
    return QV_FontControl::connectParameterPort(port, param);
}

void QV_View_ValueDisplay::timer() {
    QV_ParameterInfo* param = boundParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    // A hidden display skips the comparison and keeps its old value, so a change made meanwhile is
    // noticed at the first tick after it is visible again.
    if (!param || !engine || !isVisible(true)) return;
    const void* value = engine->getParameterValue(param->ParamID);
    if (!value) return;
    if (displayIsTextParameter(param)) {
        // A text is compared as a text: its bytes are no number.
        const auto* current = static_cast<const char*>(value);
        if (shownText_ == current) return;
        shownText_ = current;
        redraw();
        return;
    }
    const float current = *static_cast<const float*>(value);
    if (current == shownValue) return;  // a NaN on either side differs
    shownValue = current;
    redraw();
}

std::string QV_View_ValueDisplay::formatValue(int32_t format, int decimals, float value) {
    if (format == kSeconds) {
        // Below one second the value is shown in milliseconds: 0.25 becomes 250 with "ms", while
        // 1.5 stays 1.5 with "s". Negative values also take this branch.
        if (value < 1.0f) return QV_ValueToString::formatFixed(decimals, value * 1000.0f) + "ms";
        return QV_ValueToString::formatFixed(decimals, value) + "s";
    }
    return QV_ValueToString::formatFixed(decimals, value);
}

std::string QV_View_ValueDisplay::getValueText() {
    QV_ParameterInfo* param = boundParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!param || !engine) return {};
    auto ownText = [&] { return engine->getParameterText(engine, param->ParamID, 0).format(); };
    // This comes before the float read below, which would take the characters of a text for a
    // number.
    if (displayIsTextParameter(param)) return ownText();
    const void* value = engine->getParameterValue(param->ParamID);
    // A parameter that has no value yet is shown as 0.
    const float v = value ? *static_cast<const float*>(value) : 0.0f;
    switch (textFormat) {
        case kNone: return formatValue(kNone, decimalPlaces, v);
        case kGeneric: return ownText();
        case kAlternative:
            if (hasAltFormat) return engine->currentValueToString(engine, param->ParamID, altFormat, 0).format();
            return ownText();
        case kSeconds: return formatValue(kSeconds, decimalPlaces, v);
        default: return {};
    }
}

void QV_View_ValueDisplay::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect r = bounds_;
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kDisplayBackground)) {
        context->setColour(fill);
        context->fillRect(r);
    }
    if (QV_Colour* border = getColour(kDisplayBorder)) {
        context->setColour(border);
        context->strokeRect({r.x + 0.5f, r.y + 0.5f, r.w - 1.0f, r.h - 1.0f}, 1.0f);
    }
    if (QV_Graphic* frames = getGraphic(1)) {
        // An empty range has no fraction; the first frame stands for it.
        const float range = maxValue - minValue;
        // With a range of -10 to 10 and a value of 5 this is 15 / 20 = 0.75.
        const float fraction = range != 0.0f ? (shownValue - minValue) / range : 0.0f;
        // A NaN or infinite value would give no usable position, so it shows the first frame.
        frames->paint(context, &r, 0, 0, std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
        // The frames replace the text; a display with this graphic never reaches the text code.
        return;
    }
    if (QV_Colour* colour = getColour(kDisplayText)) context->setColour(colour);
    else context->setColour(0x000000FFu);
    // An unbound display keeps its background and border but shows no text.
    if (boundParameter()) {
        const std::string shown = getValueText();
        context->drawText(shown.c_str(), &r, getFontAlignment(), getFontVAlignment());
    }
}

// With open set, this starts the menu, lets the base class add to it and runs the model. Without
// it, the call returns before anything is run, for a caller that opens the menu itself.
bool QV_View_ValueDisplay::performEditMenu(vecT<float> point, bool open) {
    QV_Menu::Menu model;
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (open && menus) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_ParameterInfo* param = boundParameter();
    // The unit choice appears only while the alternative format is selected and the parameter has
    // such a unit.
    if (param && (param->style & 0xFF) != 4 && textFormat == kAlternative && param->hasAltUnit) {
        model.addSeparator();
        QV_Menu::Menu* formats = model.addSubMenu(std::string("Alt. Format"), true);
        const int32_t kinds[] = {param->altUnitKind};
        for (int32_t kind : kinds) {
            QV_Menu::Action* action = formats->addAction(std::string(QV_ValueToString::getConverterTypeNames(kind)),
                                                         true, [this, kind] {
                                                             // Both are set together, because altFormat is
                                                             // ignored while hasAltFormat is false.
                                                             altFormat = kind;
                                                             hasAltFormat = true;
                                                         });
            if (action) action->setChecked(hasAltFormat && altFormat == kind);
        }
    }
    // False is passed because the menu has already been started above.
    QV_FontControl::performEditMenu(point, false);
    if (!open) return true;
    return controlHost().runMenuModel(&model);
}

void QV_View_ValueDisplay::setProperty(const char* name, int32_t id, const char* value) {
    // The base class sees each property first, even one with a null name or value; the check below
    // protects the comparisons.
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value || QV_setDisplayTextProperty(*this, name, value)) return;
    int number = 0;
    if (std::strcmp(name, "Decimal Places") == 0) {
        // Text that holds no number leaves the old count in place, as an unknown unit name does
        // for "Alt Format".
        if (QV_STD::SScanf(value, "%d", &number) == 1) decimalPlaces = number;
    } else if (std::strcmp(name, "Alt Format") == 0) {
        if (std::optional<int32_t> kind = QV_ValueToString::converterTypeFromName(value)) {
            altFormat = *kind;
            hasAltFormat = true;
        }
    } else if (std::strcmp(name, "Text Format") == 0) {
        // Reset first, so an unknown name gives format 0 and does not keep the old one.
        textFormat = 0;
        for (int32_t i = 0; kTextFormatNames[i][0]; ++i)
            if (std::strcmp(value, kTextFormatNames[i]) == 0) textFormat = i;
    }
}

void QV_View_ValueDisplay::outputProperties(FILE* file) {
    // Written only while the alternative format is in force. The unit is stored by name, which
    // setProperty turns back into its number.
    if (file && textFormat == kAlternative && hasAltFormat)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='1' value='%s'", getName(), "Alt Format",
                     QV_ValueToString::getConverterTypeNames(altFormat));
    QV_FontControl::outputProperties(file);
}

// The array needs room for two entries beyond those of the base class. They point at this
// control's own members, so they must not be used after it is gone.
int QV_View_ValueDisplay::getAttributeNames(QV_View_Property* out) {
    int count = QV_FontControl::getAttributeNames(out);
    out[count] = QV_View_Property::integer("Decimal Places", &decimalPlaces, 0, 10, 0);
    // The step goes into the entry just filled; only then does the count move on.
    out[count++].step = 1;
    out[count] = QV_View_Property::integer("Text Format", &textFormat, 0, 3, 0, kTextFormatNames);
    out[count++].step = 1;
    return count;
}

void QV_View_ValueDisplay::notifyPreferenceChanged(const char* key, const char* value) {
    QV_STD::printMessage("notifyPreferenceChanged %s, %s", key ? key : "", value ? value : "");
    // A switch to the alternative format has to fetch the parameter's unit again, and a text
    // parameter has to be set back to generic. Without a parameter there is nothing to check
    // against.
    if (key && std::strcmp(key, "Text Format") == 0)
        if (QV_ParameterInfo* param = boundParameter()) applyFormatRules(param);
    QV_FontControl::notifyPreferenceChanged(key, value);
}
