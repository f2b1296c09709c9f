/*
 * Builds mouse pointers and tells windows which one to show. A pointer comes from the shared
 * system set, from a bitmap resampled to the wanted size, or as a blank one; set then makes it
 * current and passes it to every registered follower. The current pointer and the follower list
 * live in one process-wide state, and a CursorFollowing object keeps its window in that list for
 * as long as it exists.
 */
#include "Platform/AppKit/Cursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform::AppKit {

namespace {

// Indexed by the numeric value of SystemPointer, so a row must stay at its enumerator's position.
constexpr SystemPointerNames kSystemPointerNames[] = {
    {"left_ptr", nullptr},             // Arrow
    {"copy", nullptr},                 // DragCopy
    {"alias", nullptr},                // DragLink
    {"not-allowed", "crossed_circle"}, // NotAllowed
    {"sb_h_double_arrow", nullptr},    // ResizeLeftRight
    {"sb_v_double_arrow", nullptr},    // ResizeUpDown
    {"hand2", nullptr},                // PointingHand
    {"crosshair", nullptr},            // Crosshair
    {"context-menu", nullptr},         // ContextualMenu
    {"grabbing", nullptr},             // ClosedHand
    {"grab", nullptr},                 // OpenHand
};
constexpr size_t kSystemPointerCount = std::size(kSystemPointerNames);

// The current pointer and the windows that show it; one GUI thread, so unguarded.
struct CursorState {
    CursorRef current;
    // Not owned: each entry is added and removed by a CursorFollowing, so a follower must outlive
    // that object.
    std::vector<CursorFollower*> followers;
};

CursorState& cursorState() {
    static CursorState state;
    return state;
}

// Premultiplied RGBA bytes (or opaque RGBX) to premultiplied ARGB words, sampled to the target size.
std::vector<uint32_t> cursorPixels(const CoreGraphics::Image& image, int width, int height) {
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    const bool opaque = image.alphaInfo == CoreGraphics::AlphaInfo::NoneSkipLast;
    for (int y = 0; y < height; ++y) {
        // Picks the nearest source row at or above the exact position: shrinking 4 rows to 2 reads
        // rows 0 and 2. The product is taken in 64 bits so that it cannot overflow an int.
        const int sy = std::min(image.height - 1, int(int64_t(y) * image.height / height));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(image.width - 1, int(int64_t(x) * image.width / width));
            const uint8_t* p = &image.pixels[(size_t(sy) * size_t(image.width) + size_t(sx)) * 4];
            const uint32_t a = opaque ? 255u : p[3];
            // Opaque bytes 0x10, 0x20, 0x30 become 0xFF102030. Colours are copied as they stand,
            // since they are already multiplied by alpha.
            argb[size_t(y) * size_t(width) + size_t(x)] = (a << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return argb;
}

}  // namespace

SystemPointerNames systemPointerNames(SystemPointer pointer) {
    const size_t index = size_t(pointer);
    // A value beyond the table falls back to the arrow in row 0.
    return index < kSystemPointerCount ? kSystemPointerNames[index] : kSystemPointerNames[0];
}

CursorRef Cursor::system(SystemPointer pointer) {
    // Made once on first use, so repeated requests for a pointer return the same object.
    static const std::vector<CursorRef> pointers = [] {
        std::vector<CursorRef> made;
        for (size_t i = 0; i < kSystemPointerCount; ++i) {
            auto cursor = std::shared_ptr<Cursor>(new Cursor());
            cursor->kind_ = Kind::System;
            cursor->pointer_ = SystemPointer(i);
            cursor->name_ = kSystemPointerNames[i].primary;
            made.push_back(std::move(cursor));
        }
        return made;
    }();
    const size_t index = size_t(pointer);
    return index < pointers.size() ? pointers[index] : pointers[0];
}

CursorRef Cursor::fromImage(const std::string& name, const CoreGraphics::ImageRef& bitmap, CoreGraphics::Size size,
                            CoreGraphics::Point hotspot) {
    // The pixel buffer must hold four bytes for each pixel, or cursorPixels would read past its
    // end.
    if (!bitmap || bitmap->width < 1 || bitmap->height < 1 ||
        bitmap->pixels.size() < size_t(bitmap->width) * size_t(bitmap->height) * 4)
        return nullptr;
    // NaN or infinity has no meaningful rounded integer, so it is refused before lround.
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return nullptr;
    // X cursors are small; a size from a script must not make a huge pixel buffer.
    constexpr double kLargestSide = 256.0;
    const int width = int(std::lround(std::min(size.width, kLargestSide)));
    const int height = int(std::lround(std::min(size.height, kLargestSide)));
    // Checked after rounding: a width of 0.4 becomes 0 and is refused, while 0.5 becomes 1.
    if (width < 1 || height < 1) return nullptr;
    auto cursor = std::shared_ptr<Cursor>(new Cursor());
    cursor->kind_ = Kind::Image;
    cursor->name_ = name;
    cursor->argb_ = cursorPixels(*bitmap, width, height);
    cursor->width_ = width;
    cursor->height_ = height;
    const auto clampHotspot = [](double value, int extent) {
        // Keeps the hotspot inside the bitmap: 40 on a 32-pixel side becomes 31, and a non-finite
        // value becomes 0.
        return std::isfinite(value) ? std::clamp(int(std::lround(value)), 0, extent - 1) : 0;
    };
    cursor->hotspotX_ = clampHotspot(hotspot.x, width);
    cursor->hotspotY_ = clampHotspot(hotspot.y, height);
    return cursor;
}

CursorRef Cursor::blank() {
    auto cursor = std::shared_ptr<Cursor>(new Cursor());
    cursor->kind_ = Kind::Blank;
    cursor->name_ = "blank";
    // One fully transparent pixel, matching the 1 by 1 size below.
    cursor->argb_ = {0u};
    cursor->width_ = 1;
    cursor->height_ = 1;
    return cursor;
}

void Cursor::set() const {
    CursorState& state = cursorState();
    // Every pointer is made shared, so it stays alive while it is current.
    state.current = shared_from_this();
    // A showCursor implementation must not create or destroy a CursorFollowing, as that would
    // change the list during this loop.
    for (CursorFollower* follower : state.followers) follower->showCursor(*this);
}

// Null until the first set; the pointer is borrowed and may dangle once another cursor is set.
const Cursor* Cursor::current() { return cursorState().current.get(); }

CursorFollowing::CursorFollowing(CursorFollower& follower) : follower_(follower) {
    CursorState& state = cursorState();
    state.followers.push_back(&follower);
    // A late follower catches up at once instead of waiting for the next set.
    if (state.current) follower.showCursor(*state.current);
}

CursorFollowing::~CursorFollowing() {
    std::vector<CursorFollower*>& followers = cursorState().followers;
    followers.erase(std::remove(followers.begin(), followers.end(), &follower_), followers.end());
}

}  // namespace Platform::AppKit
