/*
 * Builds a scrolling panel of tag buttons from the preset library's tag vocabulary and keeps two
 * id lists, the selected tags and the selected subgroups. rebuild() creates the control tree, and
 * the flow members are plain pointers into it, null when the current layout has no such row. A
 * click changes the lists and tells the delegate. Clicks on category groups and their tags then
 * raise refreshNeeded or refillNeeded, and layoutPass() brings the rows up to date later. Until a
 * draw context exists, building waits behind rebuildPending.
 */
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/QV_ControlTreeWalk.h"
#include "QV_View/PresetBrowser/QV_TagButtonData.h"
#include "QV_View/PresetBrowser/QV_TagPanelParts.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

namespace {

// The position of a name is its value in the colour enum by which getColour() is asked, so a new
// name must go in at the same place in both. The assertions below catch a wrong count but not a
// swapped order.
const QV_ViewControl::SlotName kFilterColours[] = {
    "Background",           "Frame",
    "Header Background",    "Header Text",
    "Header Frame",         "Header Line",
    "Tag Separator Line",   "Tag Background Off",
    "Tag Frame Off",        "Tag Text Off",
    "Tag Background On",    "Tag Frame On",
    "Tag Text On",          "Tag Background Delete",
    "Tag Frame Delete",     "Tag Text Delete",
    "Scrollbar Background", "Scrollbar Frame",
    "Scrollbar Handle",     "Tag Background Off alt",
    "Category Background Off VS", "Category Frame VS",
    "Category Text On",     "Category Background On VS"};
const QV_ViewControl::SlotName kFilterGraphics[] = {"Background",  "Tag Background Off", "Tag Background On",
                                                    "Tag Delete",  "Triangle Open",      "Triangle Closed"};
static_assert(std::size(kFilterColours) == QV_View_TagFilter::kColourCount);
static_assert(std::size(kFilterGraphics) == QV_View_TagFilter::kGraphicCount);

using TF = QV_View_TagFilter;
// Background, frame and text per state; the five-state table is for the category buttons.
const int kTwoStateColours[2][3] = {{TF::kTagBackgroundOff, TF::kTagFrameOff, TF::kTagTextOff},
                                    {TF::kTagBackgroundOn, TF::kTagFrameOn, TF::kTagTextOn}};
// The row is the state computed by updateCategoryStates(): 0 is plain, 1 a selected subgroup, 2 a
// group with a selected tag or one that is just expanded, 3 selected and either holding a selected
// tag or expanded, 4 expanded with a selected tag.
const int kFiveStateColours[5][3] = {{TF::kTagBackgroundOff, TF::kTagFrameOff, TF::kTagTextOff},
                                     {TF::kTagBackgroundOn, TF::kTagFrameOff, TF::kTagTextOn},
                                     {TF::kTagBackgroundOff, TF::kTagFrameOff, TF::kTagTextOn},
                                     {TF::kTagBackgroundOn, TF::kCategoryFrameVS, TF::kTagTextOn},
                                     {TF::kCategoryBackgroundOffVS, TF::kCategoryFrameVS, TF::kTagTextOn}};

constexpr int kReturnKey = 13;
// Inclusive bound: makeButton() asks for a favourite icon for tag ids up to this one.
constexpr int64_t kLastFavouriteTagID = 9999;

// Binary search, so the ids must be sorted ascending. insertSorted(), erase() and normalise() keep
// both selection lists that way; a plain push_back on them would make lookups miss.
bool contains(const std::vector<int64_t>& ids, int64_t id) { return std::binary_search(ids.begin(), ids.end(), id); }
// Keeps the list free of duplicates: an id that is already there is left alone, so one erase()
// undoes any number of inserts.
void insertSorted(std::vector<int64_t>& ids, int64_t id) {
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id) ids.insert(at, id);
}
// The remaining ids keep their order, so a sorted list stays sorted. An absent id changes nothing.
void erase(std::vector<int64_t>& ids, int64_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }
// Brings a list from outside into the form contains() needs: {5, 3, 5} becomes {3, 5}.
void normalise(std::vector<int64_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

QV_ViewControl* QV_View_TagFilter::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_TagFilter(host, bounds);
}

QV_View_TagFilter::QV_View_TagFilter(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setName("TagFilter");
    // The address of create() serves as the key of this control type, as no other function shares
    // it.
    setTypeKey(reinterpret_cast<const void*>(&QV_View_TagFilter::create));
    initControl(0, 0, nullptr, 0, nullptr, kColourCount, kFilterColours, kGraphicCount, kFilterGraphics, false);
    controlHost().addLayoutClient(this);
}

// The host was given a raw pointer to this object in the constructor, so it has to be withdrawn
// before the object goes.
QV_View_TagFilter::~QV_View_TagFilter() { controlHost().removeLayoutClient(this); }

ModulePresetList* QV_View_TagFilter::presetList() const { return controlHost().findPresetList("Presets"); }

// Null while there is no preset list or its database 0 is missing. It is looked up anew on each
// call rather than kept, so callers must test the result each time.
const QV_Tags::Description* QV_View_TagFilter::vocabulary() const {
    ModulePresetList* list = presetList();
    return list && list->getDatabase(0) ? list->getTagDescription() : nullptr;
}

bool QV_View_TagFilter::isFactoryContentCreation() const {
    ModulePresetList* list = presetList();
    return list && list->isFactoryContentCreation();
}

// The content stack is expected to be the first child control. The result is null before the first
// rebuild(), so callers test it.
QV_Layout::Stack* QV_View_TagFilter::contentStack() const {
    return dynamic_cast<QV_Layout::Stack*>(getFirstChildControl());
}

// Each group of attributes is written behind the ones before it, so n must be the running total at
// every call.
int QV_View_TagFilter::getAttributeNames(QV_View_Property* out) {
    int n = QV_ViewControl::getAttributeNames(out);
    n += QV_TagPanel::styleAttributes(out + n, style);
    n += getResizeProperties(out + n);
    return n;
}

// --- Building.

void QV_View_TagFilter::setContentGeometry() {
    // Derives contentRect and the scrollbar's geometry from the current bounds. draw() repeats
    // this and compares the rectangles to notice a resize.
    QV_TagPanel::placeScrollbar(bounds_, kScrollbarWidth, contentRect, scrollbar);
}

// The row pointers refer to controls inside the dropped tree, so they are all cleared with it.
// Null also tells the update methods that a row does not exist; a new row member must be added
// here too.
void QV_View_TagFilter::clearContent() {
    QV_TagPanel::dropContent(*this);
    categoryFlow = subCategoryFlow = selectedTagFlow = flatCategoryFlow = nullptr;
    featureFlow = characterTagFlow = favouriteFlow = nullptr;
    subCategorySeparator = selectedTagSeparator = nullptr;
}

// Lays the stack out at once, whereas most other paths merely mark it with setNeedsLayout().
void QV_View_TagFilter::layoutContent() {
    if (QV_Layout::Stack* stack = contentStack())
        stack->layout(controlHost().drawingResources().getDrawContext(), &bounds_);
}

// Without a vocabulary this returns before clearing, so rows already built stay. The selection
// lists are not touched and survive a rebuild.
void QV_View_TagFilter::rebuild() {
    const QV_Tags::Description* tags = vocabulary();
    if (!tags) return;
    clearContent();
    QV_Layout::Stack* stack = QV_TagPanel::makeStack(getHost(), contentRect);
    // The rows are rebuilt from the vocabulary on every load: a saved script that held them would bring back
    // stale copies beside the new ones, numbered afresh each time.
    stack->setStatusFlags(false, true, false);
    stack->spacing = style.lineHeight;
    addControl(stack, kAllLayers, false);
    stack->setBounds(contentRect);
    // One of two layouts is built: a button per child group with its tags unfolding below, or a
    // flat row of all the category tags. The flow pointers of the other layout stay null, which is
    // how later updates tell them apart.
    if (const QV_Tags::Group* categories = tags->findGroup("Categories", std::strcmp)) {
        if (tags->displaysGroups)
            buildCategoryGroups(*tags, *categories);
        else
            buildCategoryTags(*tags, *categories);
    }
    featureFlow = buildTagGroup(*tags, "Features", 0);
    characterTagFlow = buildTagGroup(*tags, "Character", 0);
    favouriteFlow = buildTagGroup(*tags, "Favourites", 2);
    layoutContent();
    // New buttons do not yet reflect a selection that survived the rebuild. updateButtons() lights
    // them now, and the flags let the next layoutPass() fill the row of the expanded group.
    if (!selectedTags.empty() || !selectedSubGroups.empty()) {
        updateButtons();
        refreshNeeded = refillNeeded = true;
    }
}

// The first alternative name of the group, if it has one, takes the place of its display name in
// the header.
QV_View_Header* QV_View_TagFilter::makeHeader(const QV_Tags::Group& group) {
    const QV_TagPanel::HeaderLook look{getColour(kHeaderBackground), getColour(kHeaderText), getColour(kHeaderLine),
                                       getGraphic(kTriangleOpen),   getGraphic(kTriangleClosed), style.headerAlign,
                                       style.headerTrianglePosition,       style.headerFontSize,          style.headerFontVOffset};
    QV_View_Header* header = QV_TagPanel::makeHeader(
        getHost(), {contentRect.x, contentRect.y, contentRect.w, style.lineHeight},
        group.alternativeNames.empty() ? group.displayName : group.alternativeNames.front(), look, this);
    // Lets '-', '+' and Return on a header reach keyDelegate_handleKey().
    header->keyDelegate = this;
    return header;
}

QV_Layout::LineFlow* QV_View_TagFilter::makeFlow(const std::string& name, int32_t mode) {
    return QV_TagPanel::makeFlow(getHost(), contentRect, name, style.lineHeight, style.tagItemSpacing, style.tagLineAlign, mode);
}

QV_Layout::Spacer* QV_View_TagFilter::makeSeparator() {
    auto* spacer = new QV_Layout::Spacer(getHost(), {contentRect.x, contentRect.y, contentRect.w, style.lineHeight});
    spacer->setEditFlags(0);
    spacer->setColourByName(getColour(kTagSeparatorLine), "Line");
    spacer->lineSize = style.tagSeparatorLineSize;
    spacer->lineAlign = QV_Layout::kAlignCenter;
    spacer->setResizeTypeH(QV_Layout::ResizePolicy::kFlexible);
    return spacer;
}

// The button starts with width 0 and is widened to its text at the end. A states value of 5 picks
// the five-state table and any other value the table with two rows, so 3 or 4 would read past its
// end.
QV_StateButton::Control* QV_View_TagFilter::makeButton(ItemType type, int64_t id, const std::string& text, int states,
                                                       bool focusable) {
    auto* button = new QV_StateButton::Control(getHost(), {contentRect.x, contentRect.y, 0.0f, style.tagItemHeight});
    button->setEditFlags(0);
    QV_TagButtonData::setType(*button, type);
    // Group ids and tag ids go into separate slots, because the click handlers and update loops
    // read the slot they need and skip a button that lacks it.
    QV_TagButtonData::setID(*button, type == kSubGroupItem ? QV_TagButtonData::kSubGroupID : QV_TagButtonData::kTagID, id);
    button->text = text;
    button->setNumStates(states);
    for (int state = 0; state < states; ++state)
        for (int column = 0; column < 3; ++column)
            button->setStateUserData(state, column,
                                     getColour(states == 5 ? kFiveStateColours[state][column] : kTwoStateColours[state][column]));
    button->menuDelegate = this;
    button->mouseDelegate = this;
    // The label of a selected tag takes no keys; the remove button beside it does.
    if (focusable && type != kSelectedTagItem) button->keyDelegate = this;
    button->marginX = style.tagTextMarginH;
    button->marginY = style.tagTextMarginV;
    button->setFontVOffset(style.tagFontVOffset);
    button->setFontSize(style.tagFontSize);
    // The type test keeps a small subgroup id from being taken for a favourite's tag id. If no
    // icon is found, the button stays a plain text button.
    if (type != kSubGroupItem && id <= kLastFavouriteTagID)
        if (QV_Graphic* icon = QV_Presets::loadFavouriteIcon(int(id), getHost())) {
            button->setStateGraphic(0, 0, icon);
            button->setStateGraphic(1, 0, icon);
            button->mode = 1;
        }
    // Measuring text needs a draw context. This is why receiveMessage() and layoutPass() put off
    // the rebuild until there is one.
    if (QV_Context* context = controlHost().drawingResources().getDrawContext()) button->fitWidthToText(context);
    return button;
}

// A square button with the single state 0, as wide as a tag button is high. It carries the same
// tag id as the label beside it; the item type tells the two apart.
QV_StateButton::Control* QV_View_TagFilter::makeRemoveButton(int64_t tagID) {
    auto* button = new QV_StateButton::Control(getHost(), {contentRect.x, contentRect.y, style.tagItemHeight, style.tagItemHeight});
    button->setEditFlags(0);
    QV_TagButtonData::setType(*button, kRemoveItem);
    QV_TagButtonData::setID(*button, QV_TagButtonData::kTagID, tagID);
    QV_Graphic* graphic = getGraphic(kTagDeleteGraphic);
    button->setStateGraphic(0, 0, graphic);
    const int colours[3] = {kTagBackgroundDelete, kTagFrameDelete, kTagTextDelete};
    for (int column = 0; column < 3; ++column) button->setStateUserData(0, column, getColour(colours[column]));
    // Keeps the button recognisable when the skin supplies no delete graphic.
    if (!graphic) button->text.assign(1, 'X');
    button->menuDelegate = this;
    button->mouseDelegate = this;
    button->keyDelegate = this;
    return button;
}

// The showcase tag gets no category button except in factory content creation. If the vocabulary
// names no showcase tag, nothing is hidden.
bool QV_View_TagFilter::showcaseHidden(const QV_Tags::Description& tags, int64_t tagID) const {
    const std::optional<int64_t> showcase = tags.getShowcaseTagID();
    return showcase && *showcase == tagID && !isFactoryContentCreation();
}

// Builds the grouped layout: the group buttons, then the tags of the expanded group, then the
// selected category tags with their remove buttons, with a separator line before each of the last
// two.
void QV_View_TagFilter::buildCategoryGroups(const QV_Tags::Description& tags, const QV_Tags::Group& categories) {
    QV_View_Header* header = makeHeader(categories);
    // The rows sit in an inner stack because enflateChanged() folds a header by hiding its first
    // child alone. Rows added to the header directly would stay visible when it is collapsed.
    QV_Layout::Stack* rows = QV_TagPanel::makeStack(getHost(), {contentRect.x, contentRect.y, contentRect.w, 0.0f});
    header->addControl(rows, kAllLayers, false);
    categoryFlow = makeFlow("Categories", categories.mode);
    subCategorySeparator = makeSeparator();
    subCategoryFlow = makeFlow("SubCategories", 0);
    selectedTagSeparator = makeSeparator();
    selectedTagFlow = makeFlow("SelectedCategoryTags", 1);
    for (QV_ViewControl* row : std::initializer_list<QV_ViewControl*>{categoryFlow, subCategorySeparator, subCategoryFlow,
                                                                      selectedTagSeparator, selectedTagFlow})
        rows->addControl(row, kAllLayers, false);
    for (const QV_Tags::Group* group : tags.getChildGroups(categories))
        categoryFlow->addControl(makeButton(kSubGroupItem, group->id, group->name, 5, true), kAllLayers, false);
    if (QV_Layout::Stack* stack = contentStack()) stack->addControl(header, kAllLayers, false);
    // Nothing is in these rows yet. fillSubCategories() and updateCategoryActiveTagsButtons() show
    // them once they have something to display.
    for (QV_ViewControl* row : std::initializer_list<QV_ViewControl*>{subCategorySeparator, subCategoryFlow,
                                                                      selectedTagSeparator, selectedTagFlow})
        QV_TagPanel::setShown(row, false);
}

// Builds the flat layout with ordinary kTagItem buttons, so a click goes to toggleTag(). Five
// states are requested for the sake of the colour table: toggleTag() and updateButtons() set state
// 0 or 1, and state 1 there keeps the unlit frame colour.
void QV_View_TagFilter::buildCategoryTags(const QV_Tags::Description& tags, const QV_Tags::Group& categories) {
    QV_View_Header* header = makeHeader(categories);
    QV_Layout::Stack* rows = QV_TagPanel::makeStack(getHost(), {contentRect.x, contentRect.y, contentRect.w, 0.0f});
    header->addControl(rows, kAllLayers, false);
    flatCategoryFlow = makeFlow("Categories", categories.mode);
    rows->addControl(flatCategoryFlow, kAllLayers, false);
    for (const QV_Tags::Group* group : tags.getChildGroups(categories))
        for (const QV_Tags::Tag& tag : group->tags) {
            if (showcaseHidden(tags, tag.id)) continue;
            flatCategoryFlow->addControl(
                makeButton(kTagItem, tag.id, tags.getTagPath(tag.id, QV_Tags::Description::NameMode::DisplayName), 5,
                           true),
                kAllLayers, false);
        }
    if (QV_Layout::Stack* stack = contentStack()) stack->addControl(header, kAllLayers, false);
}

// Builds one headed section and returns its flow, or null if the vocabulary lacks the group or
// there is no stack. updateButtons() skips null flows.
QV_Layout::LineFlow* QV_View_TagFilter::buildTagGroup(const QV_Tags::Description& tags, const char* name,
                                                      int pathType) {
    const QV_Tags::Group* group = tags.findGroup(name, std::strcmp);
    QV_Layout::Stack* stack = contentStack();
    if (!group || !stack) return nullptr;
    QV_View_Header* header = makeHeader(*group);
    QV_Layout::LineFlow* flow = makeFlow(group->name, group->mode);
    header->addControl(flow, kAllLayers, false);
    for (const QV_Tags::Tag& tag : group->tags) {
        if (tag.id == 0) continue;
        QV_StateButton::Control* button =
            makeButton(kTagItem, tag.id, tags.getTagPath(tag.id, QV_Tags::Description::NameMode(pathType)), 2, true);
        if (group->mode == 1) {
            const bool odd = (tag.id & 1) != 0;
            if (odd) button->setStateUserData(0, 0, getColour(kTagBackgroundOffAlt));
            // In mode 1 two opposite tags have neighbouring ids, the even one first: 12 is paired
            // with 13 and 13 with 12. toggleTag() uses the stored id to switch the opposite off.
            QV_TagButtonData::setID(*button, QV_TagButtonData::kPairTagID, odd ? tag.id - 1 : tag.id + 1);
        }
        flow->addControl(button, kAllLayers, false);
    }
    stack->addControl(header, kAllLayers, false);
    return flow;
}

// --- Selection and states.

bool QV_View_TagFilter::anySelectedIn(const QV_Tags::Group& group) const {
    // Finds the first selected id not below the group's range and tests it against the inclusive
    // end. With {3, 12, 40} selected, a group of 10 to 19 finds 12 and answers true; a group of 20
    // to 29 finds 40 and answers false.
    const auto from = std::lower_bound(selectedTags.begin(), selectedTags.end(), group.firstTagID);
    return from != selectedTags.end() && *from <= group.lastTagID;
}

// Picks the selected tags that belong to the categories, in ascending order, leaving out features,
// character tags and favourites.
std::vector<int64_t> QV_View_TagFilter::selectedCategoryTags() const {
    std::vector<int64_t> found;
    const QV_Tags::Description* tags = vocabulary();
    const QV_Tags::Group* categories = tags ? tags->findGroup("Categories", std::strcmp) : nullptr;
    if (!categories) return found;
    const std::vector<const QV_Tags::Group*> children = tags->getChildGroups(*categories);
    if (children.empty()) return found;
    // One range spans all child groups, which relies on their coming in ascending order of tag
    // ids. An id in a gap between two groups would pass too; updateCategoryActiveTagsButtons()
    // sorts such ids out.
    const int64_t first = children.front()->firstTagID;
    const int64_t last = children.back()->lastTagID;
    for (int64_t id : selectedTags)
        if (first <= id && id <= last) found.push_back(id);
    return found;
}

// For a selection set from outside: the delegate is not told, so a delegate may call this without
// starting a loop. The lists may come unsorted and with duplicates, and may be the members
// themselves, in which case they are merely normalised.
void QV_View_TagFilter::setSelection(const std::vector<int64_t>& tagIDs, const std::vector<int64_t>& subGroupIDs) {
    if (&tagIDs != &selectedTags) selectedTags = tagIDs;
    if (&subGroupIDs != &selectedSubGroups) selectedSubGroups = subGroupIDs;
    normalise(selectedTags);
    normalise(selectedSubGroups);
    updateButtons();
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

// Also forgets which group is expanded. As in setSelection(), the delegate is not told.
void QV_View_TagFilter::clearSelection() {
    selectedTags.clear();
    selectedSubGroups.clear();
    subGroupExpanded = false;
    updateButtons();
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

// Sets the button states from the selection lists, which are the reference; the buttons hold no
// selection of their own. It ends by deleting and recreating the selected-tag row, so pointers to
// buttons in that row do not survive a call.
void QV_View_TagFilter::updateButtons() {
    for (QV_Layout::LineFlow* flow : {flatCategoryFlow, featureFlow, characterTagFlow, favouriteFlow}) {
        if (!flow) continue;
        for (QV_ViewControl* child = flow->getFirstChildControl(); child; child = child->getNextControl())
            if (auto* button = dynamic_cast<QV_StateButton::Control*>(child))
                if (const auto id = QV_TagButtonData::id(*button, QV_TagButtonData::kTagID))
                    button->setCurrentState(contains(selectedTags, *id) ? 1 : 0);
    }
    updateCategoryStates();
    updateSubCategoryButtons();
    updateCategoryActiveTagsButtons();
    redraw();
}

void QV_View_TagFilter::updateCategoryStates() {
    if (!categoryFlow) return;
    const QV_Tags::Description* tags = vocabulary();
    for (QV_ViewControl* child = categoryFlow->getFirstChildControl(); child; child = child->getNextControl()) {
        auto* button = dynamic_cast<QV_StateButton::Control*>(child);
        const auto g = button ? QV_TagButtonData::id(*button, QV_TagButtonData::kSubGroupID) : std::nullopt;
        if (!g) continue;
        const QV_Tags::Group* group = tags ? tags->findGroupByID(*g) : nullptr;
        // d adds up 1 for selected, 2 for holding a selected tag and 4 for expanded. Sums 0 to 3
        // are the state itself; above that 2 is taken off, so expanded alone gives 4 - 2 = 2,
        // expanded and selected 5 - 2 = 3, expanded with a tag 6 - 2 = 4. All three make 7, and
        // the 5 left is capped at 4, the last row of the colour table.
        int d = contains(selectedSubGroups, *g) ? 1 : 0;
        if (group && anySelectedIn(*group)) d += 2;
        if (subGroupExpanded && expandedSubGroup == *g) d += 4;
        // Selected, with a selected tag and expanded at once comes only from outside: it shows as expanded with a tag.
        button->setCurrentState(d <= 3 ? d : std::min(d - 2, 4));
    }
}

// Applies to the grouped layout alone, as categoryFlow is null in the flat one. enflateChanged()
// calls it last, after it has changed the visibility of the headers' contents.
void QV_View_TagFilter::updateSectionVisibility() {
    if (!categoryFlow) return;
    QV_TagPanel::setShown(subCategorySeparator, subGroupExpanded);
    QV_TagPanel::setShown(subCategoryFlow, subGroupExpanded);
    const bool selectedRow = !selectedCategoryTags().empty() || !selectedSubGroups.empty();
    QV_TagPanel::setShown(selectedTagSeparator, selectedRow);
    QV_TagPanel::setShown(selectedTagFlow, selectedRow);
}

// Recreates the tag buttons of the expanded group. They come out unlit, so
// updateSubCategoryButtons() has to follow, as it does in layoutPass().
void QV_View_TagFilter::fillSubCategories() {
    if (!subCategoryFlow) return;
    updateCategoryStates();
    QV_TagPanel::deleteChildren(subCategoryFlow);
    QV_TagPanel::setShown(subCategoryFlow, subGroupExpanded);
    QV_TagPanel::setShown(subCategorySeparator, subGroupExpanded);
    if (!subGroupExpanded) return;
    const QV_Tags::Description* tags = vocabulary();
    const QV_Tags::Group* group = tags ? tags->findGroupByID(expandedSubGroup) : nullptr;
    // An expanded id can come from a kShowTagGroup message and need not exist in the vocabulary;
    // the row then stays empty.
    if (!group) return;
    for (const QV_Tags::Tag& tag : group->tags) {
        if (showcaseHidden(*tags, tag.id)) continue;
        subCategoryFlow->addControl(
            makeButton(kSubCategoryTagItem, tag.id, tags->getTagPath(tag.id, QV_Tags::Description::NameMode::Name), 2,
                       true),
            kAllLayers, false);
    }
}

// A hidden row is skipped to save work. setVisible() calls this again when the panel appears, so
// the states catch up then.
void QV_View_TagFilter::updateSubCategoryButtons() {
    if (!subCategoryFlow || !subCategoryFlow->isVisible(true)) return;
    for (QV_ViewControl* child = subCategoryFlow->getFirstChildControl(); child; child = child->getNextControl())
        if (auto* button = dynamic_cast<QV_StateButton::Control*>(child))
            if (QV_TagButtonData::type(*button) == kSubCategoryTagItem)
                if (const auto id = QV_TagButtonData::id(*button, QV_TagButtonData::kTagID))
                    button->setCurrentState(contains(selectedTags, *id) ? 1 : 0);
}

// Recreates the row of selected category tags, a label and a remove button for each, and carries
// the focus over from an old button to its replacement.
void QV_View_TagFilter::updateCategoryActiveTagsButtons() {
    if (!selectedTagFlow) return;
    const std::vector<int64_t> shown = selectedCategoryTags();
    // The focused button may be one of those rebuilt here: the focus goes to its successor afterwards.
    std::optional<QV_TagButtonData::Identity> focused;
    if (auto* button = dynamic_cast<QV_StateButton::Control*>(controlHost().getMouseControl())) {
        // The focused button may belong to another panel, so it counts only if it is found in this
        // stack. Otherwise the focus is left alone.
        bool own = false;
        if (QV_Layout::Stack* stack = contentStack())
            QV_ControlTreeWalk::visitViewControls(stack, [&](QV_ViewControl* c) { own = own || c == button; });
        if (own) {
            focused = QV_TagButtonData::identity(*button);
            // The focus is parked on the root control before the row is deleted, so that the host
            // does not keep pointing at a deleted button.
            if (QV_ViewControl* root = controlHost().getRootViewControl()) root->controlHost().setMouseControl(root, false);
        }
    }
    QV_TagPanel::deleteChildren(selectedTagFlow);
    QV_TagPanel::setShown(selectedTagFlow, !shown.empty());
    QV_TagPanel::setShown(selectedTagSeparator, !shown.empty());
    const QV_Tags::Description* tags = vocabulary();
    const QV_Tags::Group* categories = tags ? tags->findGroup("Categories", std::strcmp) : nullptr;
    if (!shown.empty() && categories)
        for (const QV_Tags::Group* group : tags->getChildGroups(*categories))
            for (int64_t id : shown) {
                // The tags appear group by group, and by ascending id within a group. An id that
                // no child group holds or that the vocabulary no longer knows gets no button,
                // though it stays selected.
                if (!group->holds(id) || !tags->findTag(id)) continue;
                QV_StateButton::Control* label =
                    makeButton(kSelectedTagItem, id, tags->getTagPath(id, QV_Tags::Description::NameMode::SubGroupPath),
                               2, false);
                label->setCurrentState(1);
                selectedTagFlow->addControl(label, kAllLayers, false);
                selectedTagFlow->addControl(makeRemoveButton(id), kAllLayers, false);
            }
    if (!focused) return;
    QV_StateButton::Control* match = nullptr;
    QV_StateButton::Control* firstSubGroup = nullptr;
    if (QV_Layout::Stack* stack = contentStack())
        QV_ControlTreeWalk::visitViewControls(stack, [&](QV_ViewControl* c) {
            auto* button = dynamic_cast<QV_StateButton::Control*>(c);
            if (!button) return;
            const QV_TagButtonData::Identity identity = QV_TagButtonData::identity(*button);
            if (identity == *focused) match = button;
            if (!firstSubGroup && identity.type == kSubGroupItem) firstSubGroup = button;
        });
    // After a remove button has done its work, its tag is gone and no new button has the same
    // identity. The focus then goes to the first group button, so keyboard users keep a place in
    // the panel.
    if (!match && focused->type == kRemoveItem) match = firstSubGroup;
    if (match) match->controlHost().setMouseControl(match, false);
}

// --- Clicks and keys.

void QV_View_TagFilter::tellDelegate() {
    // Called by the click handlers after the lists have changed, so the delegate sees the new
    // selection, sorted and without duplicates.
    if (delegate) delegate->tagFilterChanged(selectedTags, selectedSubGroups);
}

bool QV_View_TagFilter::mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float>, uint32_t modifiers) {
    auto* button = dynamic_cast<QV_StateButton::Control*>(control);
    if (!button) return false;
    // The label of a selected tag falls to the default case and does nothing; its remove button
    // takes the tag away.
    switch (QV_TagButtonData::type(*button)) {
        case kTagItem: toggleTag(*button); break;
        case kSubGroupItem: selectSubGroup(*button, modifiers); break;
        case kSubCategoryTagItem: toggleSubCategoryTag(*button); break;
        case kRemoveItem: removeSelectedTag(*button); break;
        default: break;
    }
    return false;
}

// Handles tags whose buttons are not recreated by the change, so the states are set directly and
// no refresh flag is needed.
void QV_View_TagFilter::toggleTag(QV_StateButton::Control& button) {
    const auto t = QV_TagButtonData::id(button, QV_TagButtonData::kTagID);
    if (!t) return;
    if (contains(selectedTags, *t)) {
        erase(selectedTags, *t);
        button.setCurrentState(0);
    } else {
        insertSorted(selectedTags, *t);
        button.setCurrentState(1);
        // Opposite tags exclude each other: switching 13 on switches 12 off. Switching 13 off
        // again does not bring 12 back, so both may be off.
        const auto partner = QV_TagButtonData::id(button, QV_TagButtonData::kPairTagID, false);
        if (partner && contains(selectedTags, *partner)) {
            erase(selectedTags, *partner);
            // The partner's button is taken to be the direct neighbour, before this one if its id
            // is smaller and after it otherwise. Putting another control between the two in
            // buildTagGroup() would leave the partner's button lit.
            QV_Tree* neighbour = *partner < *t ? button.prev : button.next;
            if (auto* other = dynamic_cast<QV_StateButton::Control*>(neighbour)) other->setCurrentState(0);
        }
    }
    tellDelegate();
    redraw();
}

// The first click on a group expands and usually selects it; a click on the expanded group folds
// and deselects it.
void QV_View_TagFilter::selectSubGroup(QV_StateButton::Control& button, uint32_t modifiers) {
    const auto g = QV_TagButtonData::id(button, QV_TagButtonData::kSubGroupID);
    if (!g) return;
    if (subGroupExpanded && expandedSubGroup == *g) {
        subGroupExpanded = false;
        const bool wasSelected = contains(selectedSubGroups, *g);
        erase(selectedSubGroups, *g);
        refreshNeeded = refillNeeded = true;
        // Folding alone does not alter the filter, so the delegate hears of it only if the group
        // had been selected.
        if (wasSelected) tellDelegate();
        redraw();
        return;
    }
    subGroupExpanded = true;
    expandedSubGroup = *g;
    // With group 3 selected, a click on group 5 leaves {5}, and with Command {3, 5}. The modifiers
    // must be Command alone; combined with another key it counts as a plain click. Selected tags
    // are kept in both cases.
    if (modifiers != QV_Keys::kCommand) selectedSubGroups.clear();
    const QV_Tags::Description* tags = vocabulary();
    const QV_Tags::Group* group = tags ? tags->findGroupByID(*g) : nullptr;
    // A group with a selected tag is not selected itself, since the tag already stands for a
    // narrower choice within it.
    if (!(group && anySelectedIn(*group))) insertSorted(selectedSubGroups, *g);
    tellDelegate();
    refreshNeeded = refillNeeded = true;
    redraw();
}

// When the last selected tag of the expanded group goes, the group itself becomes selected again,
// so the filter widens to the group instead of dropping it. Must run after the tag is erased, or
// anySelectedIn() would still find it. A group that is not expanded is not restored.
void QV_View_TagFilter::restoreSubGroupIfEmptied(int64_t tagID) {
    const QV_Tags::Description* tags = vocabulary();
    const QV_Tags::Group* group = tags ? tags->findGroupForTag(tagID) : nullptr;
    if (group && subGroupExpanded && group->id == expandedSubGroup && !anySelectedIn(*group))
        insertSorted(selectedSubGroups, group->id);
}

void QV_View_TagFilter::toggleSubCategoryTag(QV_StateButton::Control& button) {
    const auto t = QV_TagButtonData::id(button, QV_TagButtonData::kTagID);
    if (!t) return;
    if (!contains(selectedTags, *t)) {
        insertSorted(selectedTags, *t);
        const QV_Tags::Description* tags = vocabulary();
        // The reverse of restoreSubGroupIfEmptied(): the chosen tag replaces the selection of its
        // whole group.
        if (const QV_Tags::Group* group = tags ? tags->findGroupForTag(*t) : nullptr) erase(selectedSubGroups, group->id);
    } else {
        erase(selectedTags, *t);
        restoreSubGroupIfEmptied(*t);
    }
    tellDelegate();
    // refillNeeded stays as it is, because the same group remains expanded and its buttons can be
    // kept. Their states and the row of selected tags are what changes.
    refreshNeeded = true;
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

void QV_View_TagFilter::removeSelectedTag(QV_StateButton::Control& button) {
    const auto t = QV_TagButtonData::id(button, QV_TagButtonData::kTagID);
    if (!t) return;
    erase(selectedTags, *t);
    restoreSubGroupIfEmptied(*t);
    tellDelegate();
    // The clicked button is one of those that updateCategoryActiveTagsButtons() deletes, so the
    // row is not rebuilt here but in the next layoutPass().
    refreshNeeded = true;
}

// On a header, '-' folds, '+' unfolds and Return toggles. The first two count as handled even if
// the header is already in that state.
bool QV_View_TagFilter::keyDelegate_handleKey(QV_ViewControl* control, int character, uint32_t modifiers) {
    if (auto* header = dynamic_cast<QV_View_Header*>(control)) {
        if (character == '-') {
            if (!header->collapsed) header->setCollapsed(true);
        } else if (character == '+') {
            if (header->collapsed) header->setCollapsed(false);
        } else if (character == kReturnKey) {
            header->setCollapsed(!header->collapsed);
        } else {
            return false;
        }
        return true;
    }
    if (character != kReturnKey || !control) return false;
    // Return acts as a click. The point is not used by the handler, but the modifiers are: Command
    // with Return adds a group to the selection.
    mouseDelegate_mouseDown(control, {0.0f, 0.0f}, modifiers);
    return true;
}

// Brings the content of every header in line with its collapsed flag, not just that of the one
// that changed. The argument is unused, which lets setVisible() pass null.
void QV_View_TagFilter::enflateChanged(QV_View_Header*) {
    QV_Layout::Stack* stack = contentStack();
    if (!stack) return;
    for (QV_ViewControl* child = stack->getFirstChildControl(); child; child = child->getNextControl()) {
        auto* header = dynamic_cast<QV_View_Header*>(child);
        if (!header) continue;
        QV_ViewControl* content = header->getFirstChildControl();
        if (!content) continue;
        if (header->collapsed && content->isVisible(true))
            content->setVisible(false, kAllLayers, false);
        else if (!header->collapsed && !content->isVisible(true))
            content->setVisible(true, kAllLayers, false);
    }
    layoutContent();
    redraw();
    updateSectionVisibility();
}

// --- Layout pass, messages, visibility.

void QV_View_TagFilter::layoutPass() {
    // Pending refreshes go before a pending rebuild, which then waits for a later pass. Each flag
    // is lowered before its work starts, so a request raised during that work is kept for the next
    // pass.
    if (refreshNeeded) {
        refreshNeeded = false;
        // refillNeeded is looked at only here, so whoever sets it must set refreshNeeded as well.
        // The refill comes before the updates below because they light the buttons it creates.
        if (refillNeeded) {
            refillNeeded = false;
            fillSubCategories();
        }
        updateCategoryStates();
        updateSubCategoryButtons();
        updateCategoryActiveTagsButtons();
        redraw();
    } else if (rebuildPending && controlHost().drawingResources().getDrawContext()) {
        rebuildPending = false;
        rebuild();
    } else {
        // With nothing to do, the pass must end here; otherwise every pass would ask for another
        // layout and redraw.
        return;
    }
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

void QV_View_TagFilter::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_ControlMessage::kLayerChanged:
        case QV_ControlMessage::kViewInitialized:
            updateCategoryStates();
            updateSectionVisibility();
            if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
            redraw();
            // Both messages share the steps above. A layer change ends here, while a newly
            // initialised view goes on to build its contents.
            if (type == QV_ControlMessage::kLayerChanged) break;
            setContentGeometry();
            if (controlHost().drawingResources().getDrawContext()) {
                rebuild();
                if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
                redraw();
            } else {
                rebuildPending = true;
            }
            break;
        case QV_ControlMessage::kShowTagGroup: {
            // The group id travels in the 32-bit argument; the vocabulary's group ids are small.
            const int64_t g = argument;
            // A group that is already expanded is left alone. Otherwise the group is shown
            // expanded without being selected, and the delegate is not told, as the filter itself
            // has not changed.
            if (!subGroupExpanded || g != expandedSubGroup) {
                subGroupExpanded = true;
                expandedSubGroup = g;
                if (isGrouped()) refreshNeeded = refillNeeded = true;
            }
            break;
        }
        default: break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

bool QV_View_TagFilter::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool before = isVisible();
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    // Acts only on the change from hidden to visible, to make up for the updates skipped while the
    // rows were hidden and to apply the headers' collapsed flags again.
    if (!before && isVisible()) {
        updateSubCategoryButtons();
        updateCategoryActiveTagsButtons();
        redraw();
        enflateChanged(nullptr);
    }
    return result;
}

// --- Scrolling and drawing.

bool QV_View_TagFilter::mouseDown(vecT<float> point, uint32_t) {
    return QV_TagPanel::scrollMouseDown(*this, scrollbar, point);
}

bool QV_View_TagFilter::mouseDrag(vecT<float> point, uint32_t) {
    return QV_TagPanel::scrollMouseDrag(*this, scrollbar, point);
}

void QV_View_TagFilter::mouseUp(vecT<float> point, uint32_t) { QV_TagPanel::scrollMouseUp(*this, scrollbar, point); }

bool QV_View_TagFilter::mouseWheel(vecT<float>, float dx, float dy, uint32_t, int32_t) {
    return QV_TagPanel::scrollWheel(*this, scrollbar, contentStack(), contentRect, dx, dy);
}

void QV_View_TagFilter::draw(QV_Context* context) {
    QV_Layout::Stack* stack = contentStack();
    if (!stack || !context) return;
    // The bounds may have changed since the last drawing. A new layout is requested only if the
    // content rectangle really differs, since asking on each draw would repeat the layout
    // needlessly.
    const QV_Rect before = contentRect;
    setContentGeometry();
    if (before.x != contentRect.x || before.y != contentRect.y || before.w != contentRect.w || before.h != contentRect.h)
        stack->setNeedsLayout();
    QV_TagPanel::followScrollbar(stack, scrollbar, contentRect);
    QV_TagPanel::drawPanel(*context, bounds_, contentRect, getGraphic(kBackgroundGraphic), getColour(kBackground),
                           scrollbar, getColour(kScrollbarBackground), getColour(kScrollbarFrame),
                           getColour(kScrollbarHandle));
}

void QV_View_TagFilter::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                    bool withSiblings) {
    QV_TagPanel::paintPanel(*this, contentStack(), context, clip, drawSelf, drawOverlays, withSiblings);
}

bool QV_View_TagFilter::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    // The base is called with open = false so that the menu is shown from one place, at the end.
    // Without a menu builder, or when not asked to open, the answer is true.
    QV_ViewControl::performEditMenu(point, false);
    if (menus) menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    return open && menus ? menus->showMenu() : true;
}
