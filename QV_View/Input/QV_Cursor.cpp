/*
 * Wraps platform pointers, made either from an editor graphic or from a fixed table of system
 * pointers. A cursor's values and its native pointer live together in one Impl; an edit copies the
 * values, changes the copy and builds a new Impl, so pointer and values stay in step. Script
 * writing and the collecting of used names read this state without changing it. Hiding is
 * separate: a process-wide count decides when the blank pointer appears and when the arrow
 * returns.
 */
#include "QV_View/Input/QV_Cursor.h"

#include <set>
#include <optional>
#include <vector>
#include <string>
#include <memory>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "QV_View/Graphics/QV_Cocoa_GraphicImage.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using Platform::AppKit::SystemPointer;

// The name has no "System." prefix. A row's position is the index that createSystemCursor() takes
// and systemCursorIndex() returns, so moving a row changes what an index selects. The table must
// fill all rows: one left out would have a null name, which the name search would then compare
// with.
struct SystemCursorEntry {
    const char* name;
    SystemPointer pointer;
};

// By index; a drag that moves shows the plain arrow.
constexpr SystemCursorEntry kSystemCursorTable[QV_Cursor::kSystemCursorCount] = {
    {"Arrow", SystemPointer::Arrow},
    {"DragMove", SystemPointer::Arrow},
    {"DragCopy", SystemPointer::DragCopy},
    {"DragLink", SystemPointer::DragLink},
    {"NotAllowed", SystemPointer::NotAllowed},
    {"ResizeLeftRight", SystemPointer::ResizeLeftRight},
    {"ResizeUpDown", SystemPointer::ResizeUpDown},
    {"PointingHand", SystemPointer::PointingHand},
    {"Crosshair", SystemPointer::Crosshair},
    {"ContextualMenu", SystemPointer::ContextualMenu},
    {"ClosedHand", SystemPointer::ClosedHand},
    {"OpenHand", SystemPointer::OpenHand},
};

// Process-wide pointer hiding: how many hides are open and the blank pointer shown meanwhile.
int gCursorHideCount = 0;
// Made by the first hide and released by the show that balances it.
Platform::AppKit::CursorRef gBlankCursor;

}  // namespace

// The result is never null. Without a graphic or a usable image just nativeCursor stays null, and
// set() then does nothing.
std::unique_ptr<QV_Cursor::Impl> QV_Cursor::makeImpl(std::string name, QV_Graphic* graphic, vecT<float> hotspot,
                                                     vecT<float> size, bool hasSize) {
    // The values are matched by position, so they must follow the field order of Impl. Hotspot and
    // size have the same type, so swapping them would still compile.
    auto impl = std::make_unique<Impl>(Impl{graphic, std::move(name), hotspot, size, hasSize, nullptr});
    if (!graphic) {
        QV_STD::printMessage("ERROR(Cursor::Impl): Could not create Cursor without graphic.");
        return impl;
    }
    const std::unique_ptr<Platform::AppKit::Image> image =
        QV_Cocoa::create(graphic, hasSize ? std::optional<vecT<float>>(size) : std::nullopt);
    if (image)
        impl->nativeCursor = Platform::AppKit::Cursor::fromImage(impl->name, image->bitmap(), image->size(),
                                                                 {hotspot.x, hotspot.y});
    return impl;
}

QV_Cursor::QV_Cursor(std::string name, QV_Graphic* graphic, vecT<float> hotspot, vecT<float> size, bool hasSize)
    : impl_(makeImpl(std::move(name), graphic, hotspot, size, hasSize)) {}

void QV_Cursor::createSystemCursor(QV_Cursor& out, int index) {
    // Guards both table reads below; negative indexes are unknown too. Index 1 gives
    // "System.DragMove" with the arrow as its pointer.
    const bool known = index >= 0 && index < kSystemCursorCount;
    auto impl = std::make_unique<Impl>();
    impl->name = std::string("System.") + (known ? kSystemCursorTable[index].name : "");
    if (known) impl->nativeCursor = Platform::AppKit::Cursor::system(kSystemCursorTable[index].pointer);
    out = QV_Cursor(std::move(impl));
}

// The match is exact, including case and without stripping a prefix: "System.DragMove" gives -1.
int QV_Cursor::systemCursorIndex(const std::string& shortName) {
    for (int i = 0; i < kSystemCursorCount; ++i)
        if (shortName == kSystemCursorTable[i].name) return i;
    return -1;
}

const std::string& QV_Cursor::getName() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return impl_ ? impl_->name : none;
}

const std::string& QV_Cursor::systemArrowName() {
    static const std::string name = "System.Arrow";
    return name;
}

// Recognised by a native pointer without a graphic. A cursor made from an unknown index has
// neither, so it does not count as one.
bool QV_Cursor::isSystemCursor() const { return impl_ && !impl_->graphic && impl_->nativeCursor; }

std::pair<vecT<float>, bool> QV_Cursor::getExplicitSize() const {
    if (!impl_) return {vecT<float>{}, false};
    return {impl_->size, impl_->hasSize};
}

// An explicit 16 x 16 wins over a 32 x 32 graphic. System pointers have neither source and give a
// default vector.
vecT<float> QV_Cursor::getSize() const {
    if (!impl_) return {};
    if (impl_->hasSize) return impl_->size;
    if (!impl_->graphic) return {};
    return {impl_->graphic->getWidth(), impl_->graphic->getHeight()};
}

// The old Impl is destroyed when the new one takes its place, so a pointer from impl() or a
// reference from getName() must not be kept across an edit.
template <typename Edit>
void QV_Cursor::rebuild(Edit edit) {
    if (!impl_ || isSystemCursor()) return;
    Impl values = *impl_;
    edit(values);
    impl_ = makeImpl(std::move(values.name), values.graphic, values.hotspot, values.size, values.hasSize);
}

void QV_Cursor::setHotspot(vecT<float> hotspot) {
    // Without a graphic no pointer could be built, and rebuilding would just log makeImpl()'s
    // error.
    if (!impl_ || !impl_->graphic) return;
    rebuild([&](Impl& values) { values.hotspot = hotspot; });
}

void QV_Cursor::setGraphic(QV_Graphic* graphic) {
    rebuild([&](Impl& values) { values.graphic = graphic; });
}

void QV_Cursor::setSize(vecT<float> size, bool hasSize) {
    rebuild([&](Impl& values) {
        values.size = size;
        values.hasSize = hasSize;
    });
}

void QV_Cursor::set() const {
    if (!impl_ || !impl_->nativeCursor) return;
    if (impl_->nativeCursor.get() != Platform::AppKit::Cursor::current()) impl_->nativeCursor->set();
}

void QV_Cursor::writeToScript(FILE* file) const {
    QV_Graphic* graphic = getGraphic();
    // A graphic implies an Impl, so the dereference below needs no check of its own. System
    // pointers have no graphic and write no line.
    if (!graphic || !file) return;
    const char* graphicName = graphic->getName() ? graphic->getName() : "";
    const Impl& values = *impl_;
    if (values.hasSize)
        std::fprintf(file, "CURSOR name='%s' graphic='%s' hotspot='%.2f, %.2f' size='%.2f, %.2f'\n",
                     values.name.c_str(), graphicName, double(values.hotspot.x), double(values.hotspot.y),
                     double(values.size.x), double(values.size.y));
    else
        std::fprintf(file, "CURSOR name='%s' graphic='%s' hotspot='%.2f, %.2f'\n", values.name.c_str(), graphicName,
                     double(values.hotspot.x), double(values.hotspot.y));
}

namespace {

void collectCursorNamesOfList(QV_Tree* node, std::set<std::string>& names) {
    // Along the sibling chain iteratively, into children recursively: sibling lists can be long, trees are shallow.
    for (; node; node = node->next) {
        // A node that names no cursors is passed over, but its children are still searched.
        if (const auto* user = dynamic_cast<const QV_CursorProtocol*>(node))
            for (std::string& name : user->getUsedCursorNames()) names.insert(std::move(name));
        collectCursorNamesOfList(node->firstChild, names);
    }
}

}  // namespace

std::vector<std::string> QV_Cursor::collectCursorNames(QV_Tree* root) {
    std::set<std::string> names;
    collectCursorNamesOfList(root, names);
    return {names.begin(), names.end()};
}

void QV_Cursor::hideCursor() {
    // Tests the count before the increment: two hides in a row see 0 and 1, and just the first
    // blanks the pointer.
    if (gCursorHideCount++ != 0) return;
    if (!gBlankCursor) gBlankCursor = Platform::AppKit::Cursor::blank();
    gBlankCursor->set();
}

void QV_Cursor::showCursor() {
    // Tests the count before the decrement, so the show that takes it from 1 to 0 restores the
    // arrow. Shows must pair with hides: one at 0 leaves -1, and the next hide would then not
    // blank the pointer.
    if (gCursorHideCount-- != 1) return;
    Platform::AppKit::Cursor::system(SystemPointer::Arrow)->set();
    gBlankCursor.reset();
}

int QV_Cursor::hideCount() { return gCursorHideCount; }
