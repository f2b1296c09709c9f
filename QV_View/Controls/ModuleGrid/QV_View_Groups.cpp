/*
 * Keeps a fixed row of group slots, each with a name and a list of module names, in step with
 * child views, the grid's selection and a stored CBOR block. Views are tied to slots by name
 * alone: a control named Group1 belongs to groups[0], GroupTmp to tmpGroup. A selection comes in
 * through updateToSelection, which lights the matching group's button or fills tmpGroup, while
 * clicks reach handleMouseAction, which selects modules or changes the groups. Changes are written
 * to parameter 0 by groupsToAudioMan, and setParameterValue decodes a value arriving there. The
 * storing flag closes that second path during a write.
 */
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_View_Groups {

namespace {

using json = nlohmann::json;

const std::string kGroupText = "Group";
const std::string kTmpText = "Tmp";
// This text also begins with kGroupText, so a test for "Group" alone accepts the temporary entry
// too, and code that reads a number after the prefix has to look for "Tmp" first.
const std::string kGroupTmpText = "GroupTmp";

constexpr int32_t kGroupsStyles[] = {QV_ParamStyle::k_binary};
const QV_PortDescriptor kGroupsPorts[] = {{0, "Groups Description", 1, kGroupsStyles}};
// The document is at most a few hundred bytes; deeper nesting than a group's own is malformed.
constexpr size_t kMaxGroupsNesting = 4;

// Refuses CBOR nested deeper than the groups document can be before the document is built from it.
class NestingCheck : public nlohmann::json_sax<json> {
public:
    // Each handler's result steers the parser: true goes on to the next event and false ends the
    // parse. Plain values have no depth, so they pass.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // The parser's reason is kept here because a false result alone doesn't tell decodeBlock
        // what went wrong.
        message = error.what();
        return false;
    }
    std::string message;
    bool tooDeep = false;

private:
    bool enter() {
        // The groups document reaches depth 3: the outer array, a group object and its elements
        // array. Depth 4 still passes, and the fifth container sets tooDeep and stops the parse.
        if (++depth_ > kMaxGroupsNesting) tooDeep = true;
        return !tooDeep;
    }
    bool leave() {
        --depth_;
        return true;
    }
    size_t depth_ = 0;
};

// Reads four bytes, lowest first, whatever the machine's byte order: 2C 01 00 00 gives 0x12C,
// which is 300. The caller must make sure that four bytes are there.
uint32_t readLength(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Turns one array entry into a group. An entry that is no object, such as the null written for an
// empty slot, gives an empty group, and a missing key leaves its field empty. A name or element
// that is no string makes get throw, which rejects the whole block.
Group groupOfEntry(const json& entry) {
    Group group;
    if (!entry.is_object()) return group;
    if (auto name = entry.find("name"); name != entry.end()) {
        group.name = name->get<std::string>();
        if (group.name.size() > Control::kMaxNameBytes) group.name.resize(Control::kMaxNameBytes);
    }
    if (auto elements = entry.find("elements"); elements != entry.end()) {
        if (!elements->is_array()) throw std::runtime_error("group elements are not an array");
        for (const json& element : *elements) {
            // The conversion comes before the limit test, so elements past the limit are dropped
            // but must still be strings.
            std::string text = element.get<std::string>();
            if (group.elements.size() < Control::kMaxElements) group.elements.push_back(std::move(text));
        }
    }
    return group;
}

template <class T>
void forEachInSubtree(QV_ViewControl* start, bool withFollowing, T&& visit) {
    // Visits a control before its children. With withFollowing set, the later siblings of start
    // and their subtrees are visited as well; without it the walk stays within start. A null start
    // visits nothing.
    for (QV_ViewControl* control = start; control; control = withFollowing ? control->getNextControl() : nullptr) {
        visit(control);
        forEachInSubtree(control->getFirstChildControl(), true, visit);
    }
}

}  // namespace

QV_ViewControl* Control::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Control(host, bounds); }

Control::Control(QV_ControlHost* host, const QV_Rect& bounds) : QV_View_StackedRack(host, bounds, 1, kGroupsPorts) {
    setNumberedName("Groups");
    setTypeKey(reinterpret_cast<const void*>(&Control::create));
    // One slot per possible group, named "Group 1" to "Group 4" with the default maxGroups. The
    // other methods fill, clear and shift these slots but don't change their number, so an index
    // below maxGroups stays valid.
    for (int i = 1; i <= maxGroups; ++i) groups.push_back({fmt::format("{} {}", kGroupText, i), {}});
    tmpGroup.name = kGroupTmpText;
}

Control::~Control() {
    groups.clear();
    tmpGroup.clear();
}

void Control::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kViewInitialized) connectSubViews();
    QV_View_StackedRack::receiveMessage(sender, type, argument, data);
}

void Control::draw(QV_Context* context) {
    // Views can change while the interface is being edited, so in edit mode delegates and field
    // texts are set again at each draw.
    if (controlHost().getEditMode()) connectSubViews();
    QV_View_StackedRack::draw(context);
}

// Cuts a control's name down to its item name: "Group3Name" gives "Group3", and "Group7" gives an
// empty view because 7 is above maxGroups. The result points into the caller's characters and must
// not outlive them.
std::string_view Control::extractItemName(const char* name, size_t length) {
    const std::string_view whole(name ? name : "", name ? length : 0);
    if (whole.substr(0, kGroupTmpText.size()) == kGroupTmpText) return whole.substr(0, kGroupTmpText.size());
    if (whole.size() < kGroupText.size() || whole.substr(0, kGroupText.size()) != kGroupText) return {};
    const std::string digits(whole.substr(kGroupText.size()));
    const int number = std::atoi(digits.c_str());
    if (number < 1 || number > maxGroups) return {};
    return whole.substr(0, std::min<size_t>(6, whole.size()));
}

// --- Finding groups.

std::optional<int> Control::groupIndexFromControl(const QV_ViewControl* control) {
    // The control's own name decides, not its parent's, so a button or text field inside a group
    // view needs a name such as "Group2..." itself to be assigned to a slot. A null control or
    // name counts as empty text and is logged.
    const char* name = control ? control->getName() : nullptr;
    const std::string_view text(name ? name : "");
    if (text.substr(0, kGroupText.size()) != kGroupText) {
        QV_FormattedLog::print("ERROR(QV_Groups::Control::groupFromControl): control doesn't start with a valid group "
                               "name. Expected names are 'Group...'. found: '{}'",
                               text);
        return std::nullopt;
    }
    const std::string_view rest = text.substr(kGroupText.size());
    if (rest.substr(0, kTmpText.size()) == kTmpText) return maxGroups;
    // atoi stops at the first character that is no digit, so "2Name" gives 2 and thus index 1.
    // Text without a leading number gives 0 and is refused by the range test.
    const int number = std::atoi(std::string(rest).c_str());
    if (number < 1 || number > maxGroups) return std::nullopt;
    return number - 1;
}

// The pointer leads into groups or to tmpGroup and belongs to this object. Null means that the
// name fits no slot.
Group* Control::groupFromControl(const QV_ViewControl* control) {
    const std::optional<int> index = groupIndexFromControl(control);
    if (!index) return nullptr;
    if (*index == maxGroups) return &tmpGroup;
    return size_t(*index) < groups.size() ? &groups[size_t(*index)] : nullptr;
}

QV_ViewControl* Control::firstChildOfGroup(int index) {
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        const char* name = child->getName();
        // Children that are no group view are passed over quietly.
        if (!name || std::strncmp(name, kGroupText.c_str(), kGroupText.size()) != 0) continue;
        // An empty optional equals no index, so a child with an invalid number is skipped. Passing
        // maxGroups finds the view of the temporary group.
        if (groupIndexFromControl(child) == index) return child;
    }
    return nullptr;
}

void Control::setButtonsOf(QV_ViewControl* view, unsigned valueIndex) {
    if (!view) return;
    // Looks at direct children only; a button nested deeper keeps its state. Here value index 1
    // shows the group as selected and 0 as not selected.
    for (QV_ViewControl* child = view->getFirstChildControl(); child; child = child->getNextControl())
        if (auto* button = dynamic_cast<QV_View_Button*>(child)) {
            button->setValueIndex(valueIndex);
            button->redraw();
        }
}

std::vector<std::string> Control::getItemNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].isEmpty()) names.push_back(fmt::format("{}{}", kGroupText, i + 1));
    return names;
}

void Control::resetGroupButtons() {
    for (int i = 0; i < int(groups.size()); ++i) setButtonsOf(firstChildOfGroup(i), 0);
}

// --- Selection.

void Control::updateToSelection(const std::vector<std::string>& selection) {
    // Whatever the temporary group held belongs to the previous selection, so it goes first. Its
    // name is kept.
    tmpGroup.elements.clear();
    std::vector<std::string> names = getItemNames();
    resetGroupButtons();
    // A group needs at least two modules, so an empty or single selection lights no button and
    // offers no temporary entry.
    if (selection.size() > 1) {
        auto match = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& group) { return group.elements == selection; });
        if (match != groups.end()) {
            setButtonsOf(firstChildOfGroup(int(match - groups.begin())), 1);
        } else {
            // The selection is kept even when all slots are taken and no temporary entry is shown,
            // because "Update To Selection" in a group's menu takes its modules from here.
            tmpGroup.elements = selection;
            if (int(getItemNames().size()) < maxGroups) names.push_back(kGroupTmpText);
        }
    }
    setRackItems(names, 0);
}

bool Control::handleMouseAction(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) {
    const std::optional<int> index = groupIndexFromControl(control);
    if (!index) return false;
    if (modifiers & QV_Keys::kControl) {
        if (*index == maxGroups) return false;
        // The menu actions capture the index by value, so they don't depend on this function's
        // locals.
        const int chosen = *index;
        QV_Menu::Menu menu(getHost());
        menu.addAction("Update To Selection", [this, chosen] { assignTmpToGroup(chosen); })
            ->setEnabled(!tmpGroup.isEmpty());
        menu.addSeparator();
        menu.addAction("Delete", [this, chosen] { deleteGroup(chosen); });
        controlHost().openMenu(&point, 0, &menu);
        return true;
    }
    if (*index == maxGroups) {
        // A click on the temporary entry turns it into a real group in the first empty slot.
        auto empty = std::find_if(groups.begin(), groups.end(), [](const Group& group) { return group.isEmpty(); });
        if (empty == groups.end()) return false;
        // The name is set before assignTmpToGroup because that call stores the groups, and the
        // stored block must already hold the new name.
        empty->name = makeNewGroupName();
        updateGroupViewNames();
        assignTmpToGroup(int(empty - groups.begin()));
        return true;
    }
    if (!selectionDelegate) return false;
    QV_View_Button* button = nullptr;
    if (QV_ViewControl* view = firstChildOfGroup(*index))
        for (QV_ViewControl* child = view->getFirstChildControl(); child && !button; child = child->getNextControl())
            button = dynamic_cast<QV_View_Button*>(child);
    // The button's state makes the click a toggle: a group shown as selected is cleared from the
    // grid, any other has its modules selected. A view without a button always selects.
    if (button && button->isOn()) selectionDelegate->selectModules({});
    else selectionDelegate->selectModules(groups[size_t(*index)].elements);
    return true;
}

std::string Control::makeNewGroupName() const {
    std::string candidate = "New Group";
    // Tries "New Group", then "New Group 1", "New Group 2" and so on. Names in empty slots don't
    // count as taken. The loop ends because the finite set of groups can't hold every candidate.
    for (int next = 1;; ++next) {
        const bool taken = std::any_of(groups.begin(), groups.end(), [&](const Group& group) {
            return !group.isEmpty() && group.name == candidate;
        });
        if (!taken) return candidate;
        candidate = fmt::format("{} {}", "New Group", next);
    }
}

void Control::assignTmpToGroup(int index) {
    if (index < 0 || index >= int(groups.size())) return;
    Group& group = groups[size_t(index)];
    group.elements = tmpGroup.elements;
    tmpGroup.clear();
    // updateToSelection takes its argument by reference and empties tmpGroup first, so it must not
    // be given tmpGroup's own list. This separate copy also stays intact whatever happens to the
    // group.
    const std::vector<std::string> elements = group.elements;
    updateToSelection(elements);
    groupsToAudioMan();
}

void Control::deleteGroup(int index) {
    if (index < 0 || index >= int(groups.size())) return;
    // Later groups move up one slot so that no gap appears: deleting the first of A, B, C leaves
    // B, C and two empty slots. The last slot is then cleared, since its content was copied and
    // not moved.
    for (size_t i = size_t(index); i + 1 < groups.size(); ++i) groups[i] = groups[i + 1];
    groups.back().clear();
    updateGroupViewNames();
    if (selectionDelegate) selectionDelegate->groupsChanged();
    groupsToAudioMan();
}

void Control::removeElementFromAllGroups(const std::string& moduleName) {
    const auto drop = [&](Group& group) {
        auto found = std::find(group.elements.begin(), group.elements.end(), moduleName);
        if (found == group.elements.end()) return;
        group.elements.erase(found);
        // Fewer than two modules no longer make a group: removing A from A, B clears the name and
        // the remaining B. The slot stays where it is; unlike deleteGroup, nothing moves up.
        if (group.elements.size() < 2) group.clear();
    };
    for (Group& group : groups) drop(group);
    drop(tmpGroup);
    groupsToAudioMan();
}

// --- Group views.

void Control::connectSubViews() {
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        Group* group = groupFromControl(child);
        if (!group) continue;
        // The walk also covers the siblings after child, so a later group's fields first get this
        // group's name and then, when the outer loop reaches their own view, the right one. The
        // loop must therefore run from first to last.
        forEachInSubtree(child, true, [this](QV_ViewControl* control) {
            if (auto* button = dynamic_cast<QV_View_Button*>(control)) button->menuDelegate = this;
        });
        const std::string name = group->name;
        forEachInSubtree(child, true, [this, &name](QV_ViewControl* control) {
            auto* field = dynamic_cast<QV_View_TextInput*>(control);
            if (!field) return;
            field->delegate = this;
            field->menuDelegate = this;
            field->mouseDelegate = this;
            field->setText(name);
            field->maxLength = kNameFieldLength;
        });
    }
}

void Control::updateGroupViewNames() {
    for (int i = 0; i < int(groups.size()); ++i) {
        QV_ViewControl* view = firstChildOfGroup(i);
        if (!view) continue;
        const std::string& name = groups[size_t(i)].name;
        forEachInSubtree(view->getFirstChildControl(), true, [&name](QV_ViewControl* control) {
            if (auto* field = dynamic_cast<QV_View_TextInput*>(control)) field->setText(name);
        });
    }
}

QV_MenuDelegateResult Control::menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                        uint32_t modifiers) {
    // A button is handled with or without the control key, a name field only with it. A plain
    // click on a name field arrives through mouseDelegate_mouseUp instead.
    const bool groupButton = dynamic_cast<QV_View_Button*>(sender) != nullptr;
    const bool nameField = dynamic_cast<QV_View_TextInput*>(sender) != nullptr && (modifiers & QV_Keys::kControl);
    if (!groupButton && !nameField) return QV_View_StackedRack::menuDelegate_performMenu(sender, point, modifiers);
    const bool handled = handleMouseAction(sender, point, modifiers);
    return {true, handled};
}

void Control::textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) {
    auto* field = dynamic_cast<QV_View_TextInput*>(input);
    if (!field || !text || aborted) return;
    Group* group = groupFromControl(input);
    if (!group) return;
    std::string name = *text;
    // The field allows twelve characters; a longer text (pasted, injected) is cut at a character boundary.
    size_t characters = 0;
    size_t cut = 0;
    // Counts UTF-8 characters, not bytes: bytes of the form 10xxxxxx continue the previous
    // character and are taken along with it. Thirteen two-byte letters are cut to twelve, so cut
    // ends at 24 of 26 bytes.
    while (cut < name.size() && characters < size_t(kNameFieldLength)) {
        ++characters;
        ++cut;
        while (cut < name.size() && (uint8_t(name[cut]) & 0xC0) == 0x80) ++cut;
    }
    name.resize(cut);
    group->name = name;
    field->setText(name);
    field->redraw();
    groupsToAudioMan();
}

bool Control::mouseDelegate_mouseDown(QV_ViewControl*, vecT<float>, uint32_t) { return true; }

bool Control::mouseDelegate_mouseDrag(QV_ViewControl*, vecT<float>) { return false; }

void Control::mouseDelegate_mouseUp(QV_ViewControl* control, vecT<float> point) {
    // Passing no modifiers makes a click on the name act like a plain click on the group's button.
    if (dynamic_cast<QV_View_TextInput*>(control)) handleMouseAction(control, point, 0);
}

// --- Storing and loading.

int Control::blockBytes() {
    const QV_ParameterInfo* parameter = getParamInfo(0);
    return parameter ? int(parameter->maxValue) : 0;
}

std::optional<std::vector<uint8_t>> Control::encodeBlock(const std::vector<Group>& groups, size_t blockBytes) {
    json document = json::array();
    for (const Group& group : groups) {
        // An empty slot is written as null so that the groups after it keep their positions when
        // read back. Its name is not stored.
        if (group.isEmpty()) document.push_back(nullptr);
        else document.push_back({{"name", group.name}, {"elements", group.elements}});
    }
    std::vector<uint8_t> block = json::to_cbor(document);
    const size_t length = block.size();
    // The size test comes first because blockBytes - 4 would wrap around for smaller values. A
    // block of 512 bytes has room for 508 bytes of CBOR.
    if (blockBytes < 4 || length > blockBytes - 4) return std::nullopt;
    block.resize(blockBytes, 0);
    // Writes the length lowest byte first, matching readLength: in a 512-byte block a length of
    // 300 puts 2C 01 00 00 at offsets 508 to 511.
    for (size_t i = 0; i < 4; ++i) block[blockBytes - 4 + i] = uint8_t(length >> (8 * i));
    return block;
}

std::vector<Group> Control::decodeBlock(const uint8_t* block, size_t blockBytes) {
    // blockBytes must be at least 4, or this reads in front of the block; setParameterValue makes
    // sure of that.
    const uint32_t length = readLength(block + blockBytes - 4);
    if (length == 0) return {};
    // Patches come from outside: a length the writer cannot produce is a malformed block.
    if (length > blockBytes - 4) throw std::runtime_error(fmt::format("invalid length {}", length));
    NestingCheck check;
    // This first pass builds no document, so excessive nesting is refused before from_cbor runs.
    // The last argument demands that the CBOR ends exactly at length.
    if (!json::sax_parse(block, block + length, &check, nlohmann::json::input_format_t::cbor, true)) {
        if (check.tooDeep) throw std::runtime_error("nesting too deep");
        throw std::runtime_error(check.message.empty() ? "malformed data" : check.message);
    }
    const json document = json::from_cbor(block, block + length, true, true);
    if (!document.is_array()) throw std::runtime_error("groups document is not an array");
    std::vector<Group> read;
    for (const json& entry : document) read.push_back(groupOfEntry(entry));
    return read;
}

bool Control::groupsToAudioMan() {
    // While this is set, setParameterValue returns at once, so a write that is reported back to
    // this control can't clear and reload the groups being stored.
    storing = true;
    struct Reset {
        bool& flag;
        // The destructor lowers the flag on every way out, early returns and exceptions included.
        // Left set, it would make the control ignore all later values.
        ~Reset() { flag = false; }
    } reset{storing};
    if (!getParamInfo(0)) return false;
    try {
        const std::optional<std::vector<uint8_t>> block = encodeBlock(groups, size_t(std::max(0, blockBytes())));
        if (!block) {
            QV_FormattedLog::print("QV_View_Groups::Control::groupsToAudioMan(): data too large, will not store");
            return false;
        }
        // ParameterValueSet takes a non-const float pointer, so the constant block is copied to
        // writable bytes. The pointer carries raw block bytes, not float values.
        std::vector<uint8_t> bytes = *block;
        ParameterValueSet(0, reinterpret_cast<float*>(bytes.data()));
        return true;
    } catch (const std::exception& error) {
        QV_FormattedLog::print("QV_View_Groups::Control::groupsToAudioMan() error: '{}'", error.what());
        return false;
    }
}

void Control::clearAllGroups() {
    // Empties the slots without removing them, so the number of groups stays the same. tmpGroup is
    // not touched.
    for (Group& group : groups) group.clear();
}

void Control::setParameterValue(int port, const void* value) {
    if (storing) return;
    if (port != 0) {
        QV_View_StackedRack::setParameterValue(port, value);
        return;
    }
    QV_ParameterPort* record = portAt(0);
    if (!record || !record->parameter) return;
    // A value from another thread is applied by the editor thread's next tick.
    if (!takeValueOnThisThread(*record, value)) return;
    if (!value) value = getParameterValue(0);
    // Clearing comes before the checks, so a missing value or too small a block leaves empty
    // groups, not those of the previous value.
    clearAllGroups();
    const int size = blockBytes();
    // Five bytes are the least that can hold anything: four for the length and one of CBOR.
    if (size < 5 || !value) return;
    try {
        const std::vector<Group> read = decodeBlock(static_cast<const uint8_t*>(value), size_t(size));
        // Too many saved groups means that none is installed, not just the first few; the slots
        // stay cleared.
        if (read.size() > groups.size()) {
            QV_FormattedLog::print(
                "QV_View_Groups::Control::setParameterValue({}) error: saved {} groups, but can only install {} "
                "groups.",
                0, read.size(), maxGroups);
        } else {
            // Fewer saved groups than slots is fine: the slots after the last one read are already
            // empty.
            std::copy(read.begin(), read.end(), groups.begin());
        }
        if (!read.empty()) updateGroupViewNames();
    } catch (const std::exception& error) {
        QV_FormattedLog::print("QV_View_Groups::Control::setParameterValue({}) error: '{}'", 0, error.what());
        // decodeBlock fails before any slot is written, so this matters for an exception during
        // the copy or the name update, where some slots may already be filled.
        clearAllGroups();
    }
    applyParameterValue(0, value);
}

}  // namespace QV_View_Groups
