/*
 * Shows the current preset of the "Presets" list as a scrolling stack of rows: name, path, bank,
 * author, description, usage and tag buttons. Preset changes, list changes and engine values set
 * needsRebuild or needsUpdate, and layoutPass does the work later: createSubViews makes new rows,
 * updateContents fills them. Name and path come from the library record or the list, the other
 * texts and the tags from engine parameters. Rows are sized from contentRect, so placeScrollbar
 * has to run before they are built, and the row pointers hold until the next createSubViews. A
 * finished text edit can also rename the preset.
 */
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"

#include <cstring>
#include <iterator>

#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Database/QV_PresetMetaData.h"
#include "QV_Files/Database/QV_PresetRecord.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/PresetBrowser/QV_TagButtonData.h"
#include "QV_View/PresetBrowser/QV_TagPanelParts.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kInspectorTextStyles[] = {QV_ParamStyle::k_text};
const QV_PortDescriptor kInspectorPorts[] = {
    {0, "Name", 1, kInspectorTextStyles},     {1, "Path", 1, kInspectorTextStyles},
    {2, "Author", 1, kInspectorTextStyles},   {3, "Description", 1, kInspectorTextStyles},
    {4, "Usage", 1, kInspectorTextStyles},    {5, "Category", 1, kInspectorTextStyles},
    {6, "Features", 1, kInspectorTextStyles}, {7, "Character", 1, kInspectorTextStyles},
    {8, "Bank", 1, kInspectorTextStyles}};
// initControl gets each table and its count separately, so a table shorter than its count would be
// read past its end. The assertion catches a wrong number of entries but not a wrong order.
static_assert(std::size(kInspectorPorts) == QV_View_PresetInspector::kPortCount);
const QV_ViewControl::SlotName kInspectorColours[] = {
    "Background",        "Frame",           "Header Background", "Header Text",     "Header Frame",
    "Header Line",       "Tag Background",  "Tag Frame",         "Tag Text",        "Name Background",
    "Name Text",         "Path Background", "Path Text",         "Author Background", "Author Text",
    "Scrollbar Background", "Scrollbar Frame", "Scrollbar Handle"};
static_assert(std::size(kInspectorColours) == QV_View_PresetInspector::kColourCount);
const QV_ViewControl::SlotName kInspectorGraphics[] = {"Background", "Triangle Open", "Triangle Closed"};
static_assert(std::size(kInspectorGraphics) == QV_View_PresetInspector::kGraphicCount);

// The tag groups the inspector shows, with the engine parameter that carries each one's names.
struct ShownGroup {
    // Also the key for findGroup, and compared as text in createSubViews and fillRows; a changed
    // name has to be changed there too.
    const char* name;
    const char* parameter;
};
// The order here is the order of the tag sections on screen.
constexpr ShownGroup kShownGroups[] = {{"Categories", "MetaCat"}, {"Features", "MetaF"}, {"Character", "MetaCha"}};

// Compared exactly with the extension in the library record, so the dot and the lower case count.
const char* const kNativeExtension = ".kfp";

// Refuses an empty name, the two dot names, control characters and the slash. Reading bytes as
// unsigned matters: with a signed char the bytes of a UTF-8 letter such as "é" would be negative,
// fall below 32 and be refused.
bool validPresetName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/') return false;
    return true;
}

}  // namespace

QV_ViewControl* QV_View_PresetInspector::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PresetInspector(host, bounds);
}

QV_View_PresetInspector::QV_View_PresetInspector(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("PresetInspector");
    // The factory's address serves as the type key, since a function address is unique within the
    // program.
    setTypeKey(reinterpret_cast<const void*>(&QV_View_PresetInspector::create));
    initControl(0, kPortCount, kInspectorPorts, 0, nullptr, kColourCount, kInspectorColours, kGraphicCount,
                kInspectorGraphics, false);
    // Pairs with removeLayoutClient in the destructor; without that the host would keep a pointer
    // to a destroyed control.
    controlHost().addLayoutClient(this);
}

QV_View_PresetInspector::~QV_View_PresetInspector() { controlHost().removeLayoutClient(this); }

// The list is looked up by name at each use instead of being kept, and the result can be null, so
// callers test it first.
ModulePresetList* QV_View_PresetInspector::presetList() const {
    return controlHost().findPresetList("Presets");
}

bool QV_View_PresetInspector::contextReady() const {
    return controlHost().drawingResources().getDrawContext() != nullptr;
}

// The stack is expected as the first child. The result is null before the first createSubViews,
// which is why callers check it.
QV_Layout::Stack* QV_View_PresetInspector::contentStack() const {
    return dynamic_cast<QV_Layout::Stack*>(getFirstChildControl());
}

void QV_View_PresetInspector::layoutContent() {
    if (QV_Layout::Stack* stack = contentStack())
        stack->layout(controlHost().drawingResources().getDrawContext(), &bounds_);
}

int QV_View_PresetInspector::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // Each group of attributes is written behind the previous one at out + n, and n ends as the
    // total. The caller's array must have room for them all.
    int n = QV_ViewControl::getAttributeNames(out);
    n += QV_TagPanel::styleAttributes(out + n, style);
    out[n++] = P::floatValue("content font size", &contentFontSize, 0, 99, 10, 1);
    n += getResizeProperties(out + n);
    return n;
}

// --- Messages.

void QV_View_PresetInspector::paneVisibilityChanged() {
    const bool visible = isVisible(true);
    // Layer messages can arrive without a change for this pane; the comparison keeps them from
    // causing a rebuild. Both showing and hiding count as a change.
    if (visible == lastVisible) return;
    lastVisible = visible;
    needsRebuild = true;
}

void QV_View_PresetInspector::handleViewInitialized() {
    paneVisibilityChanged();
    // Sets contentRect from the bounds; createSubViews sizes its rows by it, so this has to come
    // first.
    QV_TagPanel::placeScrollbar(bounds_, scrollbarWidth, contentRect, scrollbar);
    // Without a draw context the build is left to layoutPass, which retries as long as
    // needsRebuild stays set.
    if (!contextReady()) {
        needsRebuild = true;
        return;
    }
    createSubViews();
    updateContents();
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

void QV_View_PresetInspector::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_ControlMessage::kLayerChanged: paneVisibilityChanged(); break;
        case QV_ControlMessage::kTextInputEnded:
            if (argument == kRenameEdit) {
                // Forces an end into the buffer, so that reading it as a string cannot run past it
                // even when the text fills it completely.
                editBuffer[sizeof editBuffer - 1] = '\0';
                renameCurrentPreset(editBuffer);
            } else {
                QV_STD::printMessage("unsupported meta data type for text input.");
            }
            break;
        case QV_Message_PresetChanged: needsRebuild = true; break;
        case QV_ControlMessage::kViewInitialized: handleViewInitialized(); break;
        case QV_Message_TagInspectorSwitched: updateCategoryHeader(); break;
        case QV_Message_ItemsChanged:
            // Several lists can send this message; the address in data tells whether the change
            // concerns the one shown here.
            if (data && data == static_cast<void*>(presetList())) needsRebuild = true;
            break;
        default: break;
    }
    // The base class receives every message as well, including those handled above.
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_View_PresetInspector::setParameterValue(int port, const void* value) {
    if (port >= 0 && port < kPortCount) {
        // A new value on one of the ports asks for a full refresh from the engine, which takes the
        // place of a tag still waiting in pendingTag.
        pendingTag = -1;
        needsUpdate = true;
    }
    QV_ViewControl::setParameterValue(port, value);
}

void QV_View_PresetInspector::layoutPass() {
    // A rebuild goes before an update because it fills the new rows itself. While there is no draw
    // context it stays pending, and a plain update can still run.
    if (needsRebuild && contextReady()) {
        // Cleared before the work, so a request raised during the rebuild survives until the next
        // pass.
        needsRebuild = false;
        createSubViews();
        updateContents();
    } else if (needsUpdate) {
        needsUpdate = false;
        if (pendingTag == -1) {
            updateContents();
        } else {
            // Copied and reset before the call, so the sync starts with no tag pending and one set
            // during it is not lost.
            const int64_t tag = pendingTag;
            pendingTag = -1;
            syncTagGroupToEngine(tag);
        }
    } else {
        // Nothing was pending: leaving here avoids a new layout and a redraw on every pass.
        return;
    }
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

// --- Building.

QV_View_Label* QV_View_PresetInspector::makeLabel(const char* name, const char* text, int background, int textColour) {
    auto* label = new QV_View_Label(getHost(), {contentRect.x, contentRect.y, contentRect.w, style.lineHeight});
    label->setEditFlags(0);
    label->setName(name);
    label->setText(text);
    label->setFontAlignment(0);
    label->setFontVAlignment(1);
    label->setFontSize(contentFontSize);
    label->setColour(getColour(background), 0);
    label->setColour(getColour(textColour), 1);
    return label;
}

QV_View_Header* QV_View_PresetInspector::makeHeader(const std::string& title) {
    const QV_TagPanel::HeaderLook look{getColour(kHeaderBackground), getColour(kHeaderText), getColour(kHeaderLine),
                                       getGraphic(kTriangleOpen),   getGraphic(kTriangleClosed), style.headerAlign,
                                       style.headerTrianglePosition,       style.headerFontSize,          style.headerFontVOffset};
    // The header's title line is one lineHeight high; the content is added by the caller as its
    // first child, where enflateChanged and the filling methods look for it.
    QV_View_Header* header =
        QV_TagPanel::makeHeader(getHost(), {contentRect.x, contentRect.y, contentRect.w, style.lineHeight}, title, look, this);
    header->menuDelegate = this;
    return header;
}

QV_Layout::Spacer* QV_View_PresetInspector::makeSpacer() {
    auto* spacer = new QV_Layout::Spacer(getHost(), {contentRect.x, contentRect.y, contentRect.w, style.lineHeight});
    spacer->setEditFlags(0);
    spacer->setResizeTypeH(QV_Layout::ResizePolicy::kFlexible);
    return spacer;
}

void QV_View_PresetInspector::createSubViews() {
    ModulePresetList* list = presetList();
    // Tested before anything is dropped, so without a list or library the present rows stay as
    // they are.
    if (!list || !list->getDatabase(0)) return;
    QV_TagPanel::dropContent(*this);
    // The old rows went with dropContent. The pointers are cleared at once because a tag group
    // missing from the description leaves its header unset below, and a stale pointer would then
    // be used by fillRows.
    nameLabel = pathLabel = authorLabel = bankLabel = nullptr;
    descriptionHeader = usageHeader = categoriesHeader = featuresHeader = characterHeader = nullptr;
    QV_Layout::Stack* stack = QV_TagPanel::makeStack(getHost(), contentRect);
    stack->setStatusFlags(false, true, false);
    addControl(stack, kAllLayers, false);
    stack->setBounds(contentRect);
    const auto add = [stack](QV_ViewControl* row) { stack->addControl(row, kAllLayers, false); };
    nameLabel = makeLabel("Name", "name", kNameBackground, kNameText);
    pathLabel = makeLabel("Path", "path", kPathBackground, kPathText);
    bankLabel = makeLabel("Bank", "bank", kAuthorBackground, kAuthorText);
    authorLabel = makeLabel("Author", "by", kAuthorBackground, kAuthorText);
    for (QV_ViewControl* row : std::initializer_list<QV_ViewControl*>{nameLabel, pathLabel, bankLabel, authorLabel}) add(row);
    for (const char* section : {"Description", "Usage"}) {
        add(makeSpacer());
        QV_View_Header* header = makeHeader(section);
        QV_View_Label* text = makeLabel(section, "", kAuthorBackground, kAuthorText);
        // The text starts empty with the height of one line; fillRows wraps the real text and sets
        // the height to match.
        text->multiLine = true;
        text->lineHeight = style.lineHeight;
        header->addControl(text, kAllLayers, false);
        add(header);
        (std::strcmp(section, "Description") == 0 ? descriptionHeader : usageHeader) = header;
    }
    add(makeSpacer());
    const QV_Tags::Description* tags = list->getTagDescription();
    for (const ShownGroup& shown : kShownGroups) {
        // Without a tag description, or when the group is not in it, the section is left out and
        // its header pointer stays null.
        const QV_Tags::Group* group = tags ? tags->findGroup(shown.name, std::strcmp) : nullptr;
        if (!group) continue;
        // The first alternative name is preferred as the title; displayName is used when there is
        // none.
        QV_View_Header* header =
            makeHeader(group->alternativeNames.empty() ? group->displayName : group->alternativeNames.front());
        // The group's ID is stored on the header, and createButtonsInGroup stores the same ID on
        // the buttons, so either can be traced back to its group.
        QV_TagButtonData::setID(*header, QV_TagButtonData::kTagGroupID, group->id);
        header->addControl(QV_TagPanel::makeFlow(getHost(), contentRect, group->name, style.lineHeight, style.tagItemSpacing,
                                                 style.tagLineAlign, 0),
                           kAllLayers, false);
        add(header);
        // The gap separates the sections, so none follows "Character", the last one. In the choice
        // below, whatever is neither "Categories" nor "Features" counts as the character header; a
        // fourth group would overwrite it.
        if (std::strcmp(shown.name, "Character") != 0) add(makeSpacer());
        (std::strcmp(shown.name, "Categories") == 0 ? categoriesHeader
         : std::strcmp(shown.name, "Features") == 0 ? featuresHeader
                                                    : characterHeader) = header;
    }
    updateCategoryHeader();
    layoutContent();
}

namespace {

// A tag as its button reads: "Pad: Warm Pad" for the sub-group's key "Pad:Warm Pad", which stays what searches and
// the library store.
std::string shownTagPath(const QV_Tags::Description& tags, int64_t id, QV_Tags::Description::NameMode mode) {
    const std::string path = tags.getTagPath(id, mode);
    if (mode != QV_Tags::Description::NameMode::SubGroupPath) return path;
    const std::string name = tags.getTagPath(id, QV_Tags::Description::NameMode::Name);
    // For "Pad:Warm Pad" (12 characters) and "Warm Pad" (8), the tail matches and position 12 - 8
    // - 1 = 3 holds the colon, so the parts are "Pad" and "Warm Pad". The size test comes first
    // because the unsigned subtraction would wrap for a shorter path.
    if (path.size() <= name.size() + 1 || path.compare(path.size() - name.size(), name.size(), name) != 0 ||
        path[path.size() - name.size() - 1] != ':')
        return path;
    return path.substr(0, path.size() - name.size() - 1) + ": " + name;
}

}  // namespace

void QV_View_PresetInspector::createButtonsInGroup(QV_View_Header* header, const std::vector<int64_t>& tagIDs,
                                                   const QV_Tags::Description& tags, int nameMode, int64_t groupID) {
    // A null header, or one whose first child is no flow, ends the call, so callers can pass
    // headers of sections that were not built.
    auto* flow = header ? dynamic_cast<QV_Layout::LineFlow*>(header->getFirstChildControl()) : nullptr;
    if (!flow) return;
    // The old buttons go first, so repeated updates do not pile up; an empty tagIDs simply clears
    // the section.
    QV_TagPanel::deleteChildren(flow);
    QV_Context* context = controlHost().drawingResources().getDrawContext();
    for (int64_t id : tagIDs) {
        auto* button = new QV_StateButton::Control(getHost(), {contentRect.x, contentRect.y, 0.0f, style.tagItemHeight});
        button->setEditFlags(0);
        QV_TagButtonData::setID(*button, QV_TagButtonData::kTagID, id);
        QV_TagButtonData::setID(*button, QV_TagButtonData::kTagGroupID, groupID);
        button->text = shownTagPath(tags, id, QV_Tags::Description::NameMode(nameMode));
        button->setNumStates(2);
        // nativePreset must be set before the buttons are made. A loaded preset without a library
        // entry also gets buttons, but in the header's background colour.
        button->setStateUserData(0, 0, getColour(nativePreset ? kTagBackground : kHeaderBackground));
        button->setStateUserData(0, 1, getColour(kTagFrame));
        button->setStateUserData(0, 2, getColour(kTagText));
        button->mouseDelegate = this;
        button->menuDelegate = this;
        button->marginX = style.tagTextMarginH;
        button->marginY = style.tagTextMarginV;
        button->setFontSize(style.tagFontSize);
        button->setFontVOffset(style.tagFontVOffset);
        // The button is created with width 0 and gets its real width here, since measuring text
        // needs a context.
        if (context) button->fitWidthToText(context);
        flow->addControl(button, kAllLayers, false);
    }
}

void QV_View_PresetInspector::updateCategoryHeader() {
    ModulePresetList* list = presetList();
    if (categoriesHeader && list) {
        // The categories follow the author row: when updateContents hides that row, the next call
        // here hides them too, whatever the tag inspector switch says.
        const bool shown = list->isTagInspectorShown() && authorLabel && authorLabel->isVisible(true);
        categoriesHeader->setVisible(shown, kAllLayers, false);
    }
    layoutContent();
}

// --- Contents.

std::string QV_View_PresetInspector::engineText(const char* parameter) const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // A missing engine or parameter, or a null value, gives an empty string, which the callers
    // treat like an empty field.
    QV_ParameterInfo* info = engine ? engine->findParameter("PCore", parameter) : nullptr;
    const char* text = info ? static_cast<const char*>(engine->getParameterValue(info->ParamID)) : nullptr;
    if (!text) return {};
    // The parameter's maxValue is the byte limit of its text: with 64, at most 64 bytes are read
    // even if no terminator is found. The lower bound of 1 keeps zero or negative limits from
    // becoming a wrong size.
    return std::string(text, strnlen(text, size_t(std::max(1.0f, info->maxValue))));
}

QV_Presets::MetaData QV_View_PresetInspector::metaDataFromEngine(const QV_Tags::Description& tags) const {
    QV_Presets::MetaData meta;
    meta.author = engineText("MetaA");
    meta.bank = engineText("MetaB");
    meta.description = engineText("MetaD");
    meta.usage = engineText("MetaH");
    for (const ShownGroup& shown : kShownGroups) {
        const QV_Tags::Group* group = tags.findGroup(shown.name, std::strcmp);
        const std::string text = engineText(shown.parameter);
        if (!group || text.empty()) continue;
        for (int64_t id : tags.parseTagList(text, *group)) {
            const QV_Tags::Group* sub = tags.findSubGroupForTag(id);
            // A tag is filed under its sub-group if that belongs to the shown group, else under
            // the group itself. fillRows looks the tags up by these same keys: sub-groups for the
            // categories, the group's own ID for the other two.
            const int64_t filedUnder = sub && sub->isChildOf(group->id) ? sub->id : group->id;
            meta.tags[filedUnder].push_back(id);
        }
    }
    return meta;
}

void QV_View_PresetInspector::updateContents() {
    // nameLabel stands for the whole set of rows, which createSubViews makes together; null means
    // nothing is built yet.
    if (suspendUpdates || !nameLabel) return;
    ModulePresetList* list = presetList();
    if (!list) return;
    const auto showAuthorAndBank = [this](bool shown) {
        QV_TagPanel::setShown(authorLabel, shown);
        QV_TagPanel::setShown(bankLabel, shown);
    };
    // Several selected presets have no common data, so the name row shows a notice and author and
    // bank are hidden.
    if (list->getSelectedPaths().size() >= 2) {
        nameLabel->setText("[Multiple Selection]");
        pathLabel->setText("");
        showAuthorAndBank(false);
    } else {
        nativePreset = false;
        QV_Presets::PresetListDatabase* library = list->getDatabase(0);
        const std::optional<uint64_t> presetID = list->getCurrentPresetId();
        bool fill = false;
        if (presetID && library) {
            // The current preset has a library entry: name and path come from its record, and only
            // the native extension lets the remaining rows be filled.
            const std::unique_ptr<QV_Presets::PresetRecord> record = library->getPresetRecord(int64_t(*presetID));
            if (!record) return;
            nameLabel->setText(record->name.c_str());
            pathLabel->setText(record->dbPath.c_str());
            nativePreset = record->extension == kNativeExtension;
            fill = nativePreset;
        } else {
            // A current preset without an ID has no record to read, so the list supplies the name
            // and the engine the rest.
            nameLabel->setText(list->getCurrentPresetName().c_str());
            pathLabel->setText("[Loaded]");
            fill = library != nullptr;
        }
        // Has to precede fillRows, whose call of updateCategoryHeader reads the visibility of the
        // author row.
        showAuthorAndBank(fill);
        const QV_Tags::Description* tags = list->getTagDescription();
        if (fill && tags) fillRows(metaDataFromEngine(*tags), *tags);
    }
    if (QV_Layout::Stack* stack = contentStack()) stack->setNeedsLayout();
    redraw();
}

void QV_View_PresetInspector::fillRows(const QV_Presets::MetaData& meta, const QV_Tags::Description& tags) {
    authorLabel->setText(("by " + (meta.author.empty() ? std::string("[no Author]") : meta.author)).c_str());
    bankLabel->setText(("in " + (meta.bank.empty() ? std::string("[no Bank]") : meta.bank)).c_str());
    QV_Context* context = controlHost().drawingResources().getDrawContext();
    for (auto [header, text] : {std::pair{descriptionHeader, &meta.description}, std::pair{usageHeader, &meta.usage}}) {
        auto* label = header ? dynamic_cast<QV_View_Label*>(header->getFirstChildControl()) : nullptr;
        if (!label) continue;
        label->setTextString(*text);
        if (context) label->splitLines(context);
        // The height follows the wrapped text: 3 lines at a line height of 14 give 42. The
        // wrapping above must come first because it produces the lines counted here.
        QV_Layout::setControlSize(label, label->getBounds().w, float(label->lines.size()) * style.lineHeight);
    }
    const QV_Tags::Group* categories = tags.findGroup("Categories", std::strcmp);
    if (!categories) return;
    updateCategoryHeader();
    ModulePresetList* list = presetList();
    const std::optional<int64_t> showcase = tags.getShowcaseTagID();
    // The showcase tag is left out of the categories unless factory content is being created.
    const bool factory = list && list->isFactoryContentCreation();
    std::vector<int64_t> categoryTags;
    for (const QV_Tags::Group* sub : tags.getChildGroups(*categories))
        if (auto found = meta.tags.find(sub->id); found != meta.tags.end())
            for (int64_t id : found->second)
                if (factory || !showcase || id != *showcase) categoryTags.push_back(id);
    // displaysGroups chooses between two name modes for the category buttons; features and
    // character use mode 0 below.
    createButtonsInGroup(categoriesHeader, categoryTags, tags, tags.displaysGroups ? 1 : 2, categories->id);
    for (auto [header, name] : {std::pair{featuresHeader, "Features"}, std::pair{characterHeader, "Character"}}) {
        const QV_Tags::Group* group = tags.findGroup(name, std::strcmp);
        if (!group) continue;
        const auto found = meta.tags.find(group->id);
        // A group without tags passes an empty list, which removes the buttons left from the
        // previous preset.
        createButtonsInGroup(header, found == meta.tags.end() ? std::vector<int64_t>{} : found->second, tags, 0,
                             group->id);
    }
}

void QV_View_PresetInspector::renameCurrentPreset(const std::string& name) {
    ModulePresetList* list = presetList();
    if (!list) return;
    // Confirming the edit unchanged counts as no rename, so the list is not touched.
    if (name.empty() || name == list->getCurrentPresetName()) {
        QV_STD::printMessage("no new name given - current preset rename discarded");
        return;
    }
    // The name becomes a file name: a path separator, control characters or a dot name would leave the folder.
    if (!validPresetName(name)) {
        QV_STD::printMessage("preset name refused: '%s'", name.c_str());
        return;
    }
    const std::optional<uint64_t> presetID = list->getCurrentPresetId();
    if (!presetID) return;
    for (size_t index = 0; index < list->getItems().size(); ++index)
        if (PresetListItem* item = list->getItem(int(index)); item->getPresetID() == *presetID) {
            // The item is found by preset ID, not by name, so another preset of the same name is
            // not renamed. The loop ends right after the call, and neither the index nor the item
            // is used once the list may have changed.
            list->renamePreset(item, name);
            return;
        }
}

// --- Headers, scrolling, drawing.

void QV_View_PresetInspector::enflateChanged(QV_View_Header*) {
    QV_Layout::Stack* stack = contentStack();
    if (!stack) return;
    // The argument is ignored: every header in the stack has its content shown or hidden by its
    // own collapsed flag. Labels and spacers between them are skipped by the cast.
    for (QV_ViewControl* child = stack->getFirstChildControl(); child; child = child->getNextControl()) {
        auto* header = dynamic_cast<QV_View_Header*>(child);
        if (!header) continue;
        QV_TagPanel::setShown(header->getFirstChildControl(), !header->collapsed);
    }
    layoutContent();
    redraw();
}

bool QV_View_PresetInspector::mouseDown(vecT<float> point, uint32_t) {
    // The panel itself handles just scrolling here; the tag buttons report their clicks through
    // the mouseDelegate set when they are made.
    return QV_TagPanel::scrollMouseDown(*this, scrollbar, point);
}

bool QV_View_PresetInspector::mouseDrag(vecT<float> point, uint32_t) {
    return QV_TagPanel::scrollMouseDrag(*this, scrollbar, point);
}

void QV_View_PresetInspector::mouseUp(vecT<float> point, uint32_t) {
    QV_TagPanel::scrollMouseUp(*this, scrollbar, point);
}

bool QV_View_PresetInspector::mouseWheel(vecT<float>, float dx, float dy, uint32_t, int32_t) {
    return QV_TagPanel::scrollWheel(*this, scrollbar, contentStack(), contentRect, dx, dy);
}

void QV_View_PresetInspector::draw(QV_Context* context) {
    QV_Layout::Stack* stack = contentStack();
    if (!stack || !context) return;
    const QV_Rect before = contentRect;
    QV_TagPanel::placeScrollbar(bounds_, scrollbarWidth, contentRect, scrollbar);
    // placeScrollbar may have changed contentRect, after a resize for example. The stack gets the
    // new bounds and a layout request only when a value differs, so ordinary drawing does not ask
    // for a layout each time.
    if (before.x != contentRect.x || before.y != contentRect.y || before.w != contentRect.w || before.h != contentRect.h) {
        stack->setBounds(contentRect);
        stack->setNeedsLayout();
    }
    // Comes after the bounds are settled, as the scroll position is applied relative to
    // contentRect.
    QV_TagPanel::followScrollbar(stack, scrollbar, contentRect);
    QV_TagPanel::drawPanel(*context, bounds_, contentRect, getGraphic(kBackgroundGraphic), getColour(kBackground),
                           scrollbar, getColour(kScrollbarBackground), getColour(kScrollbarFrame),
                           getColour(kScrollbarHandle));
}

void QV_View_PresetInspector::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                          bool withSiblings) {
    QV_TagPanel::paintPanel(*this, contentStack(), context, clip, drawSelf, drawOverlays, withSiblings);
}

bool QV_View_PresetInspector::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    // The base class is called with false because the menu is opened once, at the end, after the
    // separator has been added.
    QV_ViewControl::performEditMenu(point, false);
    if (menus) menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // Without a request to open, or without a menu builder, the answer is true; otherwise it is
    // the result of the shown menu.
    return open && menus ? menus->showMenu() : true;
}
