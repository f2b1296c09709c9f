/*
 * Lists cursors by name and edits the chosen one's picture, size and hotspot in place. A click on
 * a row hands the name and its record to the detail view, whose setters write to the record and
 * ask for redraws. The two views find each other by control name under a common parent and keep
 * the pointer once found. Number fields write straight into the detail view's members and report
 * through receiveMessage, which ends in the same setters the mouse uses. Hotspots are held in
 * cursor pixels and mapped to the preview through the fitted picture rectangle.
 */
#include "QV_View/EditTools/QV_Edit_Cursors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/EditTools/QV_EditToolShared.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_Cursor.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace QV_Edit_Cursors {
namespace {
const QV_ViewControl::SlotName kDetailColours[] = {"Background", "Border", "Text", "Unset", "Graphics Background",
                                                   "Hotspot Inner", "Hotspot Outer"};
// These values index the colours registered from kDetailColours, so both must keep the same order.
enum DetailSlot { kBackground, kBorder, kText, kUnset, kGraphicsBackground, kHotspotInner, kHotspotOuter };
constexpr char kListName[] = "editCursorListView";
constexpr char kDetailName[] = "editCursorDetailView";

// The cast turns an object that is not a control into null, so callers have one case to check.
QV_ViewControl* findBelow(QV_ViewControl* first, const char* name) {
    return dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(first, name));
}

// Starting at the parent's first child brings the control's neighbours into the search; a control
// without a parent gets null.
QV_ViewControl* findSibling(QV_ViewControl& control, const char* name) {
    QV_ViewControl* parent = control.getParentControl();
    return parent ? findBelow(parent->getFirstChildControl(), name) : nullptr;
}

// The picture fitted into the square box keeping the graphic's proportions (floor, centred).
QV_Rect fitInto(const QV_Rect& box, vecT<float> size) {
    // A size without area would divide by zero below, and a square one fills the square box
    // exactly.
    if (size.x <= 0 || size.y <= 0 || size.x == size.y) return box;
    // A tall picture takes the full height: 16 by 32 in a box of 96 becomes 48 wide, moved right
    // by 24.
    if (size.y > size.x) {
        const float w = std::floor(box.h / size.y * size.x);
        return {box.x + std::floor((box.w - w) / 2), box.y, w, box.h};
    }
    // A wide picture takes the full width: 64 by 16 in a box of 96 becomes 24 high, moved down by
    // 36.
    const float h = std::floor(box.w / size.x * size.y);
    return {box.x, box.y + std::floor((box.h - h) / 2), box.w, h};
}

// A colour slot left empty means this part is not painted, which lets draw pass getColour results
// on unchecked.
void fill(QV_Context* context, QV_Colour* colour, const QV_Rect& rect) {
    if (!colour) return;
    context->setColour(colour);
    context->fillRect(rect);
}

void stroke(QV_Context* context, QV_Colour* colour, const QV_Rect& rect) {
    if (!colour) return;
    context->setColour(colour);
    context->strokeRect(rect, 1.0f);
}
}  // namespace

// --- Detail view.

QV_ViewControl* DetailView::create(QV_ControlHost* host, const QV_Rect& bounds) { return new DetailView(host, bounds); }

DetailView::DetailView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("CursorsDetailView");
    // The 7 is the length of kDetailColours and has to change with it.
    initControl(0, 0, nullptr, 0, nullptr, 7, kDetailColours, 0, nullptr, false);
}

// The picture's own size, whatever explicit size the cursor carries; resizing uses it as the
// reference for proportions.
vecT<float> DetailView::graphicSize() const {
    QV_Graphic* graphic = cursor_ ? cursor_->getGraphic() : nullptr;
    return graphic ? vecT<float>{graphic->getWidth(), graphic->getHeight()} : vecT<float>{};
}

vecT<float> DetailView::cursorSize() const {
    // A record without a graphic counts as having no size even if an explicit one is stored, and
    // setHotspot then refuses to place anything.
    if (!cursor_ || !cursor_->getGraphic()) return {};
    return cursor_->getSize();
}

QV_Rect DetailView::previewBox() const {
    return {bounds_.x + margin_, bounds_.y + margin_, previewSize_, previewSize_};
}

QV_Rect DetailView::pictureRect() const {
    const vecT<float> size = cursorSize();
    return size.x > 0 && size.y > 0 ? fitInto(previewBox(), size) : previewBox();
}

// Scales by picture over cursor size, then adds the picture's corner. A 32 by 32 cursor shown at
// (4,4) and 96 wide puts hotspot 8 at 8 * 96 / 32 + 4 = 28.
vecT<float> DetailView::cursorToView(vecT<float> point) const {
    const QV_Rect picture = pictureRect();
    vecT<float> size = cursorSize();
    // With no cursor size the picture's own is used, which makes the scale 1 and avoids a division
    // by zero.
    if (size.x <= 0 || size.y <= 0) size = {picture.w, picture.h};
    return {point.x * picture.w / size.x + picture.x, point.y * picture.h / size.y + picture.y};
}

// The inverse of cursorToView: view position 28 in the same example gives (28 - 4) * 32 / 96 = 8.
// Points beside the picture give values outside the cursor, which setHotspot limits.
vecT<float> DetailView::viewToCursor(vecT<float> point) const {
    const QV_Rect picture = pictureRect();
    vecT<float> size = cursorSize();
    if (size.x <= 0 || size.y <= 0) size = {picture.w, picture.h};
    return {(point.x - picture.x) * size.x / picture.w, (point.y - picture.y) * size.y / picture.h};
}

// The hotspot must be taken over before the fractions are computed from it. A null cursor is
// accepted: the name is still kept, so that choosing a graphic later can create the record.
void DetailView::setCursor(const std::string& name, QV_Cursor* cursor) {
    name_ = name;
    cursor_ = cursor;
    hotspot_ = cursor ? cursor->getHotspot() : vecT<float>{};
    hotspotX_ = int32_t(hotspot_.x);
    hotspotY_ = int32_t(hotspot_.y);
    const vecT<float> own = graphicSize();
    relativeHotspot_ = own.x > 0 && own.y > 0 ? vecT<float>{hotspot_.x / own.x, hotspot_.y / own.y} : vecT<float>{};
    if (auto* label = dynamic_cast<QV_View_Label*>(findBelow(this, "editCursorNameContent"))) label->setText(name.c_str());
    updateGraphicLabel();
    reloadCustomSize();
    updateRelativeHotspot();
    redraw();
}

// Changes the picture of the edited record, or adds a record under the current name when there is
// none yet.
void DetailView::setCursorGraphic(QV_Graphic* graphic) {
    QV_Graphic* picture = graphic;
    if (cursor_) {
        cursor_->setGraphic(picture);
    } else {
        // A new record needs a name to be found by, so without one the choice is dropped.
        if (name_.empty()) return;
        cursor_ = controlHost().addCursor(QV_Cursor(name_, picture, hotspot_, {}, false));
    }
    customWidth_ = picture ? int32_t(picture->getWidth()) : 0;
    customHeight_ = picture ? int32_t(picture->getHeight()) : 0;
    updateGraphicLabel();
    bindFields();
    // Limits come from the cursor's size, so this runs after the new graphic is set. When the
    // cursor shrinks to 16 by 16, a hotspot at (30,30) is pulled back to (16,16).
    if (cursor_) setHotspot(cursor_->getHotspot());
    updateRelativeHotspot();
    redraw();
    invalidateList();
}

// Single place where the hotspot of an existing record is written. System cursors and cursors
// without a size are left as they are.
void DetailView::setHotspot(vecT<float> point) {
    if (!cursor_ || cursor_->isSystemCursor()) return;
    const vecT<float> size = cursorSize();
    if (size.x == 0) return;
    // Positions run from 1 to the size, so 0 becomes 1 and 40 on a 32 wide cursor becomes 32. The
    // inner max keeps the upper limit from falling below the lower one, which std::clamp does not
    // allow.
    const vecT<float> limited{std::clamp(point.x, 1.0f, std::max(size.x, 1.0f)),
                              std::clamp(point.y, 1.0f, std::max(size.y, 1.0f))};
    if (limited == cursor_->getHotspot()) return;
    hotspot_ = limited;
    // The fields show whole numbers while the record keeps the fraction: 7.6 is stored as it is
    // and shown as 7.
    hotspotX_ = int32_t(limited.x);
    hotspotY_ = int32_t(limited.y);
    cursor_->setHotspot(limited);
    redraw();
    invalidateList();
}

void DetailView::setCustomSize(int32_t width, int32_t height) {
    const vecT<float> own = graphicSize();
    if (!cursor_ || own.x <= 0 || own.y <= 0) return;
    const vecT<float> current = cursorSize();
    // Repeating the current size ends here, so it does not turn a size taken from the graphic into
    // an explicit one.
    if (float(width) == current.x && float(height) == current.y) return;
    float w = float(width), h = float(height);
    // The side that changed leads and the other follows the graphic's proportions; width leads if
    // both changed. For a 32 by 16 graphic shown at its own size, width 64 gives height 32, and
    // height 32 with width still 32 gives width 64.
    if (scaleProportional) {
        if (w == current.x) w = own.x * h / own.y;
        else h = w / own.x * own.y;
    }
    // An explicit size that returns to the graphic's own is removed, so the record takes its size
    // from the graphic again.
    const bool hasExplicit = cursor_->getExplicitSize().second;
    if (!hasExplicit || w != own.x || h != own.y) cursor_->setSize({w, h}, true);
    else cursor_->setSize({}, false);
    reloadCustomSize();
    // This can run while the field that sent the change is still inside its applyValue; binding
    // gives that field the same owner and value address again.
    bindFields();
    const vecT<float> size = cursorSize();
    // The hotspot keeps its relative place: a fraction of 0.25 on a cursor now 64 wide gives 16.
    // The fraction is not recomputed from the rounded result, so repeated resizing does not make
    // it drift.
    setHotspot({std::round(relativeHotspot_.x * size.x), std::round(relativeHotspot_.y * size.y)});
    redraw();
}

void DetailView::reloadCustomSize() {
    const vecT<float> size = cursorSize();
    customWidth_ = int32_t(size.x);
    customHeight_ = int32_t(size.y);
    shownWidth_ = customWidth_;
    shownHeight_ = customHeight_;
}

// Keeps the hotspot as a fraction of the cursor size, 8 of 32 being 0.25, for setCustomSize to
// place it again. It has to run after a hotspot change and before the next resize.
void DetailView::updateRelativeHotspot() {
    const vecT<float> size = cursorSize();
    relativeHotspot_ = size.x > 0 && size.y > 0 ? vecT<float>{hotspot_.x / size.x, hotspot_.y / size.y} : vecT<float>{};
}

void DetailView::updateGraphicLabel() {
    auto* label = dynamic_cast<QV_View_Label*>(findBelow(this, "editCursorGfxContent"));
    if (!label) return;
    QV_Graphic* graphic = cursor_ ? cursor_->getGraphic() : nullptr;
    label->setTextString(graphic ? fmt::format("{} ({},{})", graphic->getName(), graphic->getWidth(), graphic->getHeight())
                                 : std::string());
}

// Hands the fields the addresses of this view's members. The hotspot maxima come from the
// graphic's size, so a new picture needs a new binding.
void DetailView::bindFields() {
    const vecT<float> own = graphicSize();
    struct Binding {
        const char* name;
        int32_t* value;
        int32_t maximum;
        int32_t minimum;
    };
    const Binding bindings[] = {{"editCursorHotspotX", &hotspotX_, int32_t(own.x), 0},
                                {"editCursorHotspotY", &hotspotY_, int32_t(own.y), 0},
                                {"editCursorCustomWidth", &customWidth_, kMaxCustomSize, 1},
                                {"editCursorCustomHeight", &customHeight_, kMaxCustomSize, 1}};
    // Fields absent from the pane are skipped, so the view also works with only some of them.
    for (const Binding& b : bindings)
        if (auto* field = dynamic_cast<QV_View_EditMenus*>(findBelow(this, b.name)))
            field->bindInt(this, nullptr, b.value, nullptr, 0, b.minimum, b.maximum);
    reloadCustomSize();
}

ListView* DetailView::findList() {
    if (!listView_) listView_ = dynamic_cast<ListView*>(findSibling(*this, kListName));
    return listView_;
}

void DetailView::invalidateList() {
    if (ListView* list = findList()) list->redraw();
}

void DetailView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kAttributeChanged) {
        // The sender passes the address of the value it wrote, which tells the members apart. Both
        // coordinates go to the setter because the other one still holds its current value.
        if (data == &hotspotX_ || data == &hotspotY_) {
            setHotspot({float(hotspotX_), float(hotspotY_)});
            updateRelativeHotspot();
        } else if (data == &customWidth_ || data == &customHeight_) {
            setCustomSize(customWidth_, customHeight_);
        }
    } else if (type == QV_ControlMessage::kViewInitialized) {
        // The fields are child controls looked up by name, which the constructor could not find
        // yet.
        bindFields();
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

bool DetailView::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (modifiers & QV_Keys::kControl) {
        optionsMenu(point);
        return false;
    }
    const QV_Rect box = previewBox();
    // The whole square box accepts a press, including the strips beside a picture that is not
    // square.
    if (point.x < box.x || point.x > box.x + box.w || point.y < box.y || point.y > box.y + box.h) return false;
    dragging_ = true;
    setHotspot(viewToCursor(point));
    updateRelativeHotspot();
    return true;
}

bool DetailView::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // There is no box test here: a drag may leave the preview, and setHotspot holds the hotspot at
    // the cursor's edge.
    if (!dragging_) return false;
    setHotspot(viewToCursor(point));
    updateRelativeHotspot();
    return true;
}

void DetailView::mouseUp(vecT<float> point, uint32_t modifiers) {
    if (!dragging_) return;
    // The release point counts as the last drag step, so dragging_ may be cleared only afterwards.
    mouseDrag(point, modifiers);
    dragging_ = false;
}

void DetailView::optionsMenu(vecT<float> point) {
    auto* menu = new QV_Menu::Menu(getHost(), 0);
    QV_Menu::Action* show = menu->addAction("Show Hotspot", true, [this]() {
        showHotspot = !showHotspot;
        redraw();
    });
    show->setCheckable();
    show->setChecked(showHotspot);
    show->setEnabled(cursor_ != nullptr);
    QV_Menu::Action* proportional = menu->addAction("Scale Proportional", true, [this]() { scaleProportional = !scaleProportional; });
    proportional->setCheckable();
    proportional->setChecked(scaleProportional);
    proportional->setEnabled(cursor_ != nullptr);
    // Passing the graphic's own size makes setCustomSize drop the explicit one. Proportional
    // scaling leads to the same numbers, since they already have the right ratio.
    QV_Menu::Action* reset = menu->addAction("Reset Size", true, [this]() {
        const vecT<float> own = graphicSize();
        if (own.x > 0) setCustomSize(int32_t(own.x), int32_t(own.y));
    });
    reset->setEnabled(cursor_ && !cursor_->isSystemCursor());
    menu->addSeparator();
    // A system cursor gives no current graphic to the menu, just like a missing record.
    QV_Graphic* current = cursor_ && !cursor_->isSystemCursor() ? cursor_->getGraphic() : nullptr;
    addGraphicsMenu(menu, [this](QV_Graphic* graphic) { setCursorGraphic(graphic); }, current, !name_.empty());
    controlHost().openMenu(&point, 0, menu);
}

void DetailView::draw(QV_Context* context) {
    fill(context, getColour(kBackground), bounds_);
    stroke(context, getColour(kBorder), bounds_);
    const QV_Rect box = previewBox();
    QV_Graphic* graphic = cursor_ ? cursor_->getGraphic() : nullptr;
    const QV_Rect picture = graphic ? fitInto(box, {graphic->getWidth(), graphic->getHeight()}) : box;
    fill(context, getColour(kGraphicsBackground), picture);
    stroke(context, getColour(kBorder), box);
    if (graphic) {
        graphic->paint(context, &picture, 0, 0, 0.0f, 0.0f, 1.0f);
    } else if (QV_Colour* unset = getColour(kUnset)) {
        // stroke leaves the unset colour set on the context, and the two diagonals of the cross
        // are drawn with it.
        stroke(context, unset, box);
        context->drawLine({box.x, box.y}, {box.x + box.w, box.y + box.h}, 1.0f);
        context->drawLine({box.x + box.w, box.y}, {box.x, box.y + box.h}, 1.0f);
    }
    if (!showHotspot || !cursor_) return;
    const vecT<float> at = cursorToView(hotspot_);
    // The larger outer disc goes first; the inner one would be hidden under it in the other order.
    if (QV_Colour* outer = getColour(kHotspotOuter)) {
        context->setColour(outer);
        context->fillCircle(at, kHotspotOuterRadius);
    }
    if (QV_Colour* inner = getColour(kHotspotInner)) {
        context->setColour(inner);
        context->fillCircle(at, kHotspotInnerRadius);
    }
}

// --- List view.

namespace {
const QV_ViewControl::SlotName kListColours[] = {
    "Background normal", "Background selected", "Border normal",        "Border selected",
    "Text normal",       "Text selected",       "Unset normal",         "Unset selected",
    "Gfx Bkg normal",    "Gfx Bkg selected",    "Scrollbar Background", "Scrollbar Knob"};
// Indexes into the colours of kListColours, in the same order. Most come as a normal and a
// selected variant, chosen per row in draw.
enum ListSlot {
    kBackgroundNormal,
    kBackgroundSelected,
    kBorderNormal,
    kBorderSelected,
    kTextNormal,
    kTextSelected,
    kUnsetNormal,
    kUnsetSelected,
    kGfxNormal,
    kGfxSelected,
    kScrollbarBackground,
    kScrollbarKnob
};
}  // namespace

QV_ViewControl* ListView::create(QV_ControlHost* host, const QV_Rect& bounds) { return new ListView(host, bounds); }

ListView::ListView(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("CursorsListView");
    initControl(0, 0, nullptr, 0, nullptr, 12, kListColours, 0, nullptr, false);
}

// Pads to three digits so the columns line up: (8,12) reads "x:008 y:012".
std::string ListView::hotspotText(vecT<float> hotspot) {
    return fmt::format("x:{:03.0f} y:{:03.0f}", hotspot.x, hotspot.y);
}

// Takes the names either from the host's defined cursors or from those collected over the control
// tree. The new names must be in place before the selection and the offset are checked, since a
// shorter list can invalidate both.
void ListView::refresh() {
    names_ = showDefined ? controlHost().getCursorNames()
                         : QV_Cursor::collectCursorNames(controlHost().getRootViewControl());
    if (std::find(names_.begin(), names_.end(), selected_) == names_.end()) selected_.clear();
    offset_ = limitOffset(offset_);
}

bool ListView::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool was = isVisible();
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    // Visibility is compared before and after the base call, so the names are read again only when
    // the list really turns from hidden to visible.
    if (!was && isVisible()) refresh();
    return result;
}

void ListView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // A renamed control can change the names collected from the tree.
    if (type == QV_ControlMessage::kControlNamed) refresh();
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

QV_Rect ListView::listArea() const { return {bounds_.x, bounds_.y, bounds_.w - scrollbarWidth_, bounds_.h}; }

// The offset is in pixels, not rows: with offset 8, rows of 16 and a point 30 below the top, (8 +
// 30) / 16 gives row 2.
int ListView::rowAt(float y) const {
    if (rowHeight_ <= 0) return -1;
    const int row = int((float(offset_) + y - bounds_.y) / float(rowHeight_));
    return row >= 0 && row < int(names_.size()) ? row : -1;
}

// Ten rows of 16 in a list 100 high can scroll by 60 at most; a list that fits gets 0, which also
// keeps the clamp range valid.
int32_t ListView::limitOffset(int32_t offset) const {
    const int32_t content = int32_t(names_.size()) * rowHeight_;
    return std::clamp(offset, 0, std::max(0, content - int32_t(bounds_.h)));
}

void ListView::setLargeIcons(bool on) {
    largeIcons = on;
    rowHeight_ = on ? 32 : 16;
    // The pixel offset is kept, not the top row, and smaller rows shorten the content, so the
    // offset must be limited again.
    offset_ = limitOffset(offset_);
    redraw();
}

DetailView* ListView::findDetail() {
    if (!detailView_) detailView_ = dynamic_cast<DetailView*>(findSibling(*this, kDetailName));
    return detailView_;
}

bool ListView::mouseDown(vecT<float> point, uint32_t modifiers) {
    const QV_Rect list = listArea();
    if (point.x >= list.x + list.w) {
        // The knob is tested where draw last put it; before the first drawing its height is zero
        // and no drag can start.
        if (point.x < knobRect_.x || point.x > knobRect_.x + knobRect_.w || point.y < knobRect_.y ||
            point.y > knobRect_.y + knobRect_.h || knobRect_.h <= 0)
            return false;
        knobDragging_ = true;
        clickPoint_ = point;
        // A drag is measured from its starting point and offset, so the rounding of single steps
        // does not add up.
        offsetAtDrag_ = offset_;
        return true;
    }
    const int row = rowAt(point.y);
    if (row >= 0) {
        selected_ = names_[size_t(row)];
        DetailView* detail = findDetail();
        // The name is passed even when it has no record, which lets the detail view add one for
        // it.
        if (detail) detail->setCursor(selected_, controlHost().getCursor(selected_));
        controlHost().redrawRegion(&bounds_);
        if (detail) controlHost().redrawRegion(&detail->getBounds());
    }
    // The row is selected before the menu opens, because the graphics menu works on the cursor the
    // detail view holds by then.
    if (modifiers & QV_Keys::kControl) {
        optionsMenu(point, row >= 0);
        return false;
    }
    redraw();
    return false;
}

bool ListView::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (!knobDragging_) return false;
    // A list no higher than the knob's insets has no track to drag along.
    const float track = bounds_.h - 2.0f * scrollbarInset_;
    if (track <= 0) return true;
    // Turns knob movement into content pixels, the reverse of the knob placement in draw. With 100
    // rows of 16 and a track of 92, moving 23 down scrolls by 23 * 1600 / 92 = 400.
    const float moved = (point.y - clickPoint_.y) * float(names_.size()) * float(rowHeight_) / track;
    offset_ = limitOffset(offsetAtDrag_ + int32_t(moved));
    controlHost().redrawRegion(&bounds_);
    return true;
}

void ListView::mouseUp(vecT<float> point, uint32_t modifiers) {
    if (!knobDragging_) return;
    mouseDrag(point, modifiers);
    knobDragging_ = false;
}

bool ListView::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    // A positive dy moves towards the first name, and the limit stops the list at both ends.
    offset_ = limitOffset(offset_ - int32_t(dy));
    redraw();
    return true;
}

void ListView::optionsMenu(vecT<float> point, bool onRow) {
    auto* menu = new QV_Menu::Menu(getHost(), 0);
    QV_Menu::Action* large = menu->addAction("Large Icons", true, [this]() { setLargeIcons(!largeIcons); });
    large->setCheckable();
    large->setChecked(largeIcons);
    QV_Menu::Action* defined = menu->addAction("Show Defined", true, [this]() {
        showDefined = showDefined ? 0 : 1;
        // The switch changes where the names come from, so they must be read again before the
        // redraw.
        refresh();
        redraw();
    });
    defined->setCheckable();
    defined->setChecked(showDefined == 1);
    if (DetailView* detail = findDetail()) {
        menu->addSeparator();
        QV_Cursor* cursor = detail->getEditedCursor();
        QV_Graphic* current = onRow && cursor && !cursor->isSystemCursor() ? cursor->getGraphic() : nullptr;
        // The choice goes to the detail view's setter, so the list has no writing path of its own.
        detail->addGraphicsMenu(menu, [detail](QV_Graphic* graphic) { detail->setCursorGraphic(graphic); }, current, onRow);
    }
    controlHost().openMenu(&point, 0, menu);
}

void ListView::draw(QV_Context* context) {
    const QV_Rect column{bounds_.x + bounds_.w - scrollbarWidth_, bounds_.y, scrollbarWidth_, bounds_.h};
    fill(context, getColour(kScrollbarBackground), column);
    const int n = int(names_.size());
    if (QV_Colour* knob = getColour(kScrollbarKnob)) {
        QV_Rect inner{column.x + scrollbarInset_, column.y + scrollbarInset_, column.w - 2 * scrollbarInset_,
                      column.h - 2 * scrollbarInset_};
        // Rows that fit the track, as a fraction. With 20 rows of 16 and a track of 160 it is 10,
        // so the knob is 80 high, and an offset of 80 moves it down by 40. If all rows fit, the
        // knob fills the track.
        const float visible = rowHeight_ > 0 ? inner.h / float(rowHeight_) : 0.0f;
        if (visible < float(n) && inner.h > 0) {
            // The position uses the full track height, so it must be computed before the height is
            // reduced to the knob's.
            inner.y = inner.y + float(offset_) * inner.h / (float(n) * float(rowHeight_));
            inner.h = visible * inner.h / float(n);
        }
        knobRect_ = inner;
        fill(context, knob, inner);
    }
    const QV_Rect list = listArea();
    context->saveState();
    // Rows cut by the top or bottom edge would otherwise paint outside the list.
    context->setClipRect(list);
    fill(context, getColour(kBackgroundNormal), list);
    context->setFontSize(fontSize_);
    if (rowHeight_ > 0) {
        const int first = offset_ / rowHeight_;
        // An offset that cuts through a row leaves a part row at the top, so one more is needed to
        // reach the bottom. With offset 40 and rows of 16, row 2 comes first and starts 8 above
        // the list.
        const int shown = int(list.h) / rowHeight_ + (offset_ % rowHeight_ != 0 ? 1 : 0);
        for (int i = first; i < std::min(n, first + shown); ++i) {
            const float top = list.y + float(i * rowHeight_ - offset_);
            if (top >= list.y + list.h) break;
            const QV_Rect row{list.x, top, list.w, float(rowHeight_)};
            const float side = float(rowHeight_ - 4);
            const QV_Rect icon{row.x + 2, row.y + 2, side, side};
            // The width leaves a gap of 4 before the hotspot text at both row heights: in a list
            // 200 wide with rows of 16, the name runs from 16 to 124 and the hotspot starts at
            // 128.
            const QV_Rect nameRect{row.x + float(rowHeight_), row.y + 1, list.w - side - kHotspotTextWidth - 10, side};
            const QV_Rect hotspotRect{list.x + list.w - 2 - kHotspotTextWidth, nameRect.y, kHotspotTextWidth, side};
            const bool selected = names_[size_t(i)] == selected_;
            if (selected) {
                fill(context, getColour(kBackgroundSelected), row);
                stroke(context, getColour(kBorderSelected), row);
            }
            // Records are looked up by name at each drawing, so one just added or changed in the
            // detail view shows without a refresh.
            QV_Cursor* cursor = controlHost().getCursor(names_[size_t(i)]);
            QV_Graphic* graphic = cursor ? cursor->getGraphic() : nullptr;
            if (graphic) {
                fill(context, getColour(selected ? kGfxSelected : kGfxNormal), icon);
                const QV_Rect fitted = fitInto(icon, {graphic->getWidth(), graphic->getHeight()});
                graphic->paint(context, &fitted, 0, 0, 1.0f, 0.0f, 1.0f);
            } else {
                fill(context, getColour(selected ? kUnsetSelected : kUnsetNormal), icon);
            }
            if (QV_Colour* text = getColour(selected ? kTextSelected : kTextNormal)) {
                context->setColour(text);
                context->drawText(names_[size_t(i)].c_str(), &nameRect, 0, 1);
                if (cursor) context->drawText(hotspotText(cursor->getHotspot()).c_str(), &hotspotRect, 0, 1);
            }
        }
    }
    stroke(context, getColour(kBorderNormal), list);
    context->restoreState();
}

}  // namespace QV_Edit_Cursors
