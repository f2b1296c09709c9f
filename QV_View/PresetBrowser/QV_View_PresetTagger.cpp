/*
 * Shows the tags of one group as a grid of cells and toggles them on the current preset by mouse
 * clicks. The connected parameter's name picks the group, and its text fills shownTags, the sorted
 * list of ids that drawing and clicks share. A group appears as a plain grid, as a flattened grid
 * of its sub-groups' tags (columnTags is then filled), or as two levels, with categories on the
 * left and the sub-tags of selectedChild on the right. getCellRect supplies the geometry for both
 * drawing and hit testing, so the two stay in step. A click changes shownTags first and the preset
 * afterwards, and a refused tag is taken back out.
 */
#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kTaggerTextStyles[] = {QV_ParamStyle::k_text};
const QV_PortDescriptor kTaggerPorts[] = {{0, "meta text", 1, kTaggerTextStyles}};
const QV_ViewControl::SlotName kTaggerColours[] = {"Background", "Border", "Text", "BackSelect", "TextSelect"};
// Checks the number of names against the enum, not their order.
static_assert(std::size(kTaggerColours) == QV_View_PresetTagger::kColourCount);

// The parameters that carry a preset's tags, and the group each one names.
struct TagParameter {
    const char* parameter;
    const char* group;
};
// A parameter name that isn't listed here leaves the group unchanged.
constexpr TagParameter kTagParameters[] = {{"MetaCat", "Categories"}, {"MetaF", "Features"}, {"MetaCha", "Character"}};

// Cell edges sit on a 1/20 pixel grid, so that neighbouring cells meet without gaps at any scale.
float snapToGrid(float v) { return std::floor(v * 20.0f) / 20.0f; }

// Needs ascending ids. show() and unshow() keep that order, and the list that setParameterValue
// takes from parseTagList must have it as well.
bool sortedContains(const std::vector<int64_t>& ids, int64_t id) { return std::binary_search(ids.begin(), ids.end(), id); }
}  // namespace

QV_ViewControl* QV_View_PresetTagger::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetTagger(host, bounds);
}

QV_View_PresetTagger::QV_View_PresetTagger(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    setNumberedName("PresetTagger");
    initControl(0, 1, kTaggerPorts, 0, nullptr, kColourCount, kTaggerColours, 0, nullptr, false);
    // The group until a connected parameter names another one.
    setTagGroup("Categories");
}

QV_View_PresetTagger::~QV_View_PresetTagger() { setTagGroup(""); }

ModulePresetList* QV_View_PresetTagger::presetList() const {
    return controlHost().findPresetList("Presets");
}

// Null while the list or its database is missing, so callers test the result at each use.
QV_Tags::Description* QV_View_PresetTagger::tagDescription() const {
    ModulePresetList* list = presetList();
    return list && list->hasDatabase() ? list->getTagDescription() : nullptr;
}

// Chooses the group and its layout. Without a list or database it returns before changing
// anything, for the empty name too.
void QV_View_PresetTagger::setTagGroup(const std::string& groupName) {
    ModulePresetList* list = presetList();
    if (!list || !list->hasDatabase()) return;
    if (groupName.empty()) {
        group = nullptr;
        selectedChild = -1;
        return;
    }
    // Must be emptied before the new group is examined: a filled columnTags is what switches
    // cellTag, getCellText, getCellRect and firstColumnCount to the flattened layout.
    columnTags.clear();
    QV_Tags::Description* tags = list->getTagDescription();
    group = tags ? tags->findGroup(groupName, std::strcmp) : nullptr;
    // -1 means that no category is open, which lets draw() open the first one that is set.
    selectedChild = -1;
    if (!group) return;
    const int entries = tags->getEntryCount(*group);
    const int subTags = tags->getMaxSubTagCount(*group);
    if (subTags == 0) {
        twoLevel = false;
    } else if (tags->displaysGroups) {
        twoLevel = true;
        // Both columns share one row count, so it has to fit the longer one: 10 rows with 12
        // categories and 8 sub-tags become 12. The count is only raised here, never lowered.
        rows = std::max({rows, entries, subTags});
    } else {
        // Sub-groups that aren't displayed as such are joined into one run of tags, in the order
        // of the child groups.
        twoLevel = false;
        for (const QV_Tags::Group* child : tags->getChildGroups(*group))
            for (const QV_Tags::Tag& tag : child->tags) columnTags.push_back(tag.id);
    }
    redraw();
}

bool QV_View_PresetTagger::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        // The short name, then its aliases, each ended by a zero; an empty name ends the list.
        const char* end = param->shortName + sizeof(param->shortName);
        // Does not stop at a match, so if several names are known the last one decides the group.
        for (const char* name = param->shortName; name < end && *name; name += std::strlen(name) + 1)
            for (const TagParameter& known : kTagParameters)
                if (std::strcmp(name, known.parameter) == 0) setTagGroup(known.group);
    }
    // The group is settled before the base class connects the port, because setParameterValue
    // ignores values while there is no group.
    return QV_FontControl::connectParameterPort(port, param);
}

void QV_View_PresetTagger::setParameterValue(int port, const void* value) {
    QV_FontControl::setParameterValue(port, value);
    if (port != 0 || !group) return;
    // Cleared first, so that a null or empty text, or a missing description, leaves no tag shown.
    shownTags.clear();
    const char* text = static_cast<const char*>(value);
    QV_Tags::Description* tags = tagDescription();
    if (text && *text && tags) shownTags = tags->parseTagList(text, *group);
    redraw();
}

int QV_View_PresetTagger::getAttributeNames(QV_View_Property* out) {
    int count = QV_FontControl::getAttributeNames(out);
    out[count++] = QV_View_Property::floatValue("ArrowWidth", &arrowWidth, 5, 40, 20, 1);
    // The step is set on the entry just written, so the count moves on only in the next statement.
    // The caller's array needs room for two entries beyond the base class's.
    out[count] = QV_View_Property::integer("Rows", &rows, 5, 20, 10);
    out[count++].step = 1;
    return count;
}

int QV_View_PresetTagger::firstColumnCount() const {
    if (!columnTags.empty()) return int(columnTags.size());
    QV_Tags::Description* tags = tagDescription();
    return group && tags ? tags->getEntryCount(*group) : 0;
}

// Turns an index into a cell. The column argument matters only with two levels; the other layouts
// work out their own column from the index.
QV_Rect QV_View_PresetTagger::getCellRect(int column, int index) const {
    const QV_Rect& r = bounds_;
    // Guards the divisions below against a row count of zero.
    const int rowCount = std::max(rows, 1);
    float layoutWidth = r.w;
    int columns = 1;
    int row = index;
    if (twoLevel) {
        layoutWidth = r.w - arrowWidth;
        columns = 2;
    } else if (group && group->mode == 1) {
        // Mode 1 lays tags out in pairs, side by side: index 5 lands in column 1, row 2.
        column = index % 2;
        row = index / 2;
        columns = 2;
    } else {
        // Fills column by column: with 10 rows, index 13 lands in column 1, row 3.
        column = index / rowCount;
        row = index % rowCount;
        // Rounds up: 24 tags in 10 rows need (24 + 9) / 10 = 3 columns.
        if (!columnTags.empty()) {
            // Every flattened tag stays inside the control.
            columns = std::max(1, (int(columnTags.size()) + rowCount - 1) / rowCount);
        } else {
            // The added 1 keeps the column count above zero even without entries, as the width is
            // divided by it.
            QV_Tags::Description* tags = tagDescription();
            columns = (group && tags ? tags->getEntryCount(*group) : 0) / rowCount + 1;
        }
    }
    const float cellWidth = layoutWidth / float(columns);
    const float cellHeight = r.h / float(rowCount);
    float x = r.x + float(column) * cellWidth;
    // The second column starts behind the arrow: with a width of 220 and an arrow of 20, cells are
    // 100 wide and the second column begins at 120.
    if (twoLevel && column > 0) x += arrowWidth;
    return {snapToGrid(x), snapToGrid(r.y + float(row) * cellHeight), snapToGrid(cellWidth), snapToGrid(cellHeight)};
}

// The tag that a first-column cell stands for, or -1. A group without tags of its own is
// represented by its children, where the first tag of a child stands for the whole category.
int64_t QV_View_PresetTagger::cellTag(int index) const {
    if (index < 0 || !group) return -1;
    if (!columnTags.empty()) return size_t(index) < columnTags.size() ? columnTags[size_t(index)] : -1;
    if (!group->tags.empty()) return size_t(index) < group->tags.size() ? group->tags[size_t(index)].id : -1;
    QV_Tags::Description* tags = tagDescription();
    if (!tags) return -1;
    const std::vector<const QV_Tags::Group*> children = tags->getChildGroups(*group);
    if (size_t(index) >= children.size() || children[size_t(index)]->tags.empty()) return -1;
    return children[size_t(index)]->tags.front().id;
}

std::string QV_View_PresetTagger::getCellText(int index) const {
    const int64_t id = cellTag(index);
    QV_Tags::Description* tags = tagDescription();
    if (id < 0 || !tags) return {};
    // Flattened tags come from different sub-groups, so the text includes the sub-group to tell
    // them apart.
    if (!columnTags.empty()) return tags->getTagPath(id, QV_Tags::Description::NameMode::SubGroupPath);
    const QV_Tags::Tag* tag = tags->findTag(id);
    return tag ? tag->name : std::string();
}

// The index is checked against the present children, so an index out of range gives null.
const QV_Tags::Group* QV_View_PresetTagger::selectedChildGroup() const {
    QV_Tags::Description* tags = tagDescription();
    if (!group || !tags || selectedChild < 0) return nullptr;
    const std::vector<const QV_Tags::Group*> children = tags->getChildGroups(*group);
    return size_t(selectedChild) < children.size() ? children[size_t(selectedChild)] : nullptr;
}

bool QV_View_PresetTagger::isShown(int64_t tagID) const { return sortedContains(shownTags, tagID); }

void QV_View_PresetTagger::show(int64_t tagID) {
    if (isShown(tagID)) return;
    // Inserting at the upper bound keeps the order that the binary searches rely on: 5 goes
    // between 3 and 8. The test above keeps duplicates out.
    shownTags.insert(std::upper_bound(shownTags.begin(), shownTags.end(), tagID), tagID);
}

void QV_View_PresetTagger::unshow(int64_t tagID) {
    auto found = std::lower_bound(shownTags.begin(), shownTags.end(), tagID);
    if (found != shownTags.end() && *found == tagID) shownTags.erase(found);
}

void QV_View_PresetTagger::drawCell(QV_Context* context, const QV_Rect& rect, const std::string& text, bool set) {
    context->setColour(set ? palette.backSelect : palette.background);
    context->fillRect(rect);
    context->setColour(palette.border);
    // Inset by half a pixel, so that the one pixel wide border lies fully within the cell.
    context->strokeRect({rect.x + 0.5f, rect.y + 0.5f, rect.w - 1.0f, rect.h - 1.0f}, 1.0f);
    context->setColour(set ? palette.textSelect : palette.text);
    const QV_Rect textRect{rect.x, rect.y + getFontVOffset(), rect.w, rect.h};
    context->drawText(text.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
}

void QV_View_PresetTagger::resolvePalette() {
    // Empty slots take the editor's named colours; the selected ones fall back to the plain ones.
    auto slotOr = [this](int slot, const char* name) {
        QV_Colour* colour = getColour(slot);
        return colour ? colour : controlHost().drawingResources().findColour(name);
    };
    palette.background = slotOr(kBackground, "grey");
    palette.border = slotOr(kBorder, "black");
    palette.text = slotOr(kText, "white");
    // Has to come after the plain colours, which serve as the fallback here.
    palette.backSelect = getColour(kBackSelect) ? getColour(kBackSelect) : palette.background;
    palette.textSelect = getColour(kTextSelect) ? getColour(kTextSelect) : palette.text;
}

void QV_View_PresetTagger::draw(QV_Context* context) {
    if (!context) return;
    if (getFont()) context->setFont(getFont());
    context->setFontSize(getFontSize());
    // drawCell reads the palette, so it is resolved before any cell is drawn.
    resolvePalette();
    QV_Tags::Description* tags = tagDescription();
    if (!group || !tags) return;
    ModulePresetList* list = presetList();
    // Its id as a plain value beside the flag: GCC 12 takes the optional's value for possibly unset at its uses.
    const std::optional<int64_t> showcaseTag =
        list && list->isFactoryContentCreation() ? std::nullopt : tags->getShowcaseTagID();
    const bool hasShowcase = showcaseTag.has_value();
    const int64_t showcase = showcaseTag.value_or(-1);
    const int count = firstColumnCount();
    const std::vector<const QV_Tags::Group*> children =
        twoLevel ? tags->getChildGroups(*group) : std::vector<const QV_Tags::Group*>();
    for (int i = 0; i < count; ++i) {
        const int64_t id = cellTag(i);
        // The index still advances, so the remaining cells keep their places in the grid.
        if (!twoLevel && hasShowcase && id == showcase) continue;
        // With two levels, a category also counts as set when just one of its sub-tags is shown.
        bool set = id >= 0 && isShown(id);
        if (twoLevel && size_t(i) < children.size())
            for (const QV_Tags::Tag& tag : children[size_t(i)]->tags) set = set || isShown(tag.id);
        drawCell(context, getCellRect(0, i), getCellText(i), set);
        if (selectedChild == -1 && set) selectedChild = i;
    }
    const QV_Tags::Group* child = twoLevel ? selectedChildGroup() : nullptr;
    if (!child) return;
    const QV_Rect cell = getCellRect(0, selectedChild);
    const float right = cell.x + cell.w;
    // The triangle fills the gap of arrowWidth between the columns and points from the open
    // category to its sub-tags.
    vecT<float> arrow[3] = {{right, cell.y}, {right, cell.y + cell.h}, {right + arrowWidth, cell.y + cell.h * 0.5f}};
    context->setColour(palette.border);
    context->fillPath(arrow, 3);
    // Starts at 1 because the first tag is the category itself, already drawn on the left; tag j
    // therefore takes row j - 1.
    for (size_t j = 1; j < child->tags.size(); ++j) {
        const QV_Tags::Tag& tag = child->tags[j];
        if (hasShowcase && tag.id == showcase) continue;
        drawCell(context, getCellRect(1, int(j) - 1), tag.name, isShown(tag.id));
    }
}

void QV_View_PresetTagger::setOnPreset(ModulePresetList* list, int64_t tagID) {
    // hasPreset holds only during a click. Without a current preset the cells still toggle, but
    // nothing is stored and no alert appears.
    if (hasPreset && !list->addTagToPreset(presetID, tagID, 2)) refuseTag(tagID);
}

// Callers pass mode 0 when another edit with mode 2 follows directly, as when one tag replaces
// another.
void QV_View_PresetTagger::removeFromPreset(ModulePresetList* list, int64_t tagID, int mode) {
    if (hasPreset) list->removeTagFromPreset(presetID, tagID, mode);
}

// Works on the open category, so clickFirstColumn must first make sure that the clicked one is
// open. The category's own tag is left alone, and the result counts the sub-tags taken away.
int QV_View_PresetTagger::clearSubTags(ModulePresetList* list, int mode) {
    const QV_Tags::Group* child = selectedChildGroup();
    int removed = 0;
    for (size_t j = 1; child && j < child->tags.size(); ++j) {
        const int64_t sub = child->tags[j].id;
        if (!isShown(sub)) continue;
        unshow(sub);
        removeFromPreset(list, sub, mode);
        ++removed;
    }
    return removed;
}

void QV_View_PresetTagger::clickFirstColumn(int index, ModulePresetList* list) {
    // The first click on another category just opens it; its tags change only with a click while
    // it is open.
    if (twoLevel && index != selectedChild) {
        selectedChild = index;
        return;
    }
    const int64_t t = cellTag(index);
    if (t < 0) return;
    if (!isShown(t)) {
        // A sub-tag stands in for its category: clearing them leaves the category unset.
        if (twoLevel && clearSubTags(list, 2) > 0) return;
        show(t);
        QV_Tags::Description* tags = tagDescription();
        const int64_t partner = tags && group->mode == 1 ? tags->getPartnerTag(*group, t) : -1;
        // The members of a pair exclude each other. The partner leaves the preset before the new
        // tag is added, so the preset doesn't hold both at once.
        if (!twoLevel && partner >= 0 && isShown(partner)) {
            unshow(partner);
            removeFromPreset(list, partner, 0);
        }
        setOnPreset(list, t);
        return;
    }
    unshow(t);
    // Sub-tags go together with their category, so none stays behind under a category that has
    // been switched off.
    if (twoLevel) clearSubTags(list, 0);
    removeFromPreset(list, t, 2);
}

void QV_View_PresetTagger::clickSubTag(int index, ModulePresetList* list) {
    const QV_Tags::Group* child = selectedChildGroup();
    // Sub-tag cells count from 0 but tags from 1, as the first is the category's own: cell 2 means
    // tags[3]. Adding before comparing also covers a child with no tags at all.
    if (!child || size_t(index) + 1 >= child->tags.size()) return;
    const int64_t h = child->tags[size_t(index) + 1].id;
    const int64_t k = child->tags.front().id;
    if (isShown(h)) {
        unshow(h);
        removeFromPreset(list, h, 2);
        bool anyLeft = false;
        for (size_t j = 1; j < child->tags.size(); ++j) anyLeft = anyLeft || isShown(child->tags[j].id);
        // When the last sub-tag goes, the category's own tag takes over, so the category stays
        // set. Clearing sub-tags through the category cell instead leaves it unset.
        if (!anyLeft) {
            show(k);
            setOnPreset(list, k);
        }
        return;
    }
    show(h);
    // A sub-tag replaces the category's own tag, which is removed first so that it doesn't take up
    // a place when the new tag is added.
    if (isShown(k)) {
        unshow(k);
        removeFromPreset(list, k, 0);
    }
    setOnPreset(list, h);
}

bool QV_View_PresetTagger::mouseDown(vecT<float> point, uint32_t) {
    if (!group) return false;
    ModulePresetList* list = presetList();
    if (!list) return false;
    const std::optional<uint64_t> current = list->getCurrentPresetId();
    // The preset is fixed once for the whole click, so all edits that the click causes go to the
    // same one.
    hasPreset = current.has_value();
    presetID = current ? int64_t(*current) : 0;
    auto holds = [&point](const QV_Rect& r) {
        return point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h;
    };
    // Remembered because clickFirstColumn may change the selection before the sub-tags are tested.
    const int selectedBefore = selectedChild;
    const int count = firstColumnCount();
    for (int i = 0; i < count; ++i)
        if (holds(getCellRect(0, i))) clickFirstColumn(i, list);
    // A click that opened another child only shows its sub-tags.
    if (twoLevel && selectedChild >= 0 && selectedChild == selectedBefore)
        if (const QV_Tags::Group* child = selectedChildGroup())
            for (size_t j = 0; j + 1 < child->tags.size(); ++j)
                if (holds(getCellRect(1, int(j)))) clickSubTag(int(j), list);
    // Ends the validity of presetID, so that edits outside a click do nothing.
    hasPreset = false;
    redraw();
    return false;
}

void QV_View_PresetTagger::refuseTag(int64_t tagID) {
    // Undoes the earlier show(), so that the cells match the preset again; mouseDown redraws
    // afterwards.
    unshow(tagID);
    showAlert(getHost(), {"Tag could not be set!", true},
              {"Preset exceeded maximum number of category tags.", true}, QV_Alerts::kButtonsOK,
              QV_Alerts::kStyleCritical);
}

bool QV_View_PresetTagger::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // The state is compared before and after the base call instead of trusting the argument, so
    // the message goes out only when the visibility really changed, and only for the two-level
    // layout.
    const bool before = isVisible();
    const bool result = QV_FontControl::setVisible(visible, layerMask, withSiblings);
    if (twoLevel && isVisible() != before)
        if (QV_ViewControl* root = controlHost().getRootViewControl())
            root->sendToRegistry(0, QV_ControlMessage::kTaggerVisibility, isVisible() ? 1 : 0, this);
    return result;
}
