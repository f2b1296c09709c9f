/*
 * Runs the preset browser: it finds its parts in the skin by name, shares its width among manager,
 * selector and inspector columns, and connects a text field and a tag filter to the searches of
 * the preset library. Messages drive most of it, and kViewInitialized must come first because it
 * fills the part pointers. The current search is shared state: text and filter input create or
 * edit it, a selected search folder replaces it, and endSearch lets it go. Layout changes only
 * mark the columns dirty, and the next draw carries them out.
 */
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_PresetSearchRoad.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
// The order matters: after background and border come four colours for the idle indicator and four
// for the scanning one, which findSubViews addresses by offset. The assertion below checks the
// count but not the order, and the names are matched as text, including the blank in "Scan On :".
const QV_ViewControl::SlotName kBrowserColours[] = {
    "Background",          "Border",         "Scan Off:Background", "Scan Off:Frame", "Scan Off:Text",
    "Scan Off:Progress",   "Scan On :Background", "Scan On :Frame", "Scan On :Text", "Scan On :Progress"};
const QV_ViewControl::SlotName kBrowserGraphics[] = {"Background"};
static_assert(std::size(kBrowserColours) == QV_View_PresetBrowser::kColourCount);

// Packs four characters into one number, the first in the highest byte: "resP" becomes 0x72657350.
// The array size of 5 counts the terminator, so a literal of another length does not compile.
constexpr uint32_t fourCC(const char (&code)[5]) {
    return uint32_t(code[0]) << 24 | uint32_t(code[1]) << 16 | uint32_t(code[2]) << 8 | uint32_t(code[3]);
}

// A part of the skin by exact name (or by prefix), of the class asked for; another class counts as missing.
template <typename T>
T* findPart(QV_ViewControl& from, const char* name, bool prefix = false) {
    QV_Tree* found = prefix ? from.findByNamePrefix(name, 0) : from.findByName(name);
    return dynamic_cast<T*>(found);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border of two adjoining rectangles hits just one of them.
bool holds(const QV_Rect& r, vecT<float> p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
}  // namespace

QV_ViewControl* QV_View_PresetBrowser::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetBrowser(host, bounds);
}

QV_View_PresetBrowser::QV_View_PresetBrowser(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("PresetBrowser");
    initControl(0, 0, nullptr, 0, nullptr, kColourCount, kBrowserColours, int(std::size(kBrowserGraphics)),
                kBrowserGraphics, true);
}

QV_View_PresetBrowser::~QV_View_PresetBrowser() = default;

// The timer asks for the list on every tick: the look-up by name runs again only when the lists changed.
ModulePresetList* QV_View_PresetBrowser::presetList() const {
    const QV_View_Interface* engine = controlHost().getViewInterface();
    const uint64_t stamp = engine ? engine->presetListsStamp() : 0;
    // A stamp of 0, which also stands for a missing interface, is not trusted as a match, so the
    // look-up then runs on every call. A null result is kept like any other until the stamp
    // changes, and callers have to check for it.
    if (stamp == 0 || stamp != foundPresetListStamp_) {
        foundPresetList_ = controlHost().findPresetList("Presets");
        foundPresetListStamp_ = stamp;
    }
    return foundPresetList_;
}

int QV_View_PresetBrowser::getAttributeNames(QV_View_Property* out) {
    // The base class writes its descriptors first and the four below follow, so the array needs
    // room for both.
    int count = QV_ViewControl::getAttributeNames(out);
    out[count] = QV_View_Property::integer("columns", &columns, 0, 99, 1);
    // The step is set on the entry just written, and the count moves on only here; incrementing it
    // a line earlier would put the step on the next entry.
    out[count++].step = 1;
    out[count++] = QV_View_Property::floatValue("spacing", &spacing, 0, 99, 0, 1);
    out[count++] = QV_View_Property::floatValue("margin H", &marginH, 0, 99, 0, 1);
    out[count++] = QV_View_Property::floatValue("margin V", &marginV, 0, 99, 0, 1);
    return count;
}

// Looks up each part, connects the delegates, then brings the controls in line with the preset
// list. It can run again at any time, since each pointer is overwritten. A skin may lack any part
// or have another class under its name, which leaves a null pointer, so the code using the parts
// checks for that. The update calls come last because they work on the pointers set here.
void QV_View_PresetBrowser::findSubViews() {
    managerStack = findPart<QV_Layout::Stack>(*this, "_PresetManagerStack");
    selectorStack = findPart<QV_Layout::Stack>(*this, "_PresetSelectorStack");
    inspectorStack = findPart<QV_Layout::Stack>(*this, "_PresetInspectorStack");
    managerFrameStack = findPart<QV_Layout::Stack>(*this, "_PresetManagerFrameStack");
    tagFilterFrameStack = findPart<QV_Layout::Stack>(*this, "_TagFilterFrameStack");
    displayRootStack = findPart<QV_Layout::Stack>(*this, "_DisplayRootStack");
    directoryButton = findPart<QV_View_Button>(*this, "_DirectoryButton");
    searchButton = findPart<QV_View_Button>(*this, "_SearchButton");
    viewMenuButtonPS = findPart<QV_View_Button>(*this, "_ViewMenuButtonPS");
    viewMenuButtonPI = findPart<QV_View_Button>(*this, "_ViewMenuButtonPI");
    presetManager = findPart<QV_View_PresetManager>(*this, "_PresetManagerView");
    // The one part found by prefix, so its full name may carry a suffix.
    tagFilter = findPart<QV_View_TagFilter>(*this, "_TagFilterView", true);
    presetSelector = findPart<QV_View_PresetSelector>(*this, "_PresetSelectorView");
    showJunkButton = findPart<QV_View_Button>(*this, "_ShowJunkButton");
    showTagInspectorButton = findPart<QV_View_Button>(*this, "_ShowTagInspectorButton");
    restoreButton = findPart<QV_View_Button>(*this, "_RestoreButton");
    restoreLabel = findPart<QV_View_Label>(*this, "_RestoreLabel");
    displayPathLabel = findPart<QV_View_Label>(*this, "_DisplayPathLabel");
    searchTextInput = findPart<QV_View_TextInput>(*this, "_SearchTextInput");
    databaseUpdateIndicator = findPart<QV_StateButton::Control>(*this, "_DatabaseUpdateIndicator");

    if (directoryButton) directoryButton->setLabel(int(fourCC("pbSD")), "DIRECTORY", 0);
    if (searchButton) searchButton->setLabel(int(fourCC("pbSS")), "SEARCH", 0);
    if (restoreButton) restoreButton->setLabel(int(fourCC("resP")), "RESTORE", 0);
    for (QV_View_Button* button : {viewMenuButtonPS, viewMenuButtonPI})
        if (button) button->menuDelegate = this;
    if (tagFilter) tagFilter->delegate = this;
    if (searchTextInput) searchTextInput->delegate = this;
    if (presetManager) {
        presetManager->setModuleName("Presets");
        presetManager->setEnterOnDoubleClick(true);
        presetManager->setResizeTypeV(QV_Layout::ResizePolicy::kFlexible);
    }
    ModulePresetList* list = presetList();
    // Without a library there is nothing to search, so the field starts disabled; later the
    // database messages switch it through showIndicator.
    if (searchTextInput) searchTextInput->setEnabled(list && list->getDatabase(0));
    if (databaseUpdateIndicator) {
        databaseUpdateIndicator->progressDelegate = this;
        databaseUpdateIndicator->setNumStates(2);
        // The colours lie four to a state: state 1 with slot 2 is six entries after the first idle
        // colour, which is the text colour while scanning.
        for (int state = 0; state < 2; ++state)
            for (int slot = 0; slot < QV_StateButton::State::kUserDataSlots; ++slot)
                databaseUpdateIndicator->setStateUserData(state, slot, getColour(kScanOffBackground + 4 * state + slot));
        if (list) list->refreshDatabaseState();
    }
    updateShowTagsButton();
    updateColumns();
    updateShowJunkButton();
    updateDisplayPath();
    updateRestoreLabel();
}

// Checks the kept pointers against the editor's tree. One lost part is enough to look up all of
// them, and the loop ends there because its array still holds the old pointers.
void QV_View_PresetBrowser::dropLostSubViews() {
    const QV_ViewControl* parts[] = {managerStack,     selectorStack,        inspectorStack,   managerFrameStack,
                                     tagFilterFrameStack, displayRootStack,  directoryButton,  searchButton,
                                     viewMenuButtonPS, viewMenuButtonPI,     presetManager,    tagFilter,
                                     presetSelector,   showJunkButton,       showTagInspectorButton, restoreButton,
                                     restoreLabel,     displayPathLabel,     searchTextInput,  databaseUpdateIndicator};
    for (const QV_ViewControl* part : parts)
        if (part && !isInEditorTree(part)) {
            findSubViews();
            return;
        }
}

// Rebuilds the column weights and the mode buttons from the current modes and the list. With 4
// columns and the inspector shown, the manager gets 1, the selector 2 and the inspector 1; with 1
// column and no inspector the selector would get 0 and is raised to 1.
void QV_View_PresetBrowser::updateColumns() {
    columnList.clear();
    ModulePresetList* list = presetList();
    const int info = list && list->isPresetInspectorShown() ? 1 : 0;
    // A weight below 1 would give the preset list no room or a negative one.
    const int selectorWeight = std::max(1, columns - 1 - info);
    if (searchButton) searchButton->setValueIndex(searchMode ? 1 : 0);
    if (directoryButton) directoryButton->setValueIndex(directoryMode ? 1 : 0);
    // The modes decide which of the two frames takes part in the layout. This sets only the flags,
    // so the callers that switch modes also mark the manager stack for layout.
    if (tagFilterFrameStack) tagFilterFrameStack->inLayout = searchMode;
    if (managerFrameStack) managerFrameStack->inLayout = directoryMode;
    if (managerStack) columnList.push_back({1, managerStack});
    if (selectorStack) columnList.push_back({selectorWeight, selectorStack});
    // A hidden inspector stays in the list with weight 0 instead of being left out.
    if (inspectorStack) columnList.push_back({info, inspectorStack});
    if (presetSelector) presetSelector->setColumns(selectorWeight);
    updateViewMenuButtons();
    // The columns are not moved here; draw sees the mark and calls layoutColumns.
    layoutDirty = true;
    redraw();
}

// Rounds the height between the margins to whole rows. If a row were 16 high and the margin 4, a
// height of 205 would leave 197, or 12.3 rows, and give 12 * 16 + 8 = 200. It rounds to the
// nearest row, so the result can also be up to half a row taller than the bounds.
QV_Rect QV_View_PresetBrowser::snappedArea(const QV_Rect& bounds, float marginV) {
    QV_Rect area = bounds;
    area.h = std::round((bounds.h - 2.0f * marginV) / kRowHeight) * kRowHeight + 2.0f * marginV;
    return area;
}

void QV_View_PresetBrowser::layoutColumns() {
    std::vector<QV_Layout::ColumnEntry> entries;
    // The entries keep the order of columnList, which updateColumns fills with manager, selector
    // and inspector in turn.
    for (const Column& column : columnList) entries.push_back({column.weight, column.stack});
    QV_Layout::distributeRow({spacing, marginH, marginV}, entries, snappedArea(bounds_, marginV));
    layoutDirty = false;
}

void QV_View_PresetBrowser::draw(QV_Context* context) {
    // Has to come first: it may replace the stacks and mark the layout dirty, which the next line
    // then acts on. Layout also happens without a context, only the drawing needs one.
    dropLostSubViews();
    if (layoutDirty || getEditModeWord() != 0) layoutColumns();
    if (!context) return;
    const QV_Rect r = bounds_;
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(kBackground)) {
        context->setColour(fill);
        context->fillRect(r);
    }
    if (QV_Colour* border = getColour(kBorder)) {
        context->setColour(border);
        context->strokeRect(r, 2.0f);
    }
}

// Two buttons share one menu, and just one of them is visible: PI while the inspector is shown, PS
// otherwise. If the skin lacks either, the other is left as it is.
void QV_View_PresetBrowser::updateViewMenuButtons() {
    if (!viewMenuButtonPS || !viewMenuButtonPI) return;
    ModulePresetList* list = presetList();
    const bool info = list && list->isPresetInspectorShown();
    viewMenuButtonPS->setVisible(!info, kAllLayers, false);
    viewMenuButtonPI->setVisible(info, kAllLayers, false);
}

void QV_View_PresetBrowser::updateDisplayPath() {
    if (!displayPathLabel) return;
    ModulePresetList* list = presetList();
    if (!list) return;
    if (displayRootStack) {
        // The display root stack is needed only while the list shows a folder below its real root.
        // Layout and redraw are requested just when that changes, while the path text is set on
        // each call.
        const bool belowRoot = list->getDisplayRootFolder() != list->getRootFolder();
        if (displayRootStack->inLayout != belowRoot) {
            displayRootStack->inLayout = belowRoot;
            if (managerStack) managerStack->setNeedsLayout();
            redraw();
        }
    }
    displayPathLabel->setText(list->getDisplayRootPath().c_str());
}

void QV_View_PresetBrowser::updateRestoreLabel() {
    ModulePresetList* list = presetList();
    // Without a record of a loaded preset the label keeps its former text.
    if (restoreLabel && list && list->getLoadedPresetRecord())
        restoreLabel->setText(list->getLoadedPresetRecord()->name.c_str());
}

void QV_View_PresetBrowser::updateShowJunkButton() {
    ModulePresetList* list = presetList();
    // The index runs the other way round from the tags button: 0 while junk is shown, 1 while it
    // is hidden.
    if (showJunkButton && list) showJunkButton->setValueIndex(list->getShowJunk() ? 0 : 1);
}

void QV_View_PresetBrowser::updateShowTagsButton() {
    ModulePresetList* list = presetList();
    if (showTagInspectorButton && list) showTagInspectorButton->setValueIndex(list->isTagInspectorShown() ? 1 : 0);
}

// Sets the search field and the indicator together. State 0 takes the idle colours and state 1 the
// scanning ones, both assigned in findSubViews. The field is switched even if the skin has no
// indicator.
void QV_View_PresetBrowser::showIndicator(const char* text, int state, bool fieldEnabled) {
    if (searchTextInput) searchTextInput->setEnabled(fieldEnabled);
    if (!databaseUpdateIndicator) return;
    databaseUpdateIndicator->text = text;
    databaseUpdateIndicator->setCurrentState(state);
    databaseUpdateIndicator->redraw();
}

// Sorts messages into updates of the view and steps of the search. The cases leave with a break
// and not a return, because the base class must get the message too. The list can be null here, so
// cases using it directly check first.
void QV_View_PresetBrowser::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    ModulePresetList* list = presetList();
    switch (type) {
        case QV_ControlMessage::kLayerChanged:
            updateViewMenuButtons();
            updateSearchText();
            break;
        case QV_Message_PresetChanged: updateRestoreLabel(); break;
        case QV_Message_PresetListChanged:
        case QV_Message_FoldersChanged:
            updateDisplayPath();
            updateShowJunkButton();
            break;
        case QV_ControlMessage::kViewInitialized: findSubViews(); break;
        case QV_ControlMessage::kRestorePreset:
            if (list) list->restoreLoadedPreset();
            updateRestoreLabel();
            break;
        case QV_Message_SearchListsChanged: handleSearchListChanged(data); break;
        case QV_Message_SearchEnd: endSearch(); break;
        case QV_Message_SearchFolderSelected: adoptSelectedSearch(data); break;
        case QV_Message_TagInspectorSwitched: updateShowTagsButton(); break;
        case QV_Message_DatabaseReady: showIndicator("ready", 0, true); break;
        // Argument 2 shows "wait", other values show "scan"; the field is disabled in both cases
        // until the database reports ready.
        case QV_Message_DatabaseScanning: showIndicator(argument == 2 ? "wait" : "scan", 1, false); break;
        case QV_Message_DatabaseRebuilding: showIndicator("refresh", 1, false); break;
        case QV_ControlMessage::kShowDirectory:
            directoryMode = true;
            searchMode = false;
            updateColumns();
            // Follows updateColumns, which changed which frames the stack holds in its layout. The
            // search text comes after the mode change because its form depends on searchMode.
            if (managerStack) managerStack->setNeedsLayout();
            updateSearchText();
            break;
        case QV_ControlMessage::kShowSearch: showSearch(); break;
        case QV_ControlMessage::kShowSearchKept:
            showSearch();
            // Dropping the mark makes the next input edit the current search in place; left set,
            // that input would start a new search.
            searchAdopted = false;
            break;
        case QV_ControlMessage::kTaggerVisibility:
            if (list) list->getBrowserPreferences().setTaggerVisible(argument != 0);
            break;
        default: break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Lists a path and its parents, the deepest first: "/A/B" gives "/A/B", "/A" and "/". A slash at
// position 0 leads to "/" and not to an empty string, and "/" ends the loop. A path without a
// leading slash stops at its first part: "A/B" gives "A/B" and "A".
std::vector<std::string> QV_View_PresetBrowser::pathLevels(const std::string& path) {
    std::vector<std::string> levels;
    std::string level = path;
    while (!level.empty()) {
        levels.push_back(level);
        if (level == "/") break;
        const size_t slash = level.find_last_of('/');
        level = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : level.substr(0, slash);
    }
    return levels;
}

bool QV_View_PresetBrowser::performPathMenu(vecT<float> point, uint32_t) {
    ModulePresetList* list = presetList();
    if (!list) return false;
    QV_Menu::Menu menu;
    bool chosen = false;
    for (const std::string& level : pathLevels(list->getDisplayRootPath())) {
        const size_t slash = level.find_last_of('/');
        // The menu shows the last part of each level, while the action keeps the whole path; the
        // root appears as "/".
        const std::string text = level == "/" || slash == std::string::npos ? level : level.substr(slash + 1);
        // The level is captured by value because the loop variable is gone when the action runs.
        // The flag is captured by reference, so the answer relies on the action running before
        // openMenu returns.
        menu.addAction(text, true, [list, level, &chosen] {
            chosen = true;
            list->setDisplayRootFolderByPath(level, true);
        });
    }
    controlHost().openMenu(&point, 0, &menu);
    return chosen;
}

// Acts on presses on the path label only: with the control key it opens the menu of parent
// folders, otherwise it selects the display root unless that is already selected. The answer is
// false in each case, even after the press had an effect.
bool QV_View_PresetBrowser::mouseDown(vecT<float> point, uint32_t modifiers) {
    ModulePresetList* list = presetList();
    if (!displayPathLabel || !list || !holds(displayPathLabel->getBounds(), point)) return false;
    if (modifiers & QV_Keys::kControl) {
        performPathMenu(point, modifiers);
    } else if (PresetFolder* root = list->getDisplayRootFolder(); root && root != list->getSelectedFolder()) {
        list->setSelectedFolder(root, true);
    }
    return false;
}

QV_MenuDelegateResult QV_View_PresetBrowser::menuDelegate_performMenu(QV_ViewControl*, vecT<float> point,
                                                                       uint32_t) {
    ModulePresetList* list = presetList();
    if (!list) return {};
    QV_Menu::Menu menu;
    QV_Menu::Action* info = menu.addAction("Show Preset Info", false, [this, list] {
        // The toggle changes the list's own setting; updateColumns then reads it back and gives
        // the inspector its width or takes it away.
        list->togglePresetInspector();
        updateColumns();
    });
    info->setChecked(list->isPresetInspectorShown());
    QV_Presets::PresetListDatabase* library = list->getDatabase(0);
    QV_Tags::Description* tags = library ? list->getTagDescription() : nullptr;
    // The tag entry appears only when the library has at least two tag groups. It can be chosen
    // only while the inspector that holds the tags is shown.
    if (tags && tags->getGroups().size() >= 2) {
        QV_Menu::Action* showTags = menu.addAction("Show Tags In Preset Info", false, [this, list] {
            list->toggleTagInspector();
            updateColumns();
        });
        showTags->setChecked(list->isTagInspectorShown());
        showTags->setEnabled(list->isPresetInspectorShown());
    }
    controlHost().openMenu(&point, 0, &menu);
    return {true, true};
}

// No list counts as 0, while a list without a database counts as finished, 1. Otherwise the
// database reports the progress of its scan.
float QV_View_PresetBrowser::progressDelegate_getProgress(QV_ViewControl*) {
    ModulePresetList* list = presetList();
    if (!list) return 0.0f;
    QV_Presets::PresetListDatabase* library = list->getDatabase(0);
    QV_Presets::Database* database = library ? library->asDatabase() : nullptr;
    return database ? database->getScanProgress() : 1.0f;
}

void QV_View_PresetBrowser::timer() {
    if (!databaseUpdateIndicator) return;
    // Redraws only when the bar grows or shrinks by a whole pixel. On an indicator 80 wide, 0.50
    // and 0.51 both give 40 and need no redraw, while 0.52 gives 41.
    const float pixels = std::floor(progressDelegate_getProgress(databaseUpdateIndicator) *
                                    databaseUpdateIndicator->getBounds().w);
    if (pixels == lastProgressPixels) return;
    lastProgressPixels = pixels;
    databaseUpdateIndicator->redraw();
}

// Becoming visible records the loaded preset, which is what kRestorePreset later goes back to.
// Hiding the browser drops the record, so each showing starts with a new one.
void QV_View_PresetBrowser::visibilityChanged(bool visible) {
    ModulePresetList* list = presetList();
    if (!list) return;
    if (visible) {
        list->recordLoadedPreset();
        updateRestoreLabel();
    } else {
        list->clearLoadedPresetRecord();
    }
}

bool QV_View_PresetBrowser::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // The visibility is compared before and after the call, because a call limited to some layers
    // need not change what isVisible answers. Without a change the record of the loaded preset
    // stays as it was.
    const bool before = isVisible();
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    if (isVisible() != before) visibilityChanged(visible);
    return result;
}

bool QV_View_PresetBrowser::performEditMenu(vecT<float> point, bool open) {
    // The menu is begun first, so that the base class adds its entries to it; the base gets false
    // so that the menu is opened once, at the end of this method.
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    QV_ViewControl::performEditMenu(point, false);
    if (menus) menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    return open && menus ? menus->showMenu() : true;
}

// --- The search road.

namespace {

// Cut at a character boundary: a continuation byte never starts the cut-off part.
std::string boundedSearchText(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // With a limit of 5, "abcd" followed by a two-byte letter has 6 bytes. Byte 5 is a
    // continuation byte, so the end moves back to 4 and the whole letter is dropped. Reading at
    // the limit is in range because the text is longer than that.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}


}  // namespace

// The pointer comes from a message and must point to a std::string, as the cast cannot check it.
// Any of the list's three names will do; null or a missing list answers false.
bool QV_View_PresetBrowser::namesPresetList(const void* text) const {
    ModulePresetList* list = presetList();
    if (!list || !text) return false;
    const std::string& name = *static_cast<const std::string*>(text);
    return name == list->getModuleName() || name == list->getShortModuleName() || name == list->getPresetTypeName();
}

std::optional<std::string> QV_View_PresetBrowser::makeSearchPath() const {
    ModulePresetList* list = presetList();
    return list ? QV_PresetSearchRoad::searchPathOf(*list) : std::nullopt;
}

void QV_View_PresetBrowser::filterSelection(std::vector<int64_t>& tagIDs, std::vector<int64_t>& subGroupIDs) const {
    tagIDs.clear();
    subGroupIDs.clear();
    // The filter counts only in search mode, otherwise both lists come back empty even if tags are
    // still selected in it.
    if (!tagFilter || !searchMode) return;
    tagIDs = tagFilter->getSelectedTags();
    subGroupIDs = tagFilter->getSelectedSubGroups();
}

void QV_View_PresetBrowser::startNewSearch(const std::string& text, const std::vector<int64_t>& tagIDs,
                                           const std::vector<int64_t>& subGroupIDs,
                                           const std::optional<std::string>& searchPath) {
    // Adding the search and selecting its folder can send messages back to this view. While the
    // counter is above 0, endSearch does nothing, so the new search is not dropped during its own
    // creation. Each way through the method has to reach the decrement.
    ++searchBusy;
    ModulePresetList* list = presetList();
    QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(list);
    // Without a library or a history no search is made and currentSearch keeps its former value,
    // so callers check it afterwards.
    if (library && library->getSearchHistory()) {
        currentSearch = QV_Presets::SavedSearches::addSearch(*library->getSearchHistory(),
                                                             boundedSearchText(text, kMaxSearchTextBytes), tagIDs,
                                                             subGroupIDs, std::nullopt, searchPath);
        // currentSearch is assigned before the folder is selected, so adoptSelectedSearch
        // recognises the item as the current one and leaves it alone.
        QV_PresetSearchRoad::selectSearchFolder(*list, currentSearch);
    }
    --searchBusy;
}

// Finished text takes one of three ways: with no current search it starts one, with an adopted
// search it starts a new one from it, and otherwise it changes the current search in the history.
// Input from other fields is ignored.
void QV_View_PresetBrowser::textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) {
    if (!searchTextInput || input != searchTextInput || !text) return;
    // Cut here as well as in startNewSearch, because the update in place does not go through that
    // method.
    const std::string typed = boundedSearchText(*text, kMaxSearchTextBytes);
    std::vector<int64_t> tags;
    std::vector<int64_t> groups;
    if (!currentSearch) {
        if (tagFilter) {
            tags = tagFilter->getSelectedTags();
            groups = tagFilter->getSelectedSubGroups();
        }
        const bool ignored = aborted && (!tagFilter || tags.empty() || groups.empty());
        if (!ignored) startNewSearch(typed, tags, groups, makeSearchPath());
    } else if (searchAdopted) {
        // An adopted search belongs to the folder the user selected, so typing leaves it unchanged
        // and goes into a new search. The mark is cleared, and further typing then edits that new
        // search.
        searchAdopted = false;
        filterSelection(tags, groups);
        startNewSearch(typed, tags, groups, makeSearchPath());
    } else {
        filterSelection(tags, groups);
        ModulePresetList* list = presetList();
        if (QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(list); library && library->getSearchHistory())
            library->getSearchHistory()->updateSearch(*currentSearch, typed, tags, groups);
        if (list) list->getCurrentFolderState(true);
    }
    updateSearchText();
    // The filter takes its selection back from the search, so that both show the same tags and
    // groups.
    if (tagFilter && currentSearch) tagFilter->setSelection(currentSearch->tagsIncluded, currentSearch->allInGroup);
}

// Takes the same three ways as finished text, but the words come from the current search: none for
// a first search, the stored input for one made from an adopted search.
void QV_View_PresetBrowser::tagFilterChanged(const std::vector<int64_t>& tagIDs,
                                             const std::vector<int64_t>& subGroupIDs) {
    if (!currentSearch) {
        startNewSearch("", tagIDs, subGroupIDs, makeSearchPath());
    } else if (searchAdopted) {
        searchAdopted = false;
        // The text is a reference into the item that currentSearch holds. startNewSearch copies it
        // before replacing currentSearch and must keep that order, since the replacement may free
        // the old item.
        startNewSearch(currentSearch->userInput, tagIDs, subGroupIDs, makeSearchPath());
    } else {
        // The item is changed directly and then handed to the history. Without a library the
        // change stays in the shared item alone.
        currentSearch->tagsIncluded = tagIDs;
        currentSearch->allInGroup = subGroupIDs;
        ModulePresetList* list = presetList();
        if (QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(list); library && library->getSearchHistory()) {
            library->getSearchHistory()->updateItem(*currentSearch);
            list->getCurrentFolderState(true);
        }
    }
}

// Lets go of the current search and empties filter and field, without deleting the search from the
// history. The promotion needs the ID and therefore comes before the reset. Filter and field are
// cleared even when no search was current.
void QV_View_PresetBrowser::endSearch() {
    if (searchBusy > 0) return;
    if (QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(presetList()); currentSearch && library && library->getSearchHistory())
        library->getSearchHistory()->promoteItem(currentSearch->ID);
    currentSearch.reset();
    if (tagFilter) tagFilter->clearSelection();
    if (searchTextInput) searchTextInput->clearText();
}

void QV_View_PresetBrowser::adoptSelectedSearch(const void* listName) {
    // The former search ends before the names are compared, so a selection in another list ends it
    // too. During startNewSearch this call does nothing, and the comparison with currentSearch
    // below then stops the adoption.
    endSearch();
    ModulePresetList* list = presetList();
    if (!list || !namesPresetList(listName)) return;
    auto* folder = dynamic_cast<PresetSearchItemFolder*>(list->getSelectedFolder());
    if (!folder || !folder->getSharedSearchItem() || folder->getSharedSearchItem() == currentSearch) return;
    const std::shared_ptr<QV_Presets::SearchItem>& item = folder->getSharedSearchItem();
    const QV_Tags::Description* tags = list->getTagDescription();
    if (tagFilter && tags && (!item->tagsIncluded.empty() || !item->allInGroup.empty())) {
        // The condition above guarantees that one of the two lists has an entry, so front is valid
        // in either branch. A sub-group decides before a tag.
        const QV_Tags::Group* group = !item->allInGroup.empty() ? tags->findGroupByID(item->allInGroup.front())
                                                                  : tags->findGroupForTag(item->tagsIncluded.front());
        // Only a group that has a parent is announced, and this happens before the filter gets its
        // selection. The name is a local string passed by address, so receivers have to read it
        // before the call returns.
        if (group && group->parentID) {
            std::string name = list->getModuleName();
            if (QV_ViewControl* root = controlHost().getRootViewControl())
                root->sendToRegistry(0, QV_ControlMessage::kShowTagGroup, int32_t(group->id), &name);
        }
        tagFilter->setSelection(item->tagsIncluded, item->allInGroup);
    }
    currentSearch = item;
    // Marks the search as taken from a folder, so that the next text or filter input starts a new
    // search instead of changing this one.
    searchAdopted = true;
    updateSearchText();
}

// A changed search list matters only if the current search is no longer in the history; then it is
// ended, so that later input does not update an item that is gone.
void QV_View_PresetBrowser::handleSearchListChanged(const void* listName) {
    if (!currentSearch || !namesPresetList(listName)) return;
    QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(presetList());
    if (library && library->getSearchHistory() && !library->getSearchHistory()->findItem(currentSearch->ID)) endSearch();
}

void QV_View_PresetBrowser::showSearch() {
    // Entering search mode without a current search begins an empty one under the display root; an
    // existing search is kept with its text and tags.
    if (!currentSearch) startNewSearch("", {}, {}, makeSearchPath());
    directoryMode = false;
    searchMode = true;
    updateColumns();
    if (managerStack) managerStack->setNeedsLayout();
    updateSearchText();
}

// Writes the search as text into the field, using the tag description to turn ids into words. The
// last argument differs between search mode and directory mode, so this has to run after a mode
// change. Without a current search or tag description the field keeps its text.
void QV_View_PresetBrowser::updateSearchText() {
    if (!searchTextInput || !currentSearch) return;
    ModulePresetList* list = presetList();
    const QV_Tags::Description* tags = list ? list->getTagDescription() : nullptr;
    if (!tags) return;
    searchTextInput->setText(QV_Presets::SearchItem::toSearchString(*currentSearch, *tags, searchMode ? 0 : 1));
}
