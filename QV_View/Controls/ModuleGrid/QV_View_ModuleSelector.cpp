/*
 * Turns a default grid record and a comma-separated list of group names into a tree of controls: a
 * stack holds one header per category, and each header holds a line flow of module buttons.
 * setParameterValue stores the records and raises flags; layoutPass or initializeContent then
 * builds the tree, once a draw context exists, and sets each button's state from the current grid.
 * Clicks arrive through the buttons' mouse delegate calls and leave as module ids through the
 * selector's own delegate. displayState gates both showing the panel and reporting a choice, and
 * the end of the hide animation sets it to closed.
 */
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <regex>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"
#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kSelectorRecordStyles[] = {0x504};
constexpr int32_t kSelectorTextStyles[] = {QV_ParamStyle::k_text};
// The first number of an entry is its port number and agrees with the Port enum that
// setParameterValue switches on, so a new port has to be added in both places.
const QV_PortDescriptor kModuleSelectorPorts[] = {{0, "Grid Structure", 1, kSelectorRecordStyles},
                                            {1, "Module Display Groups", 1, kSelectorTextStyles},
                                            {2, "Default Grid Structure", 1, kSelectorRecordStyles}};
// Colours are found by index. SelectorColour names some of the slots, and from slot 6 on there are
// three for each button state, in the order of ButtonState. A name inserted in the middle would
// shift every later colour.
const QV_ViewControl::SlotName kModuleSelectorColours[] = {
    "Background",        "Frame",
    "Header Background", "Header Text",
    "Header Frame",      "Header Line",
    "Module Active Background",     "Module Active Frame",     "Module Active Text",
    "Module Inactive Background",   "Module Inactive Frame",   "Module Inactive Text",
    "Module DuringDrag Background", "Module DuringDrag Frame", "Module DuringDrag Text"};
const QV_ViewControl::SlotName kModuleSelectorGraphics[] = {"Background", "Triangle Open", "Triangle Closed"};
// The position of a name is the stored value, so 0, 1 and 2 stand for left, center and right in
// the attributes that use this table.
const QV_View_Property::NameCell kSelectorAlignNames[] = {"left", "center", "right", ""};
const QV_View_Property::NameCell kTriangleNames[] = {"none", "left", "right", ""};

enum SelectorColour : int {
    kSelectorBackgroundColour = 0,
    kSelectorHeaderBackground = 2,
    kSelectorHeaderText = 3,
    kSelectorHeaderLine = 5,
    kSelectorButtonColours = 6
};
enum SelectorGraphic : int { kSelectorBackgroundGraphic = 0, kTriangleOpen = 1, kTriangleClosed = 2 };

constexpr uint32_t kSelectorSeparatorFlag = 0x80000;

}  // namespace

QV_ViewControl* QV_View_ModuleSelector::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ModuleSelector(host, bounds);
}

QV_View_ModuleSelector::QV_View_ModuleSelector(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("ModuleSelector");
    setTypeKey(reinterpret_cast<const void*>(&QV_View_ModuleSelector::create));
    // The destructor has to undo this registration, or the host would go on calling layoutPass on
    // a deleted selector.
    controlHost().addLayoutClient(this);
    // The counts 3, 15 and 3 are the lengths of the port, colour and graphic tables above and have
    // to change with them.
    initControl(0, 3, kModuleSelectorPorts, 0, nullptr, 15, kModuleSelectorColours, 3, kModuleSelectorGraphics, false);
}

QV_View_ModuleSelector::~QV_View_ModuleSelector() {
    controlHost().removeLayoutClient(this);
    // An animation holds the address of this control, and the end callback of hideAnimated casts
    // it back to a selector, so a slide still under way must be dropped before the object goes.
    if (QV::Animation::Manager* animations = controlHost().getAnimationManager()) animations->forget(this);
}

// --- Ports.

bool QV_View_ModuleSelector::copyStructure(int port, const void* value, GridStructure& into) {
    // A port without a parameter has no known size, and a record copied onto itself would hand
    // memcpy overlapping ranges, so both cases end here.
    const QV_ParameterInfo* parameter = getParamInfo(port);
    if (!parameter || value == &into) return false;
    // The parameter's size bounds the copy; a record is never longer than its layout.
    const int bytes = int(parameter->maxValue);
    // For a record parameter maxValue is the size in bytes. A smaller one is refused because the
    // memcpy below reads GridStructure::kSize bytes whatever the source holds.
    if (bytes < int(GridStructure::kSize)) {
        std::printf("QV_View_Grid::setParameterValue encountered non-Grid parameter structure\n");
        return false;
    }
    std::memcpy(&into, value, GridStructure::kSize);
    return true;
}

void QV_View_ModuleSelector::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    // When takeValueOnThisThread turns the value down, neither the records nor the flags change.
    if (!record || !takeValueOnThisThread(*record, value)) return;
    switch (port) {
        case kStructurePort:
            // A value without the magic leaves the method before applyParameterValue, so it gets
            // no further than this check.
            if (!QV_GridRecord::startsWithMagic(value)) {
                std::printf("QV_View_Grid::setParameterValue encountered non-Grid parameter structure\n");
                return;
            }
            copyStructure(port, value, currentStructure);
            parameterChanged = true;
            break;
        case kGroupsPort:
            // The text is not taken from value: rebuildCategories asks the engine for it by
            // parameter id.
            rebuildCategories();
            parameterChanged = true;
            break;
        case kDefaultPort:
            // Only the first default record is kept. A column count of 0 means none has arrived
            // yet; after that, later values skip the copy and just go on to applyParameterValue.
            if (defaultStructure.columns != 0) break;
            if (!QV_GridRecord::startsWithMagic(value)) {
                std::printf("QV_View_Grid::setParameterValue encountered non-Grid parameter structure for default\n");
                return;
            }
            copyStructure(port, value, defaultStructure);
            // The groups text may have come first, when rebuildCategories returned at once for
            // want of a default grid, so the sorting is done again here.
            if (getParamInfo(kGroupsPort)) rebuildCategories();
            parameterChanged = true;
            break;
        default: break;
    }
    applyParameterValue(port, value);
}

void QV_View_ModuleSelector::rebuildCategories() {
    // The default grid supplies the modules to be sorted. Without it the existing categories are
    // left as they are.
    if (defaultStructure.columns == 0) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    std::vector<std::string> pieces;
    if (const QV_ParameterInfo* parameter = getParamInfo(kGroupsPort); parameter && engine)
        if (const char* text = static_cast<const char*>(engine->getParameterValue(parameter->ParamID))) {
            // The scan stops at the parameter's size in case the text has no terminator.
            const std::string groups(text, strnlen(text, size_t(std::max(1.0f, parameter->maxValue))));
            if (!groups.empty()) pieces = QV_splitRegex(groups, std::regex("[,]"));
        }
    categories.clear();
    categories.reserve(pieces.size() + 1);
    // Walks the default grid row by row and adds the modules of one display group. Empty cells and
    // names the engine does not know are skipped. A group of -1 gathers the modules whose display
    // group is negative.
    const auto collect = [&](Category& category, int group) {
        if (!engine) return;
        for (const auto& row : defaultStructure.cells)
            for (const GridObject& cell : row) {
                const std::string_view name = cell.shortName();
                if (name.empty()) continue;
                const QV_ModuleInfo* info = engine->findModuleInfo(name.data(), name.size());
                if (!info) continue;
                // The display group has a field of its own: the module group beside it carries the editor's
                // active mark.
                const int32_t display = info->auxValue;
                if (group >= 0 ? display == group : display < 0) category.modules.push_back(info);
            }
    };
    // The position of a piece is its group number. With the text "Osc,Filter", a module whose
    // auxValue is 1 goes under Filter and one with -1 goes under Other.
    for (size_t i = 0; i < pieces.size(); ++i) {
        categories.push_back({pieces[i], nullptr, {}});
        collect(categories.back(), int(i));
    }
    // This category is added even when there are no pieces, so an empty groups text leaves it as
    // the only one.
    categories.push_back({"Other", nullptr, {}});
    collect(categories.back(), -1);
}

// --- Building the child tree.

QV_Layout::Stack* QV_View_ModuleSelector::stack() const {
    // Gives null until buildContent has run, which is why callers test the result. The stack has
    // to remain the first child for this lookup to work.
    return dynamic_cast<QV_Layout::Stack*>(getFirstChildControl());
}

bool QV_View_ModuleSelector::contextReady() const {
    return controlHost().drawingResources().getDrawContext() != nullptr;
}

void QV_View_ModuleSelector::runStackLayout() {
    if (QV_Layout::Stack* s = stack()) s->layout(controlHost().drawingResources().getDrawContext(), &bounds_);
}

void QV_View_ModuleSelector::buildContent() {
    // The tree is built once and later calls return here. A rebuild asked for afterwards therefore
    // refreshes the sizes and states of the existing buttons.
    if (getFirstChildControl()) return;
    auto* s = new QV_Layout::Stack(getHost(), bounds_);
    s->setEditFlags(0);
    s->setStatusFlags(false, true, false);
    s->spacing = stackSpacing;
    // The stack has to be attached before createCategory runs, because that method reaches it
    // through stack().
    addControl(s, kAllLayers, true);
    // The margins come off both sides: a width of 200 with a layoutMarginH of 4 leaves 192,
    // starting 4 further right.
    s->setBounds({bounds_.x + layoutMarginH, bounds_.y + layoutMarginV, bounds_.w - 2.0f * layoutMarginH,
                  bounds_.h - 2.0f * layoutMarginV});
    s->sizeToContent = false;
    s->setColour(nullptr, 0);
    s->setColour(nullptr, 1);
    for (Category& category : categories) createCategory(category);
    runStackLayout();
}

// Serves new headers and, through applyStyleAttributes, existing ones. Each call leaves the header
// expanded and makes this selector its listener, which is how a change of the collapsed state
// arrives at enflateChanged.
void QV_View_ModuleSelector::styleHeader(QV_View_Header* header) {
    header->setColourByName(getColour(kSelectorHeaderBackground), "Background");
    header->setColourByName(getColour(kSelectorHeaderText), "Text");
    header->setColourByName(getColour(kSelectorHeaderLine), "Line");
    header->setGraphicByName(getGraphic(kTriangleOpen), "Triangle enflated");
    header->setGraphicByName(getGraphic(kTriangleClosed), "Triangle deflated");
    header->setFontAlignment(headerAlignment);
    header->setCollapsed(false);
    header->trianglePosition = trianglePosition;
    header->setFontSize(headerFontSize);
    header->setFontVOffset(headerFontVOffset);
    header->enflateListener = this;
}

void QV_View_ModuleSelector::styleFlow(QV_Layout::LineFlow* flow) {
    flow->itemSpacing = itemSpacing;
    flow->marginH = layoutMarginH;
    flow->marginV = layoutMarginV;
    flow->alignLine = lineAlign;
    flow->lineHeight = lineHeight;
}

QV_View_Header* QV_View_ModuleSelector::createCategoryHeader(const Category& category) {
    auto* header = new QV_View_Header(getHost(), {bounds_.x, bounds_.y, bounds_.w, lineHeight});
    header->setEditFlags(0);
    std::string title = category.name;
    // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
    header->setText(title);
    styleHeader(header);
    return header;
}

QV_Layout::LineFlow* QV_View_ModuleSelector::createCategoryLineFlow(const Category& category) {
    auto* flow = new QV_Layout::LineFlow(getHost(), {bounds_.x, bounds_.y, bounds_.w, 0.0f});
    flow->setEditFlags(0);
    flow->setName((category.name + "-LineFlow").c_str());
    styleFlow(flow);
    return flow;
}

void QV_View_ModuleSelector::createCategory(Category& category) {
    QV_View_Header* header = createCategoryHeader(category);
    QV_Layout::LineFlow* flow = createCategoryLineFlow(category);
    // The flow is the first child of its header, and enflateChanged and applyStyleAttributes look
    // for it there.
    header->addControl(flow, kAllLayers, true);
    for (const QV_ModuleInfo* info : category.modules) {
        // The name may fill its array without a terminator, so the length is limited to the size
        // of the field.
        const std::string name(info->shortName, strnlen(info->shortName, sizeof info->shortName));
        QV_StateButton::Control* button = createModuleButton(name, info->moduleId);
        // The short name links a grid cell to its button, and updateModuleStates looks it up here.
        // If a name comes twice, the later button takes the entry.
        moduleButtons[name] = button;
        flow->addControl(button, kAllLayers, true);
    }
    if (QV_Layout::Stack* s = stack()) s->addControl(header, kAllLayers, true);
    category.header = header;
}

QV_StateButton::Control* QV_View_ModuleSelector::createModuleButton(const std::string& shortName, int moduleIndex) {
    auto* button = static_cast<QV_StateButton::Control*>(QV_StateButton::Control::create(getHost(), {0, 0, 0, 0}));
    setupModuleButton(button);
    // Read back on release and when the preset menu opens, so the key and the int type have to
    // match the getUserDataAs calls there.
    button->setUserData("ModuleID", int(moduleIndex));
    button->text = shortName;
    std::string longName;
    if (QV_View_Interface* engine = controlHost().getViewInterface())
        if (const QV_ModuleInfo* info = engine->getModuleInfo(moduleIndex))
            longName.assign(info->longName, strnlen(info->longName, sizeof info->longName));
    button->setUserData("InfoDisplay", std::string("Install Module ") + longName);
    // The delegate is read at each paint and not captured, so it may be set or replaced after the
    // buttons exist. Without one this function paints nothing.
    button->drawFunction = [this, moduleIndex](QV_StateButton::Control* self, QV_Context* context) {
        if (delegate) delegate->drawModuleButton(context, &self->getBounds(), moduleIndex);
    };
    return button;
}

void QV_View_ModuleSelector::setupModuleButton(QV_StateButton::Control* button) {
    button->setEditFlags(0);
    button->setStatusFlags(false, true, false);
    button->setNumStates(3);
    // The slot is 6 + 3 * state + column. For kAvailable and column 2 that is 6 + 3 + 2 = 11,
    // "Module Inactive Text"; the highest, state 2 with column 2, is 14, the last of the 15 slots.
    for (int state = 0; state < 3; ++state)
        for (int column = 0; column < 3; ++column)
            button->setStateUserData(state, column, getColour(kSelectorButtonColours + 3 * state + column));
    // A press on a button thus reaches the mouseDelegate_ handlers, where it means a choice, while
    // a press that reaches mouseDown means dismissal.
    button->mouseDelegate = this;
    button->marginX = textMarginH;
    button->marginY = textMarginV;
    button->setFontVOffset(moduleFontVOffset);
    button->setFontSize(moduleFontSize);
    QV_Rect b = button->getBounds();
    b.w = moduleButtonWidth;
    b.h = moduleButtonHeight;
    button->setBounds(b);
    if (QV_Context* context = controlHost().drawingResources().getDrawContext()) button->fitWidthToText(context);
}

QV_StateButton::Control* QV_View_ModuleSelector::findButton(const std::string& name) const {
    // Indexing the map would insert a null entry for an unknown name, and layoutPass uses every
    // entry without a test.
    auto found = moduleButtons.find(name);
    return found == moduleButtons.end() ? nullptr : found->second;
}

void QV_View_ModuleSelector::updateModuleStates() {
    // The loops below cover the whole grid and not just its used part, because a module beyond the
    // used rows or columns also has to go back to available. A button whose name is in no cell
    // keeps its state.
    const int cs = currentStructure.usedColumns();
    const int rs = currentStructure.usedRows();
    for (int r = 0; r < GridStructure::kRows; ++r)
        for (int c = 0; c < GridStructure::kColumns; ++c) {
            const GridObject& cell = currentStructure.cells[r][c];
            if (cell.name[0] <= 0) continue;
            QV_StateButton::Control* button = findButton(std::string(cell.shortName()));
            if (!button) continue;
            // With 2 used rows, a module at row index 2 is available, since 2 >= 2, even if it is
            // not flagged hidden. If a name stands in several cells, the last one visited decides.
            const bool available = (cell.flags & QV_Grid_Hidden) || r >= rs || c >= cs;
            button->setCurrentState(available ? kAvailable : kInUse);
        }
}

void QV_View_ModuleSelector::initializeContent() {
    // The slide out is started and then finished at once, so that the selector begins closed
    // without a visible movement.
    hideAnimated();
    if (QV::Animation::Manager* animations = controlHost().getAnimationManager()) animations->finish(this);
    if (!contextReady()) {
        // With no draw context yet, the work is left to the first layoutPass that finds one.
        needsRebuild = true;
        return;
    }
    buildContent();
    updateModuleStates();
    if (QV_Layout::Stack* s = stack()) s->setNeedsLayout();
    redraw();
}

void QV_View_ModuleSelector::layoutPass() {
    // The flag stays set until a draw context exists. This branch updates the states too, so a
    // parameterChanged left standing costs only one more update on the next pass.
    if (needsRebuild && contextReady()) {
        needsRebuild = false;
        buildContent();
        // buildContent leaves an existing tree alone, so the buttons are put back to the
        // configured size here.
        for (auto& [name, button] : moduleButtons) {
            QV_Rect b = button->getBounds();
            b.w = moduleButtonWidth;
            b.h = moduleButtonHeight;
            button->setBounds(b);
        }
        updateModuleStates();
        if (QV_Layout::Stack* s = stack()) s->setNeedsLayout();
        redraw();
        return;
    }
    // setParameterValue only raises this flag, so several values arriving between two passes lead
    // to a single update.
    if (parameterChanged) {
        parameterChanged = false;
        updateModuleStates();
        if (QV_Layout::Stack* s = stack()) s->setNeedsLayout();
        redraw();
    }
}

void QV_View_ModuleSelector::applyStyleAttributes() {
    // getAttributeNames passes out the addresses of the style fields, so an edit changes a field
    // without any call to the selector. This method carries the values over to the stack, headers
    // and flows already built; the module buttons are not touched.
    QV_Layout::Stack* s = stack();
    if (!s) return;
    s->spacing = stackSpacing;
    for (QV_ViewControl* child = s->getFirstChildControl(); child; child = child->getNextControl()) {
        auto* header = dynamic_cast<QV_View_Header*>(child);
        if (!header) break;
        styleHeader(header);
        if (auto* flow = dynamic_cast<QV_Layout::LineFlow*>(header->getFirstChildControl())) styleFlow(flow);
    }
}

// --- Messages, drawing, visibility.

void QV_View_ModuleSelector::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_ControlMessage::kLayerChanged: {
            const bool visible = isVisible(true);
            // Only a real change of visibility asks for a rebuild. A layer message that leaves it
            // as it was has no effect here.
            if (visible != wasVisible) {
                needsRebuild = true;
                wasVisible = visible;
            }
            break;
        }
        case QV_Message_PresetChanged: needsRebuild = true; break;
        case QV_ControlMessage::kViewInitialized: initializeContent(); break;
        case QV_Message_ItemsChanged:
            // data is compared as an address and not read. The null test matters when no such list
            // is found, as null would otherwise equal null.
            if (QV_View_Interface* engine = controlHost().getViewInterface())
                if (data && data == static_cast<void*>(engine->findModulePresetList("Presets"))) needsRebuild = true;
            break;
        default: break;
    }
    // The base class gets every message, including those handled above.
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_View_ModuleSelector::draw(QV_Context* context) {
    // The clip must not outlast this method, hence the saved state. The colour is filled after the
    // graphic and so lies over it.
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(kSelectorBackgroundGraphic)) background->paintInRect(context, &bounds_, 1.0f);
    if (QV_Colour* colour = getColour(kSelectorBackgroundColour)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    context->restoreState();
}

void QV_View_ModuleSelector::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                         bool withSiblings) {
    QV_Layout::Stack* s = stack();
    // Layout has to come before the base class paints the children, or they would appear at their
    // old positions. In edit mode it runs at each paint, so that changed attributes show at once.
    if (s && (s->needsLayout || editMode_ != 0)) {
        if (editMode_ != 0) applyStyleAttributes();
        s->layout(context, &clip);
    }
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, withSiblings);
}

bool QV_View_ModuleSelector::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // A closed selector stays hidden whatever its pane shows.
    if (displayState == kClosed) return true;
    return QV_ViewControl::setVisible(visible, layerMask, withSiblings);
}

void QV_View_ModuleSelector::enflateChanged(QV_View_Header* header) {
    (void)header;
    QV_Layout::Stack* s = stack();
    if (!s) return;
    // All headers are brought in line, not just the one that reported. A flow is switched only
    // where its visibility disagrees with the collapsed state, and a header without a flow is
    // passed over.
    for (QV_ViewControl* child = s->getFirstChildControl(); child; child = child->getNextControl()) {
        auto* h = dynamic_cast<QV_View_Header*>(child);
        if (!h) break;
        QV_ViewControl* flow = h->getFirstChildControl();
        if (!flow) continue;
        if (h->collapsed && flow->isVisible(true)) flow->setVisible(false, kAllLayers, false);
        else if (!h->collapsed && !flow->isVisible(true)) flow->setVisible(true, kAllLayers, false);
    }
    // Laying out at once lets the headers below move up or down with the flow that was hidden or
    // shown.
    runStackLayout();
    redraw();
}

// --- Animations.

void QV_View_ModuleSelector::showAnimated() {
    // Without a scroll view as parent and an animation manager, the selector is neither moved nor
    // shown. displayState is left alone, and it has to be kOpen before a release on a button
    // reports a choice.
    auto* scroll = dynamic_cast<QV_View_ScrollView*>(getParentControl());
    QV::Animation::Manager* animations = controlHost().getAnimationManager();
    if (!scroll || !animations) return;
    const vecT<float> p{scroll->getBounds().x, scroll->getBounds().y};
    // The start lies one selector width to the right: a scroll view at x 300 and a width of 200
    // give a slide from 500 to 300.
    const vecT<float> from{p.x + bounds_.w, p.y};
    // Moved before it becomes visible, so that it does not flash up at its resting place.
    moveTo(from, false);
    // The base version is called because the selector's own setVisible does nothing while
    // displayState is kClosed.
    QV_ViewControl::setVisible(true, kAllLayers, false);
    animations->start(animations->create(this, QV::Animation::AnimFunc::createTranslateTo(from, p),
                                         &QV::Animation::easeOut, nullptr, 0));
}

void QV_View_ModuleSelector::hideAnimated() {
    auto* scroll = dynamic_cast<QV_View_ScrollView*>(getParentControl());
    QV::Animation::Manager* animations = controlHost().getAnimationManager();
    // Returning here leaves displayState as it was, since only the end callback below closes the
    // selector.
    if (!scroll || !animations) return;
    const vecT<float> p{scroll->getBounds().x, scroll->getBounds().y};
    const vecT<float> to{p.x + bounds_.w, p.y};
    animations->start(animations->create(
        this, QV::Animation::AnimFunc::createTranslateTo(p, to), &QV::Animation::easeOut,
        [](QV_ViewControl* control, QV::Animation::Manager*) {
            auto* selector = static_cast<QV_View_ModuleSelector*>(control);
            // Hiding has to come before the change of state. The other way round, setVisible would
            // find kClosed and return early, and the panel would stay on screen.
            selector->setVisible(false, kAllLayers, false);
            selector->displayState = kClosed;
        },
        0));
}

// --- Mouse.

bool QV_View_ModuleSelector::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // A press on the panel outside the buttons is reported as -1. Nothing is hidden here; closing
    // is up to the delegate.
    pressedButton = nullptr;
    if (delegate) delegate->moduleChosen(-1);
    return false;
}

bool QV_View_ModuleSelector::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    // The selector does not scroll by itself, so the wheel goes to its parent; without a parent
    // the event counts as not handled.
    QV_ViewControl* parent = getParentControl();
    return parent ? parent->mouseWheel(point, dx, dy, modifiers, phase) : false;
}

bool QV_View_ModuleSelector::mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) {
    auto* button = dynamic_cast<QV_StateButton::Control*>(control);
    // A module already in use cannot be picked, nor can its preset menu be opened.
    if (!button || button->currentState != kAvailable) return false;
    // A plain press is only remembered, and the choice is reported on release. With the control
    // key the preset menu opens on the press itself, provided the selector is open.
    if (!(modifiers & QV_Keys::kControl)) {
        pressedButton = button;
        pressPoint = point;
        return true;
    }
    if (displayState != kOpen) return false;
    pressedButton = nullptr;
    return openPresetMenu(button, point, modifiers);
}

bool QV_View_ModuleSelector::openPresetMenu(QV_StateButton::Control* button, vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_View_Interface* engine = controlHost().getViewInterface();
    const int moduleIndex = button->getUserDataAs<int>("ModuleID");
    const QV_ModuleInfo* info = engine ? engine->getModuleInfo(moduleIndex) : nullptr;
    if (!info) return false;
    // Preset lists are found by the module's long name, unlike the buttons, which go by the short
    // one. A missing or empty list opens no menu.
    ModulePresetList* list =
        engine->findModulePresetList(std::string(info->longName, strnlen(info->longName, sizeof info->longName)));
    if (!list || list->getItems().empty()) return false;
    QV_Menu::Menu menu;
    for (const PresetListItem& item : list->getItems()) {
        const std::string path = item.getFilePath();
        // The path is copied because the action runs after the loop's item is gone. The list is
        // held as a bare pointer and has to exist still when an entry is picked.
        menu.addAction(item.getDisplayName(), true, [this, list, path, moduleIndex] {
            // The preset is loaded before the module is reported, so the list already stands at
            // the chosen preset when the delegate acts.
            list->loadPath(path);
            if (delegate) delegate->moduleChosen(moduleIndex);
        });
    }
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

void QV_View_ModuleSelector::mouseDelegate_mouseUp(QV_ViewControl* control, vecT<float> point) {
    (void)point;
    auto* button = dynamic_cast<QV_StateButton::Control*>(control);
    // A release in any state but kOpen reports nothing, for example one that arrives after the
    // selector has closed.
    if (button && displayState == kOpen && delegate) delegate->moduleChosen(button->getUserDataAs<int>("ModuleID"));
    pressedButton = nullptr;
}

bool QV_View_ModuleSelector::mouseDelegate_mouseWheel(QV_ViewControl* control, float dx, float dy, uint32_t modifiers,
                                                      int32_t momentum) {
    (void)control;
    // This call brings no position with it, so the parent is given the origin.
    QV_ViewControl* parent = getParentControl();
    return parent ? parent->mouseWheel({0.0f, 0.0f}, dx, dy, modifiers, momentum) : false;
}

// --- Attributes and edit menu.

int QV_View_ModuleSelector::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // The return value is the number of entries written, so out needs room for the 17 here and
    // those of getResizeProperties. The defaults repeat the field initialisers in the header, and
    // the two have to be changed together.
    int n = 0;
    out[n++] = P::floatValue("layout line height", &lineHeight, 0, 99, 16, 1);
    out[n++] = P::floatValue("module item spacing", &itemSpacing, 0, 99, 4, 1);
    out[n++] = P::floatValue("module text marginH", &textMarginH, 0, 99, 2, 1);
    out[n++] = P::floatValue("module text marginV", &textMarginV, 0, 99, 2, 1);
    // Declared at the size a new selector starts with, so that a script reloads what it wrote.
    out[n++] = P::floatValue("module font size", &moduleFontSize, 0, 99, 9, 1);
    out[n++] = P::floatValue("module font v offset", &moduleFontVOffset, -50, 50, -2, 1);
    out[n++] = P::floatValue("module separator line size", &separatorLineSize, 0, 99, 1, 1);
    out[n++] = P::integer("module separator line align", &lineAlign, 0, 2, 0, kSelectorAlignNames);
    out[n++] = P::integer("header alignment", &headerAlignment, 0, 2, 0, kSelectorAlignNames);
    out[n++] = P::integer("header triangle position", &trianglePosition, 0, 2, 0, kTriangleNames);
    out[n++] = P::floatValue("header font size", &headerFontSize, 0, 99, 10, 1);
    out[n++] = P::floatValue("header font v offset", &headerFontVOffset, -50, 50, -2, 1);
    out[n++] = P::floatValue("header line size", &headerLineSize, 0, 99, 1, 1);
    out[n++] = P::floatValue("stack spacing", &stackSpacing, 0, 99, 0, 1);
    out[n++] = P::floatValue("content font size", &contentFontSize, 0, 99, 10, 1);
    out[n++] = P::floatValue("layout margin H", &layoutMarginH, 0, 99, 0, 1);
    out[n++] = P::floatValue("layout margin V", &layoutMarginV, 0, 99, 0, 1);
    n += getResizeProperties(out + n);
    return n;
}

bool QV_View_ModuleSelector::performEditMenu(vecT<float> point, bool open) {
    // When open is false, a menu is already under way and only entries are added to it. The base
    // class is called with false for the same reason: it has to append to this menu and not begin
    // another.
    if (open) {
        controlHost().beginMenu(this, &point, kEditMenuKind);
        controlHost().addMenuEntry(0, 0, getName(), 0, nullptr);
    }
    QV_ViewControl::performEditMenu(point, false);
    controlHost().addMenuEntry(0, 0, "-", kSelectorSeparatorFlag, nullptr);
    if (open) controlHost().showMenu(0);
    return true;
}
