/*
 * Turns the editor's preference store into named groups of sorted rows, steered by text
 * properties. setProperty gathers menu group definitions, display names and ignore lists, and
 * rebuildGroups later combines them with the store's entries. setVisible runs that rebuild on each
 * showing, so a list changed while the table is visible does not alter its rows at once. The
 * definitions are lasting configuration, while the groups are a result that is thrown away and
 * made anew. outputProperties writes the lists back in the same text forms that setProperty
 * splits.
 */
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsText.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

namespace {
const QV_ViewControl::SlotName kPreferencesColours[] = {
    "Background",  "Border",          "Text",          "BackgroundScrollPane", "BorderScrollPane",
    "ScrollbarBG", "ScrollbarHandle", "HeaderTextColour", "HeaderColour",       "PropertyNameColour"};
const QV_ViewControl::SlotName kPreferencesGraphics[] = {"ScrollUp", "ScrollDown", "Expand"};
// Slots go by position in these tables. The asserts catch a missing or extra name, but not two
// names in swapped order.
static_assert(std::size(kPreferencesColours) == QV_View_PreferencesMenu::kColourCount);
static_assert(std::size(kPreferencesGraphics) == QV_View_PreferencesMenu::kGraphicCount);
constexpr float kPreferencesStartWidth = 217.0f;
// Counts bytes, since rebuildGroups passes it to cutToBytes. A title of two-byte characters keeps
// 15 of them, because byte 31 would split the sixteenth.
constexpr size_t kGroupNameCharacters = 31;

// Keys the table never lists: they are set elsewhere in the editor or are of no use to the user; so are the preset
// browser's own switches (BrowserPreferences::menuDefinitions), which its menu shows.
const char* const kIgnoredPreferenceKeys[] = {"LayerSelector",
                                              QV_PreferenceKeys::kKeyControl.key,
                                              QV_PreferenceKeys::kNksColourFit.key,
                                              QV_PreferenceKeys::kNksAutoMap.key,
                                              QV_PreferenceKeys::kPrefixParameterNames.key,
                                              QV_PreferenceKeys::kShortModuleNames.key,
                                              QV_PreferenceKeys::kMouseWheelTimeout.key,
                                              QV_PreferenceKeys::kTouchPadWheelTimeout.key,
                                              QV_PreferenceKeys::kAutoTagFeatures.key};

// The display name setters cut a key before they search with it, so it is compared in the form it
// was stored in and a long key replaces its entry instead of adding a second one.
std::string cutName(const std::string& text) {
    return PresetToolsText::cutToBytes(text, QV_View_PreferencesMenu::kNameCut);
}

// An entry matches every name that begins with it, so "Layer" covers "LayerSelector", and an empty
// entry matches all names. A name shorter than the prefix does not match. Null is treated as the
// empty name.
bool startsWithAny(const std::vector<std::string>& prefixes, const char* text) {
    const std::string name = text ? text : "";
    for (const std::string& prefix : prefixes)
        if (name.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

void addOnce(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Splits at the first delimiter; false (with the log line) when there is none.
bool splitAt(const std::string& text, const char* delimiter, std::string* before, std::string* after) {
    // Only the first delimiter splits: "a->b->c" gives "a" and "b->c". When there is none, both
    // outputs keep their old content.
    const size_t at = text.find(delimiter);
    if (at == std::string::npos) {
        QV_STD::printMessage("QV_View_PreferencesMenu::setProperty no delimiter '%s' found, will ignore: %s", delimiter,
                             text.c_str());
        return false;
    }
    *before = text.substr(0, at);
    *after = text.substr(at + std::strlen(delimiter));
    return true;
}
}  // namespace

// These are static members, so one value serves all preferences menus: setting gapYRow on one
// table changes it for the others too.
float QV_View_PreferencesMenu::headerHeight_ = 15.0f;
float QV_View_PreferencesMenu::gapYRow_ = 5.0f;
float QV_View_PreferencesMenu::gapXColumn_ = 10.0f;
float QV_View_PreferencesMenu::rowHeight_ = 0.0f;

QV_ViewControl* QV_View_PreferencesMenu::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PreferencesMenu(host, bounds);
}

QV_View_PreferencesMenu::QV_View_PreferencesMenu(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    setName("PreferencesMenu");
    initControl(0, 0, nullptr, 0, nullptr, kColourCount, kPreferencesColours, kGraphicCount, kPreferencesGraphics,
                true);
    // Replaces the width given by the caller, and does so before updateGeometry so that the start
    // width is already in place there.
    bounds_.w = kPreferencesStartWidth;
    updateGeometry();
}

QV_View_PreferencesMenu::~QV_View_PreferencesMenu() = default;

int QV_View_PreferencesMenu::getAttributeNames(QV_View_Property* out) {
    // Must equal the number of entries written below. A null out returns only the total, which a
    // caller can use to size its array; an entry added without raising this number would then be
    // written past the end. The base class's entries come first, so this class starts at out +
    // count.
    constexpr int kOwn = 22;
    const int count = QV_FontControl::getAttributeNames(out);
    if (!out) return count + kOwn;
    using P = QV_View_Property;
    QV_View_Property* o = out + count;
    int i = 0;
    o[i++] = P::floatValue("headerWidth", &headerWidth_, 1, 400, 200, 1);
    o[i++] = P::floatValue("headerFontSize", &headerFontSize_, 10, 50, 10, 1);
    o[i++] = P::floatValue("headerHeight", &headerHeight_, 10, 70, 15, 1);
    o[i++] = P::integer("padding", &padding_, 1, 30, 1);
    o[i++] = P::integer("headerTextVOffset", &headerTextVOffset_, -30, 30, 0);
    o[i++] = P::integer("nameTextAlignment", &nameTextAlignment_, 0, 2, 0);
    o[i++] = P::integer("headerTextAlignment", &headerTextAlignment_, 0, 2, 0);
    o[i++] = P::integer("valueTextAlignment", &valueTextAlignment_, 0, 2, 0);
    o[i++] = P::floatValue("gapYRow", &gapYRow_, 1, 50, 5, 1);
    o[i++] = P::floatValue("gapXColumn", &gapXColumn_, 1, 100, 10, 1);
    o[i++] = P::floatValue("rowHeightFactor", &rowHeightFactor_, 1, 10, 1.2f, 0.1f);
    o[i++] = P::floatValue("propertyNameOffsetX", &propertyNameOffsetX_, 1, 300, 10, 1);
    o[i++] = P::floatValue("valueWidth", &valueWidth_, 1, 300, 100, 1);
    o[i++] = P::floatValue("propertyNameWidth", &propertyNameWidth_, 1, 300, 100, 1);
    o[i++] = P::floatValue("scrollbarOffsetX", &scrollbarOffsetX_, 1, 100, 0, 1);
    o[i++] = P::floatValue("scrollbarWidth", &scrollbarWidth_, 1, 100, 15, 1);
    o[i++] = P::floatValue("expandButtonSizeFactor", &expandButtonSizeFactor_, 0.1f, 1, 1, 0.1f);
    o[i++] = P::floatValue("scrollSpeed", &scrollSpeed_, 1, 100, 10, 1);
    o[i++] = P::yesNo("showExpandButtons", &showExpandButtons_, false);
    o[i++] = P::floatValue("HLUnderscoreLength", &underlineLength_, 0, 300, 0, 1);
    o[i++] = P::floatValue("HLUnderscoreOffsetY", &underlineOffsetY_, -50, 50, 0, 1);
    o[i++] = P::floatValue("HLUnderscoreWidth", &underlineWidth_, 1, 10, 2, 0.1f);
    return count + i;
}

void QV_View_PreferencesMenu::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kTextInputEnded) {
        redraw();
        return;
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

bool QV_View_PreferencesMenu::isGroupIgnored(const char* groupName) const {
    return startsWithAny(groupIgnoreList_, groupName);
}

bool QV_View_PreferencesMenu::isPreferenceIgnored(const char* key) const {
    return startsWithAny(preferenceIgnoreList_, key);
}

void QV_View_PreferencesMenu::setPreferenceDisplayName(const std::string& key, const std::string& text) {
    const std::string k = cutName(key);
    for (DisplayName& name : preferenceNames_)
        if (name.key == k) {
            name.text = cutName(text);
            return;
        }
    preferenceNames_.push_back({k, cutName(text)});
}

void QV_View_PreferencesMenu::setValueDisplayName(const std::string& key, const std::string& value,
                                                  const std::string& text) {
    const std::string k = cutName(key), v = cutName(value);
    for (ValueName& name : valueNames_)
        if (name.key == k && name.value == v) {
            name.text = cutName(text);
            return;
        }
    valueNames_.push_back({k, v, cutName(text)});
}

// A name given for this very key wins over one given for "All", whichever was set first, which is
// why the "All" match is only remembered while the loop goes on. With "All:1->On" and "K:1->Yes",
// value "1" reads "Yes" for K and "On" elsewhere; a value without a name is shown as it is.
std::string QV_View_PreferencesMenu::valueText(const QV_PreferenceEntry& entry, const std::string& value) const {
    const std::string* found = nullptr;
    for (const ValueName& name : valueNames_) {
        if (name.value != value) continue;
        if (name.key == entry.key) return name.text;
        if (name.key == "All") found = &name.text;
    }
    return found ? *found : value;
}

void QV_View_PreferencesMenu::rebuildGroups() {
    groups_.clear();
    // Each group gets a copy of the definition's name and collected list, so clearing the groups
    // loses no configuration. Defined groups come first, in the order of their definition, and
    // stay even if no preference lands in them.
    for (const auto& definition : definitions_) {
        auto group = std::make_unique<PreferencesMenuGroup>();
        group->name = definition->name;
        group->collected = definition->collected;
        groups_.push_back(std::move(group));
    }
    // The built-in keys join the list that the properties fill, so they match as prefixes too.
    // addOnce keeps the list from growing with each rebuild.
    for (const char* key : kIgnoredPreferenceKeys) addOnce(preferenceIgnoreList_, key);
    for (const QV_PreferenceKeyDefinition* definition : BrowserPreferences::menuDefinitions())
        addOnce(preferenceIgnoreList_, definition->key);
    QV_PreferencesView* store = controlHost().preferences().getPreferencesView();
    const int count = store ? store->getNumberOfPreferences() : 0;
    for (int i = 0; i < count; ++i) {
        QV_PreferenceEntry* entry = store->getPreferenceAt(i);
        if (!entry || isGroupIgnored(entry->group) || isPreferenceIgnored(entry->key)) continue;
        // Tested before any group is made, so a preference without value texts cannot leave an
        // empty group behind.
        if (entry->uiCount <= 0 || !entry->uiTexts) {
            QV_STD::printMessage(
                "preference %s for control %s will not be shown in menu because there are no values defined",
                entry->key, entry->group);
            continue;
        }
        // The row holds the store's own entry pointer, so it is usable only as long as the store
        // keeps that entry. The flag tells whether the shown name is a display name instead of the
        // key.
        Row row{entry, entry->key, false};
        for (const DisplayName& name : preferenceNames_)
            if (name.key == entry->key) row = {entry, name.text, true};
        bool taken = false;
        // Goes on after a match, so a store group collected by two menu groups puts its row in
        // both.
        for (auto& group : groups_) {
            if (std::find(group->collected.begin(), group->collected.end(), entry->group) == group->collected.end())
                continue;
            group->rows.push_back(row);
            taken = true;
        }
        if (taken) continue;
        // A store group that no definition collects gets a menu group of its own. The full store
        // name goes into its collected list, so the loop above catches later preferences of the
        // same group; only the title is cut. If "A" collects "X" and the store yields preferences
        // from X, Y and Y, the result is A with one row and Y with two.
        auto group = std::make_unique<PreferencesMenuGroup>();
        group->name = PresetToolsText::cutToBytes(entry->group, kGroupNameCharacters);
        group->collected.push_back(entry->group);
        group->rows.push_back(row);
        groups_.push_back(std::move(group));
    }
    // Rows with equal shown names keep the store's order. The groups themselves are not sorted.
    for (auto& group : groups_)
        std::stable_sort(group->rows.begin(), group->rows.end(),
                         [](const Row& a, const Row& b) { return a.shownName < b.shownName; });
}

// Showing rebuilds the rows and so picks up what changed while the table was hidden; hiding leaves
// the old rows in place. The same flag suspends or restores the overlay panes, and overlayState_
// must survive between the two calls because it records which panes were hidden.
bool QV_View_PreferencesMenu::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool result = QV_FontControl::setVisible(visible, layerMask, withSiblings);
    if (visible) {
        rebuildGroups();
        updateGeometry();
    }
    ::suspendOverlayPanes(overlayState_, visible, getHost());
    redraw();
    return result;
}

void QV_View_PreferencesMenu::copyStyleTo(QV_ViewControl* other) {
    auto* table = dynamic_cast<QV_View_PreferencesMenu*>(other);
    // A control of another type, or null, is left untouched.
    if (!table) return;
    table->storedStyleA_ = storedStyleA_;
    table->storedStyleB_ = storedStyleB_;
    table->displayTextSize_ = displayTextSize_;
}

void QV_View_PreferencesMenu::outputProperties(FILE* file) {
    QV_FontControl::outputProperties(file);
    if (!file) return;
    const char* name = getName();
    const struct {
        const char* property;
        int32_t value;
    } numbers[] = {{"nameTextAlignment", nameTextAlignment_}, {"headerTextAlignment", headerTextAlignment_},
                   {"valueTextAlignment", valueTextAlignment_}, {"padding", padding_},
                   {"headerTextVOffset", headerTextVOffset_}, {"showExpandButtons", showExpandButtons_ ? 1 : 0}};
    for (const auto& number : numbers)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='0' value='%d'", name, number.property, number.value);
    // One line is written per collected store group, so a definition that collects two gives two
    // lines with the same right-hand side, and setProperty joins them again under one name.
    for (const auto& definition : definitions_)
        for (const std::string& collected : definition->collected)
            std::fprintf(file, "\nPROPERTY control='%s' name='AddToGroup' id='0' value='%s->%s'", name,
                         collected.c_str(), definition->name.c_str());
    for (const DisplayName& shown : preferenceNames_)
        std::fprintf(file, "\nPROPERTY control='%s' name='PreferenceDisplayName' id='0' value='%s->%s'", name,
                     shown.key.c_str(), shown.text.c_str());
    for (const ValueName& shown : valueNames_)
        std::fprintf(file, "\nPROPERTY control='%s' name='ValueDisplayName' id='0' value='%s:%s->%s'", name,
                     shown.key.c_str(), shown.value.c_str(), shown.text.c_str());
    for (const std::string& ignored : groupIgnoreList_)
        std::fprintf(file, "\nPROPERTY control='%s' name='AddToGroupIgnoreList' id='0' value='%s'", name,
                     ignored.c_str());
    // After the first rebuild this list also holds the built-in keys, so they are written as well;
    // addOnce drops the repeats when they are read back.
    for (const std::string& ignored : preferenceIgnoreList_)
        std::fprintf(file, "\nPROPERTY control='%s' name='AddToPreferenceIgnoreList' id='0' value='%s'", name,
                     ignored.c_str());
}

// The base class gets each property first. The list properties then return early, as they change
// stored lists only; everything else goes on to the numeric tables and ends in a new geometry and
// a redraw.
void QV_View_PreferencesMenu::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    const std::string property = name;
    const std::string text = value;
    std::string before, after, rest;
    if (property == "AddToGroup") {
        if (!splitAt(text, "->", &before, &after)) return;
        const std::string group = cutName(before), menuGroup = cutName(after);
        PreferencesMenuGroup* definition = nullptr;
        for (auto& existing : definitions_)
            if (existing->name == menuGroup) definition = existing.get();
        if (!definition) {
            definitions_.push_back(std::make_unique<PreferencesMenuGroup>());
            definition = definitions_.back().get();
            definition->name = menuGroup;
        }
        addOnce(definition->collected, group);
        return;
    }
    if (property == "PreferenceDisplayName") {
        if (splitAt(text, "->", &before, &after)) setPreferenceDisplayName(before, after);
        return;
    }
    if (property == "ValueDisplayName") {
        // "K:1->Yes" splits into "K" and "1->Yes", then into "1" and "Yes". The second call reads
        // from and writes to rest, which works only because splitAt assigns its last output after
        // it has taken the first half from the text.
        if (splitAt(text, ":", &before, &rest) && splitAt(rest, "->", &after, &rest)) {
            std::string shown = rest;
            setValueDisplayName(before, after, shown);
        }
        return;
    }
    if (property == "AddToGroupIgnoreList") {
        addOnce(groupIgnoreList_, text);
        return;
    }
    if (property == "AddToPreferenceIgnoreList") {
        addOnce(preferenceIgnoreList_, text);
        return;
    }
    int number = 0;
    float real = 0.0f;
    // Both parses run because the type is known only once the name is matched. "1.5" gives 1 to an
    // integer property and 1.5 to a float one; text that starts with no number fails both and
    // leaves the fields below unchanged.
    const bool isInt = QV_STD::SScanf(value, "%d", &number) == 1;
    const bool isFloat = QV_STD::SScanf(value, "%f", &real) == 1;
    struct IntTarget {
        const char* name;
        int32_t* target;
        int32_t maximum;
    };
    const IntTarget ints[] = {{"displayTextAlignment", &fontAlignment_, INT32_MAX},
                              {"displayTextVAlignment", &fontVAlignment_, INT32_MAX},
                              {"nameTextAlignment", &nameTextAlignment_, 2},
                              {"headerTextAlignment", &headerTextAlignment_, 2},
                              {"valueTextAlignment", &valueTextAlignment_, 2},
                              {"padding", &padding_, INT32_MAX},
                              {"headerTextVOffset", &headerTextVOffset_, INT32_MAX}};
    struct FloatTarget {
        const char* name;
        float* target;
    };
    const FloatTarget floats[] = {{"displayTextSize", &displayTextSize_},
                                  {"headerFontSize", &headerFontSize_},
                                  {"gapYRow", &gapYRow_},
                                  {"gapXColumn", &gapXColumn_},
                                  {"scrollbarOffsetX", &scrollbarOffsetX_},
                                  {"propertyNameOffsetX", &propertyNameOffsetX_},
                                  {"rowHeightFactor", &rowHeightFactor_},
                                  {"headerWidth", &headerWidth_},
                                  {"valueWidth", &valueWidth_},
                                  {"propertyNameWidth", &propertyNameWidth_},
                                  {"scrollSpeed", &scrollSpeed_},
                                  {"expandButtonSizeFactor", &expandButtonSizeFactor_},
                                  {"scrollbarWidth", &scrollbarWidth_},
                                  {"HLUnderscoreLength", &underlineLength_},
                                  {"HLUnderscoreWidth", &underlineWidth_},
                                  {"HLUnderscoreOffsetY", &underlineOffsetY_}};
    // The maximum caps the value from above: a text alignment of 7 becomes 2, while INT32_MAX
    // leaves the number as it is.
    for (const IntTarget& target : ints)
        if (isInt && property == target.name) *target.target = std::min(number, target.maximum);
    for (const FloatTarget& target : floats)
        if (isFloat && property == target.name) *target.target = real;
    if (isInt && property == "showExpandButtons") showExpandButtons_ = number != 0;
    // Also reached for names that match nothing here, since the base class may have taken them.
    updateGeometry();
    redraw();
}
