/*
 * Stacks a named choice of its children along one axis, hides those that leave and sizes itself to
 * hold the rest. setRackItems turns names into members, sorts out newcomers and leavers and hands
 * them to layoutRack, which places them at once or by animation and records their final places for
 * scrollToMember. While filterOn is set, the names in the filter text are left out. That state is
 * also kept in a preference and shown on an optional button, and applyFilterState brings all three
 * into line. Inside a scroll view, the rack starts from its content rectangle and asks it to
 * scroll members into view.
 */
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Containers/QV_ContainerDrawing.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Controls/Containers/QV_ContentRect.h"
#include "QV_View/Controls/Containers/QV_OnOffButton.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"

namespace {
const QV_ViewControl::SlotName kStackedRackColours[] = {"Background", "Border", "ScrollBorder", "ScrollBar"};
const QV_ViewControl::SlotName kStackedRackGraphics[] = {"RackBackground"};
// Indexes the first two entries of kStackedRackColours, the ones draw asks for; the order must
// match.
enum StackedRackColour { kStackedBackground, kStackedBorder };
const QV_View_Property::NameCell kStackedDirectionNames[] = {"Vertical", "Horizontal", ""};
constexpr const char* kFilterButtonType = "Button On-Off";
// checkLayout accepts a rack extent that is off by up to this much, so rounding does not set off a
// new layout.
constexpr float kExtentTolerance = 0.5f;
// A content area smaller than this makes layoutRack leave the rack's size alone.
constexpr float kSmallestExtent = 0.1f;

bool hasMember(const std::vector<QV_ViewControl*>& list, const QV_ViewControl* control) {
    return std::find(list.begin(), list.end(), control) != list.end();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

QV_ViewControl* QV_View_StackedRack::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_StackedRack(host, bounds);
}

QV_View_StackedRack::QV_View_StackedRack(QV_ControlHost* host, const QV_Rect& bounds, int numPorts,
                                         const QV_PortDescriptor* ports, bool wantsTimer)
    : QV_ViewControl(host, bounds) {
    setNumberedName("StackedRack");
    // The counts 4 and 1 must match the lengths of the two name arrays.
    initControl(0, numPorts, ports, 0, nullptr, 4, kStackedRackColours, 1, kStackedRackGraphics, wantsTimer);
}

// The button, a delegate holder, is told by the delegate base when the rack goes; the tree may be half torn down
// here, so the rack does not look for it.
QV_View_StackedRack::~QV_View_StackedRack() = default;

// The item name is the last word of a control name, together with the word before it when the last
// is a single character. "Rack Filter" gives "Filter", "Rack Filter 2" gives "Filter 2", but "Rack
// Filter 12" gives "12". The result points into the given text and is valid only as long as that
// text is.
std::string_view QV_View_StackedRack::extractItemName(const char* name, size_t length) {
    const std::string_view whole(name ? name : "", name ? length : 0);
    if (!whole.empty() && whole.back() == ' ') return {};
    const size_t lastBlank = whole.rfind(' ');
    if (lastBlank == std::string_view::npos) return whole;
    if (whole.size() - lastBlank - 1 != 1) return whole.substr(lastBlank + 1);
    // A single character after the last blank belongs to the word before it.
    if (lastBlank == 0) return whole;
    // lastBlank is above 0 here, so the subtraction cannot wrap. With no earlier blank, as in
    // "Filter 2", the whole name is the answer.
    const size_t earlier = whole.rfind(' ', lastBlank - 1);
    return earlier == std::string_view::npos ? whole : whole.substr(earlier + 1);
}

// Searches the children in sibling order, members or not, and the first match wins.
QV_ViewControl* QV_View_StackedRack::findMember(const char* text, size_t length) {
    const std::string_view wanted(text ? text : "", text ? length : 0);
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        const char* name = child->getName();
        if (extractItemName(name, std::strlen(name)) == wanted) return child;
    }
    return nullptr;
}

// Resolves the names to children and lays the rack out if the list of members differs from the
// last one. The result is the name of the newcomer when exactly one came in and the rack is
// visible, otherwise nothing.
std::optional<std::string> QV_View_StackedRack::setRackItems(const std::vector<std::string>& names, int32_t hint) {
    // applyFilterState passes itemNames itself, which needs no copy.
    if (&names != &itemNames) itemNames = names;
    // One pass over the children: the first child of each item name, as findMember would answer.
    std::unordered_map<std::string_view, QV_ViewControl*> byItemName;
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl()) {
        const char* name = child->getName();
        // emplace keeps the entry already there, so the first of several children with one item
        // name wins. The keys point into the children's names, which must not change while the map
        // is in use.
        byItemName.emplace(extractItemName(name, std::strlen(name)), child);
    }
    std::vector<QV_ViewControl*> resolved;
    std::vector<const std::string*> resolvedNames;
    for (const std::string& name : itemNames) {
        const auto found = byItemName.find(std::string_view(name));
        // A name without a child is passed over but stays in itemNames, so a later call can still
        // find it.
        if (found == byItemName.end()) continue;
        QV_ViewControl* child = found->second;
        if (filterOn && std::find(filterNames.begin(), filterNames.end(), name) != filterNames.end()) continue;
        resolved.push_back(child);
        resolvedNames.push_back(&name);
    }
    // Order counts in this comparison, so a mere reordering also leads to a layout, with nobody
    // added or leaving.
    if (resolved == members) return std::nullopt;
    previousMembers = std::move(members);
    members = std::move(resolved);
    std::vector<QV_ViewControl*> added;
    const std::string* addedName = nullptr;
    const std::unordered_set<QV_ViewControl*> before(previousMembers.begin(), previousMembers.end());
    std::unordered_set<QV_ViewControl*> staying;
    // Going from A, B, C to B, C, D, this loop puts B and C in staying and D in added; the erase
    // below then leaves A in previousMembers as the one to hide.
    for (size_t i = 0; i < members.size(); ++i) {
        QV_ViewControl* member = members[i];
        if (before.count(member) != 0) {
            staying.insert(member);
        } else {
            added.push_back(member);
            addedName = resolvedNames[i];
        }
    }
    previousMembers.erase(std::remove_if(previousMembers.begin(), previousMembers.end(),
                                         [&staying](QV_ViewControl* old) { return staying.count(old) != 0; }),
                          previousMembers.end());
    // Two or more newcomers give no single place to scroll to, so there is no focus then.
    QV_ViewControl* focus = added.size() == 1 ? added.front() : nullptr;
    // Copies: the layout may hide leaving members, and the owner may change the lists from a completion.
    const std::vector<QV_ViewControl*> current = members;
    const std::vector<QV_ViewControl*> leaving = previousMembers;
    layoutRack(current, focus, hint, added, leaving);
    if (focus && isVisible()) return *addedName;
    return std::nullopt;
}

QV_ViewControl* QV_View_StackedRack::parentScrollTarget() const {
    return dynamic_cast<QV_View_ScrollView*>(getParentControl());
}

// Places the visible members one after another from the margins, sends the removed ones away and
// then fits the rack's own extent to the result. Positions are worked out relative to the rack and
// turned into absolute ones for moveTo. The hint chooses between an immediate layout and the side
// from which newcomers slide in; the focus is the member to bring into view if the rack's extent
// changes.
void QV_View_StackedRack::layoutRack(const std::vector<QV_ViewControl*>& list, QV_ViewControl* focus, int32_t hint,
                                     const std::vector<QV_ViewControl*>& added,
                                     const std::vector<QV_ViewControl*>& removed) {
    QV::Animation::Manager* animations = controlHost().getAnimationManager();
    // Ends running animations first, so that the bounds read below are settled and not halfway
    // through a move.
    if (animations) animations->finishAll();
    const QV_Rect R = bounds_;
    const bool immediate = hint == Immediate;
    // Without a manager the change is applied in one step at its end value, 1.
    auto animate = [&](QV_ViewControl* target, QV::Animation::ApplyFunction apply,
                       QV::Animation::FinishedFunction done) {
        if (animations) animations->start(animations->create(target, std::move(apply), &QV::Animation::easeOut, std::move(done), 0));
        else apply(target, 1.0f);
    };
    float x = marginLeft;
    float y = marginTop;
    float focusPosition = 0.0f;
    const std::unordered_set<QV_ViewControl*> arriving(added.begin(), added.end());
    for (QV_ViewControl* m : list) {
        const QV_Rect mb = m->getBounds();
        if (arriving.count(m) != 0) {
            // A newcomer to a hidden rack stays hidden; setVisible shows the members later.
            if (isVisible()) m->setVisible(true, kAllLayers, false);
            if (!immediate) {
                vecT<float> start;
                if (vertical()) {
                    // The starting point lies outside the slot so that the member slides into it.
                    // In a vertical rack at x 100, 300 wide with a left margin of 8, EnterRight
                    // starts at 408 and ends at 108. Other hints start a member's height above the
                    // rack.
                    start = hint == EnterRight  ? vecT<float>{R.x + x + R.w, R.y + y}
                            : hint == EnterLeft ? vecT<float>{R.x + x - R.w, R.y + y}
                                                : vecT<float>{R.x + x, R.y - mb.h};
                } else {
                    start = hint == EnterBelow   ? vecT<float>{R.x + x, R.y + y + R.h}
                            : hint == EnterAbove ? vecT<float>{R.x + x, R.y + y - R.h}
                                                 : vecT<float>{R.x - mb.w, R.y + y};
                }
                m->moveTo(start, false);
            }
        }
        // A hidden member takes no room and gets no target position.
        if (!m->isVisible()) continue;
        // Read again, since a newcomer may just have been moved to its starting point.
        const QV_Rect at = m->getBounds();
        // The final place is stored before the animation gets there, so scrollToMember can aim at
        // it while the member is still moving.
        targetPositions[m] = {x, y};
        const vecT<float> relative{at.x - R.x, at.y - R.y};
        // A member already in its slot is left alone and costs no animation.
        if (relative.x != x || relative.y != y) {
            if (immediate) m->moveTo({R.x + x, R.y + y}, false);
            else animate(m, QV::Animation::AnimFunc::createTranslateToRelative(relative, {x, y}), nullptr);
        }
        // Kept relative to the rack, the same scale as the scroll position it is compared with
        // below.
        if (m == focus) focusPosition = vertical() ? y : x;
        (vertical() ? y : x) += sizeAlong(at) + subviewSpacing;
    }
    for (QV_ViewControl* r : removed) {
        const QV_Rect at = r->getBounds();
        const vecT<float> from{at.x - R.x, at.y - R.y};
        if (hint == EnterRight || hint == EnterLeft) {
            // Leavers go the opposite way to the newcomers by one rack width, so the old page
            // seems to be pushed out by the new one.
            const float shift = hint == EnterRight ? -R.w : R.w;
            animate(r, QV::Animation::AnimFunc::createTranslateToRelative(from, {from.x + shift, from.y}),
                    [](QV_ViewControl* control, QV::Animation::Manager*) {
                        control->setVisible(false, kAllLayers, false);
                    });
        } else {
            r->setVisible(false, kAllLayers, false);
        }
    }
    // The spacing after the last member is replaced by the closing margin: 124 less 8 plus a
    // bottom margin of 8 gives an extent of 124.
    const float end = (vertical() ? y : x) - (list.empty() ? 0.0f : subviewSpacing) +
                      (vertical() ? marginBottom : marginRight);
    QV_ViewControl* parent = getParentControl();
    // Without a parent there is nothing to size against: the members are placed and the size stays.
    if (!parent) return;
    // Set down inside a plain parent, the rack fills what is left of it past its own start: grown to the
    // parent's whole extent it would reach past the parent, where a repaint of the parent's area never asks
    // for it.
    const QV_Rect& outer = parent->getBounds();
    // A parent from 0 to 500 with the rack starting at 120 leaves 380.
    float available = along(outer) + sizeAlong(outer) - along(bounds_);
    if (auto* area = dynamic_cast<IContentRect*>(parent)) {
        // In a scrolled parent the rack's own start moves with the scroll position, so the size of
        // the content area is used and not the distance from that start.
        available = sizeAlong(*area->getContentRect());
        if (available < kSmallestExtent) return;
    }
    // The rack is at least as long as the space on offer: members ending at 124 in a space of 380
    // give 380.
    const float extent = std::max(end, available);
    const float size = sizeAlong(bounds_);
    if (extent != size) {
        QV::Animation::ApplyFunction resize = vertical() ? QV::Animation::AnimFunc::createSizeVertical(size, extent)
                                                         : QV::Animation::AnimFunc::createSizeHorizontal(size, extent);
        if (immediate) resize(this, 1.0f);
        else animate(this, std::move(resize), nullptr);
        if (auto* view = dynamic_cast<QV_View_ScrollView*>(parent); view && focus) {
            const float s = view->getScrollPosition();
            const float fs = sizeAlong(focus->getBounds());
            const float visible = sizeAlong(view->getBounds());
            // Scrolls no further than needed. A member that starts before the visible part is
            // brought to its start; one that ends past it is brought up to the far edge: start
            // 300, size 60, position 0 and 200 visible give 160.
            if (s > focusPosition) view->createScrollAnimator(0, focusPosition);
            else if (focusPosition + fs > s + visible) view->createScrollAnimator(0, focusPosition + fs - visible);
        }
    }
    // Also completes the scroll animation that may just have been started, so nothing is left
    // moving after an immediate layout.
    if (immediate && animations) animations->finishAll();
}

// Lays the rack out again when members have changed size or place on their own. It compares each
// member with the end of the one before it and, if those agree, the rack's extent with what its
// contents need.
void QV_View_StackedRack::checkLayout() {
    if (members.empty()) return;
    for (size_t i = 1; i < members.size(); ++i) {
        const QV_Rect previous = members[i - 1]->getBounds();
        const float expected = along(previous) + sizeAlong(previous) + subviewSpacing;
        const float actual = along(members[i]->getBounds());
        if (actual != expected) {
            // One layout puts the whole row right, so the search ends at the first mismatch. A
            // member at 8 with size 50 and spacing 8 expects its neighbour at 66; finding it at 56
            // means an overlap, and the earlier member becomes the focus.
            layoutRack(members, expected > actual ? members[i - 1] : nullptr, Default, {}, {});
            return;
        }
    }
    QV_ViewControl* parent = getParentControl();
    if (!parent) return;
    float available = sizeAlong(parent->getBounds());
    if (auto* area = dynamic_cast<IContentRect*>(parent)) available = sizeAlong(*area->getContentRect());
    const QV_Rect last = members.back()->getBounds();
    // Measured from the rack's start, to be comparable with its size.
    const float lastEnd = along(last) + sizeAlong(last) - along(bounds_) + (vertical() ? marginBottom : marginRight);
    if (std::fabs(sizeAlong(bounds_) - std::max(available, lastEnd)) > kExtentTolerance)
        layoutRack(members, members.back(), Default, {}, {});
}

// Drops the pointers without touching the controls behind them. itemNames stays, so a later
// setRackItems can find the same names among new children, and it will treat them as newcomers.
void QV_View_StackedRack::forgetMembers() {
    members.clear();
    previousMembers.clear();
    // A deleted member's address may come back as a new control: its old target must not match it.
    targetPositions.clear();
}

// Showing the rack shows its members and keeps the other children hidden; hiding it hides both.
bool QV_View_StackedRack::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // The layer mask decides about the rack's own flag alone; the children below are updated in
    // either case.
    if ((layerMask & layerMask_) != 0) {
        visible_ = visible;
        editMode_ &= ~kEditSelected;
    }
    for (QV_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        child->setVisible(visible && hasMember(members, child), kAllLayers, false);
    // The next sibling gets true and so carries the change on along the chain.
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->setVisible(visible, layerMask, true);
    // Has to follow the loop above, because layoutRack skips members that are still hidden.
    if (visible) layoutRack(members, nullptr, Immediate, {}, {});
    redraw();
    return true;
}

// Scrolls the surrounding scroll view just far enough to show the named child; without such a
// parent it does nothing.
void QV_View_StackedRack::scrollToMember(const char* itemName, size_t length) {
    auto* view = dynamic_cast<QV_View_ScrollView*>(getParentControl());
    if (!view) return;
    // A request that comes during a running scroll is dropped and not queued.
    if (QV::Animation::Manager* animations = controlHost().getAnimationManager();
        animations && animations->isAnimating(view))
        return;
    QV_ViewControl* m = findMember(itemName, length);
    if (!m) return;
    const float s = view->getScrollPosition();
    const float V = sizeAlong(*view->getContentRect());
    const float e = sizeAlong(m->getBounds());
    float c = 0.0f;
    float d = 0.0f;
    // The recorded target is preferred to the bounds, which may be halfway through a slide. c is
    // the member's offset from the visible start and d the position to use when scrolling back,
    // with one spacing of room before the member.
    if (auto known = targetPositions.find(m); known != targetPositions.end()) {
        const float p = vertical() ? known->second.y : known->second.x;
        c = p - s;
        d = p - subviewSpacing;
    } else {
        // Without a recorded target, both are derived from the bounds on screen, and d leaves no
        // spacing.
        c = along(m->getBounds()) - along(view->getBounds());
        d = s + c;
    }
    float target = 0.0f;
    // scrollToStart overrides the measuring, though the name must still have matched a child.
    // Otherwise p 300, s 400 and spacing 8 give c -100 and a target of 292; p 300, s 0, e 60 and V
    // 200 give 360 past 200 and a target of 177. A member wholly in view leaves the position
    // alone.
    if (scrollToStart) target = 0.0f;
    else if (c < 0.0f) target = std::trunc(d);
    else if (c + e > V) target = s + c + e + 2.0f * subviewSpacing + 1.0f - V;
    else return;
    view->createScrollAnimator(0, target);
}

// Splits the text at commas, trims blanks at both ends and drops empty parts, so " A, ,B C" gives
// "A" and "B C". Blanks inside a name stay.
void QV_View_StackedRack::parseFilter() {
    filterNames.clear();
    // The length is bounded by the array, so text that fills it without a terminator is still read
    // correctly.
    const std::string_view text(filterText, strnlen(filterText, sizeof filterText));
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        // The last part runs to the end of the text; start then becomes one more than the size,
        // which ends the loop.
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view part = text.substr(start, comma - start);
        while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
        while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
        if (!part.empty()) filterNames.emplace_back(part);
        start = comma + 1;
    }
}

void QV_View_StackedRack::makePreferenceKey() {
    // Made once and then kept, so a control renamed later goes on using the key of its first name:
    // "Rack1" gives "Rack1_Filter".
    if (preferenceKey.empty()) preferenceKey = std::string(getName()) + "_Filter";
}

// The button can be deleted without the rack, so the pointer is looked up in the editor tree
// before use and cleared when it is gone. Go through this method before calling the button.
IOnOffButton* QV_View_StackedRack::liveFilterButton() {
    if (filterButton && !isInEditorTree(filterButton)) filterButton = nullptr;
    return dynamic_cast<IOnOffButton*>(filterButton);
}

void QV_View_StackedRack::showFilterOnButton() {
    if (IOnOffButton* button = liveFilterButton()) button->setValueIndex(filterOn ? 1 : 0);
}

// Replaces the attached button. The former one lets go of the rack as its delegate first, unless
// it is the same button; null or a control that is no on-off button just detaches.
void QV_View_StackedRack::attachFilterButton(QV_ViewControl* button) {
    auto* onOff = dynamic_cast<IOnOffButton*>(button);
    if (IOnOffButton* old = liveFilterButton(); old && old != onOff) old->setMenuDelegate(nullptr);
    filterButton = onOff ? button : nullptr;
    if (!onOff) return;
    onOff->setMenuDelegate(this);
    showFilterOnButton();
}

void QV_View_StackedRack::applyFilterState(bool on) {
    // Set before the rest: the button and setRackItems both read it, and a preference notice for
    // the same value then finds no difference and stops in notifyPreferenceChanged.
    filterOn = on;
    showFilterOnButton();
    makePreferenceKey();
    controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kStackedRackGroup, preferenceKey.c_str(), on ? "YES" : "NO", 0, 1,
                                                   true);
    // The same names are resolved again; the changed filter alone makes members come or go.
    setRackItems(itemNames, Default);
    redraw();
}

QV_MenuDelegateResult QV_View_StackedRack::menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                                    uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // Presses from a control other than the attached button leave the filter alone.
    if (sender && sender == filterButton) applyFilterState(!filterOn);
    // Not handled: the button goes on with its own click and changes its own state.
    return {false, false};
}

void QV_View_StackedRack::getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) {
    if (filterNames.empty()) parseFilter();
    // Declared once per rack, and not at all while the filter text names nothing.
    if (preferenceDeclared_ || filterNames.empty()) return;
    makePreferenceKey();
    // The item points into preferenceKey, which must not be changed afterwards; makePreferenceKey
    // leaves a filled key alone.
    preferenceItem_.name = preferenceKey.c_str();
    preferenceItem_.defaultText = "NO";
    preferenceItem_.kind = 1;
    preferenceItem_.scope = QV_PreferenceDescriptor::kPerType;
    preferenceDeclared_ = true;
    out.push_back(&preferenceItem_);
}

void QV_View_StackedRack::notifyPreferenceChanged(const char* key, const char* value) {
    // Another key goes to the base class; the rack's own key is dealt with here and not passed on.
    if (!key || preferenceKey.empty() || preferenceKey != key) {
        QV_ViewControl::notifyPreferenceChanged(key, value);
        return;
    }
    // Anything but "YES", a null value included, means off.
    const bool on = value && std::strcmp(value, "YES") == 0;
    if (on != filterOn) applyFilterState(on);
}

// False until makePreferenceKey has run.
bool QV_View_StackedRack::handlesPreference(const char* name) {
    return name && !preferenceKey.empty() && preferenceKey == name;
}

// Cases that break go on to the base class after the rack's own work, while kReveal and
// kAttributeChanged return and stop here.
void QV_View_StackedRack::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
    case QV_ControlMessage::kViewInitialized: {
        if (filterNames.empty()) parseFilter();
        makePreferenceKey();
        const char* stored =
            controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kStackedRackGroup, preferenceKey.c_str(), 0);
        if (stored && std::strcmp(stored, "YES") == 0) {
            // Just sets the state; the filter takes effect on the members with the next
            // setRackItems.
            filterOn = true;
            showFilterOnButton();
        }
        if (auto* view = dynamic_cast<QV_View_ScrollView*>(getParentControl())) bounds_ = *view->getContentRect();
        break;
    }
    case QV_ControlMessage::kNameSelected:
        // Scrolls only for argument 1 and while quietSelect is off; data must then be a terminated
        // item name.
        if (argument == 1 && !quietSelect && data) {
            const char* name = static_cast<const char*>(data);
            scrollToMember(name, std::strlen(name));
        }
        break;
    case QV_ControlMessage::kReveal:
        return;
    case QV_ControlMessage::kAttributeChanged:
        // Runs whichever attribute has changed, since the message is not examined. The new names
        // apply from the next setRackItems.
        parseFilter();
        return;
    case QV_ControlMessage::kContentDirection:
        // QV_View_ScrollView sends this with its orientation at initialisation and when that
        // changes, so the rack stacks along the axis that scrolls.
        direction = argument;
        layoutRack(members, nullptr, Default, {}, {});
        redraw();
        break;
    default:
        break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

int QV_View_StackedRack::getAttributeNames(QV_View_Property* out) {
    QV_View_Property own[] = {
        QV_View_Property::integer("Direction", &direction, 0, 1, 1, kStackedDirectionNames),
        QV_View_Property::floatValue("Margin Left", &marginLeft, 0, 99, 8, 1),
        QV_View_Property::floatValue("Margin Right", &marginRight, 0, 99, 8, 1),
        QV_View_Property::floatValue("Margin Top", &marginTop, 0, 99, 8, 1),
        QV_View_Property::floatValue("Margin Bottom", &marginBottom, 0, 99, 8, 1),
        QV_View_Property::floatValue("Subview Spacing", &subviewSpacing, 0, 99, 8, 1),
        QV_View_Property::text("Filter", filterText),
    };
    own[0].step = 1;
    // The caller's array must have room for the whole of own; the count of entries is returned.
    std::copy(std::begin(own), std::end(own), out);
    return int(std::size(own));
}

void QV_View_StackedRack::mouseWheelBegin() {
    // The wheel scrolls the parent and not the rack, so the start and end of a gesture are passed
    // up.
    if (QV_ViewControl* parent = getParentControl()) parent->mouseWheelBegin();
}

void QV_View_StackedRack::mouseWheelEnd() {
    if (QV_ViewControl* parent = getParentControl()) parent->mouseWheelEnd();
}

QV_ViewControl* QV_View_StackedRack::getWheelTarget() {
    // A parent decides alone, even if its answer is null; takesWheel_ counts only for a rack
    // without one.
    if (QV_ViewControl* parent = getParentControl()) return parent->getWheelTarget();
    return takesWheel_ ? this : nullptr;
}

bool QV_View_StackedRack::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    // Called with false, so that the base class does not open the menu before the rack has added
    // its items; showMenu below opens it once.
    QV_ViewControl::performEditMenu(point, false);
    if (!menus) return true;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int submenu = menus->beginSubMenu(0, "Attach Filter On-Off Button", 0, true);
    QV_ControlMessage::TypeMenuRequest request{};
    // At most one less than the array is copied into a zeroed request, so the name stays
    // terminated.
    std::strncpy(request.typeName, kFilterButtonType, sizeof request.typeName - 1);
    request.current = filterButton;
    request.code = kFilterButtonCommand;
    // The request is a local, so receivers have to finish with it during this call.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kTypeMenu, submenu, &request);
    return open ? menus->showMenu() : true;
}

bool QV_View_StackedRack::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == 0) return true;
    const int code = item ? item->id : 0;
    // Only the low 16 bits of the id name the command; whatever stands above them is ignored in
    // this comparison.
    if (kind == kEditMenuKind && (code & 0xFFFF) == kFilterButtonCommand) {
        auto* chosenControl = static_cast<QV_ViewControl*>(item->data);
        if (!chosenControl) return true;
        // The type name is checked before attaching, so another kind of control chosen here leaves
        // the present button in place.
        if (std::strcmp(chosenControl->getTypeName(), kFilterButtonType) == 0) attachFilterButton(chosenControl);
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_StackedRack::draw(QV_Context* context) {
    if (!context) return;
    QV_drawClippedRackGround(*context, bounds_, getGraphic(0), getColour(kStackedBackground), getColour(kStackedBorder));
}

void QV_View_StackedRack::drawOverlay(QV_Context* context) {
    // This method saves no state itself, so the restore relies on one saved earlier in the same
    // paint pass and must come before the base overlay is drawn.
    if (context) context->restoreState();
    QV_ViewControl::drawOverlay(context);
}

void QV_View_StackedRack::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    // The button is written by name, and only while it is still in the editor tree, because its
    // name is read through the pointer.
    if (QV_ViewControl* button = filterButton; button && isInEditorTree(button))
        std::fprintf(file, "\nPROPERTY control='%s' name='FilterOnOffButton' id='1' value='%s'", getName(),
                     button->getName());
}

// Reads back what outputProperties writes. The name is looked up from the root of the control
// tree, so the button must exist by then; if nothing is found, attachFilterButton gets null and
// detaches the present one.
void QV_View_StackedRack::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value || std::strcmp(name, "FilterOnOffButton") != 0) return;
    QV_ViewControl* root = controlHost().getRootViewControl();
    auto* found = root ? dynamic_cast<QV_ViewControl*>(root->findByName(value)) : nullptr;
    attachFilterButton(found);
}
