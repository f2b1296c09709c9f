// The XY pad's wizard: fills the meta links of the pad's two axes with a preset set of targets and names the pad.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/XYPads/QV_View_XY.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Switches that belong to one product only.
struct ProductSwitches {
    const char* product;
    bool xyWizard;
};
// A product that isn't listed here counts as having no wizard.
constexpr ProductSwitches kProductSwitches[] = {{"Talvin2", true}};

// The two percentages are signed shares of the target's full range, added to its current value to
// find how far the link may move it each way.
struct WizardLink {
    const char* parameter;
    float upperPercent;
    float lowerPercent;
};

// Each wizard links one parameter of each of four modules to the X axis and one to the Y axis, module by module.
struct Wizard {
    // The label serves both as menu text and as the pad's short name; the title is written to the
    // pad's second text.
    const char* label;
    const char* title;
    const char* modules[4];
    WizardLink axes[2];
};

const Wizard kWizardTable[QV_View_XY::kWizards] = {
    {"Filters", "Cutoff & Resonance", {"VCF1", "VCF2", "VCF3", "VCF4"}, {{"Res", 50, -100}, {"Cut", 50, -50}}},
    {"FilterMod", "Filter Modulation", {"VCF1", "VCF2", "VCF3", "VCF4"}, {{"FM1", 25, -50}, {"FM2", 25, -25}}},
    {"EnvSpeed", "Envelope Decay & Release Times", {"ENV1", "ENV2", "ENV3", "ENV4"},
     {{"Dec", 50, -50}, {"Rel", 50, -25}}},
    {"EnvDyn", "Envelope Velocity & Sustain", {"ENV1", "ENV2", "ENV3", "ENV4"}, {{"Vel", 50, -50}, {"Sus", 50, -50}}},
};

constexpr const char* kMetaLinkModule = "PCore";
constexpr const char* kPadNamesModule = "YMas";

// Joins the kind, the axis and the slot into a name, so "MT" with axis 3 and slot 2 is "MT32".
// Axis and slot must be single digits, which the callers ensure.
QV_ParameterInfo* wizardLinkParameter(QV_View_Interface& engine, const char* kind, int axis, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%d%d", kind, axis, slot);
    return engine.findParameter(kMetaLinkModule, name);
}

void setWizardValue(QV_View_Interface& engine, const QV_ParameterInfo& parameter, float value) {
    engine.view_setParameter(parameter.ParamID, &value);
    engine.extern_setParameter(parameter.ParamID, &value, false);
}

// A target without a value counts as 0.
float wizardTargetValue(QV_View_Interface& engine, const QV_ParameterInfo& parameter) {
    float value = 0.0f;
    if (const void* data = engine.getParameterValue(parameter.ParamID)) std::memcpy(&value, data, sizeof value);
    return value;
}

// A text parameter takes a buffer of its whole capacity, the text cut to fit.
void setWizardText(QV_View_Interface& engine, const char* module, const char* format, int pad, const char* text) {
    char name[16];
    std::snprintf(name, sizeof name, format, pad);
    const QV_ParameterInfo* parameter = engine.findParameter(module, name);
    if (!parameter || !parameter->isBinary() || !(parameter->maxValue >= 1.0f) || parameter->maxValue > 65536.0f)
        return;
    std::vector<char> buffer(size_t(parameter->maxValue), 0);
    // At most one byte less than the capacity is copied into the zeroed buffer, so a terminator
    // always remains: a capacity of 8 cuts "EnvSpeed" to "EnvSpee".
    std::memcpy(buffer.data(), text, std::min(std::strlen(text), buffer.size() - 1));
    engine.view_setParameter(parameter->ParamID, buffer.data());
}

// Sets the links after `used` of the axis to no target; false when one of them is missing.
bool clearWizardLinks(QV_View_Interface& engine, int axis, int used) {
    for (int slot = used + 1; slot <= 8; ++slot) {
        QV_ParameterInfo* target = wizardLinkParameter(engine, "MT", axis, slot);
        if (!target) return false;
        setWizardValue(engine, *target, -1.0f);
    }
    return true;
}

}  // namespace

// A null name matches no entry and gives false.
bool QV_View_XY::productHasXYWizard(const char* productName) {
    for (const ProductSwitches& entry : kProductSwitches)
        if (productName && std::strcmp(productName, entry.product) == 0) return entry.xyWizard;
    return false;
}

void QV_View_XY::addXYWizardMenu(QV_Menu::Menu* menu) {
    // Checked before the separator is added, so other products don't get a stray line in the menu.
    if (!menu || !productHasXYWizard(controlHost().productName())) return;
    menu->addSeparator();
    for (int i = 0; i < kWizards; ++i) menu->addAction(kWizardTable[i].label, [this, i] { runXYWizard(i); });
}

// Walks four modules with two axes each, links every target it finds, then names the pad and
// clears the unused links. Inactive modules and unknown parameters are skipped; a bad axis or a
// missing link parameter ends the run, and links already written remain.
void QV_View_XY::runXYWizard(int index) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!productHasXYWizard(controlHost().productName()) || index < 0 || index >= kWizards ||
        !engine) {
        QV_STD::printMessage("NO WIZARD SELECTED");
        return;
    }
    const Wizard& wizard = kWizardTable[index];
    int counters[2] = {0, 0};
    for (int step = 0; step < 8; ++step) {
        // Even steps serve X and odd ones Y: step 5 is the third module's Y target.
        const char* module = wizard.modules[step / 2];
        const int axisIndex = step % 2;
        const WizardLink* record = &wizard.axes[axisIndex];
        if (!engine->isModuleActive(module)) {
            QV_STD::printMessage("XY Wizard: Module inactive: %s\n", module);
            continue;
        }
        QV_ParameterInfo* target = engine->findParameter(module, record->parameter);
        if (!target) {
            QV_STD::printMessage("XY Wizard can't find parameter %s:%s\n", module, record->parameter);
            continue;
        }
        // Pad 3 owns axes 5 and 6. A pad that was never numbered has -1, which gives -3 for X and
        // is caught by the range check.
        const int axis = axisIndex + 2 * padNumber - 1;
        if (axis < 1 || axis > 8) {
            QV_STD::printMessage("XY Wizard: Meta out of range...");
            return;
        }
        // Slots are counted per axis and only for targets found, so a skipped module leaves no
        // gap: with one of four inactive, the rest fill slots 1 to 3.
        const int slot = ++counters[axisIndex];
        QV_ParameterInfo* upper = wizardLinkParameter(*engine, "ML", axis, slot);
        QV_ParameterInfo* lower = wizardLinkParameter(*engine, "MR", axis, slot);
        QV_ParameterInfo* link = wizardLinkParameter(*engine, "MT", axis, slot);
        if (!upper || !lower || !link) {
            QV_STD::printMessage("XY Wizard: Can't find meta parameters...");
            return;
        }
        QV_STD::printMessage("XY Setup: %s - %s - %s -> %s\n", link->longName, upper->longName, lower->longName,
                             target->longName);
        QV_STD::printMessage("setting %s to %f -> %s\n", link->shortName, double(target->ParamID), target->longName);
        setWizardValue(*engine, *link, float(target->ParamID));
        const float t = wizardTargetValue(*engine, *target);
        const float m = target->minValue;
        const float M = target->maxValue;
        // The limits are stored as distances from the current value, cut so that the target stays
        // in its range. For a range of 0 to 100 and a value of 80, +50 percent gives 100 - 80 = 20
        // and -50 percent gives 30 - 80 = -50.
        setWizardValue(*engine, *upper, std::clamp(t + (M - m) * record->upperPercent / 100.0f, m, M) - t);
        setWizardValue(*engine, *lower, std::clamp(t + (M - m) * record->lowerPercent / 100.0f, m, M) - t);
    }
    // Names and leftover links are touched only if both axes received at least one link.
    if (counters[0] == 0 || counters[1] == 0) return;
    setWizardText(*engine, kPadNamesModule, "XY%dL", padNumber, wizard.label);
    setWizardText(*engine, kPadNamesModule, "XY%dT", padNumber, wizard.title);
    // X is cleared before Y, and a failure on X ends the run with Y's leftover links unchanged.
    if (counters[0] <= 7 && !clearWizardLinks(*engine, 2 * padNumber - 1, counters[0])) {
        QV_STD::printMessage("XY Wizard: Can't find X meta parameters for clearing...");
        return;
    }
    if (counters[1] <= 7 && !clearWizardLinks(*engine, 2 * padNumber, counters[1]))
        QV_STD::printMessage("XY Wizard: Can't find Y meta parameters for clearing...");
}
