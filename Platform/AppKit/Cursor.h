#pragma once
// The window system's mouse pointer: a system pointer of the cursor theme, or an image with a hotspot. A pointer
// is immutable and shared by whoever holds it. The process has one current pointer (one GUI thread shows every
// editor); each window that follows the current pointer shows it on itself, and without a window it is only
// remembered, so tests can read its name. GUI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/Geometry.h"
#include "Platform/CoreGraphics/Image.h"

namespace Platform::AppKit {

// The theme's pointers. Each has one shared Cursor, so two names that mean one pointer give the same object.
enum class SystemPointer : uint8_t {
    Arrow,
    DragCopy,
    DragLink,
    NotAllowed,
    ResizeLeftRight,
    ResizeUpDown,
    PointingHand,
    Crosshair,
    ContextualMenu,
    ClosedHand,
    OpenHand,
};

class Cursor;
using CursorRef = std::shared_ptr<const Cursor>;

class Cursor : public std::enable_shared_from_this<Cursor> {
public:
    enum class Kind : uint8_t { System, Image, Blank };

    // The one shared pointer of the theme for that kind.
    static CursorRef system(SystemPointer pointer);
    // A pointer showing the bitmap at `size` points with the hotspot in points from the top left (one point is one
    // screen pixel). Null for an empty bitmap or a size below one pixel.
    static CursorRef fromImage(const std::string& name, const CoreGraphics::ImageRef& bitmap, CoreGraphics::Size size,
                               CoreGraphics::Point hotspot);
    // An invisible pointer (one transparent pixel) for hiding the pointer.
    static CursorRef blank();

    Kind kind() const { return kind_; }
    // The theme's name of a system pointer ("left_ptr"), the given name of an image pointer, "blank".
    const std::string& name() const { return name_; }
    SystemPointer systemPointer() const { return pointer_; }
    // Premultiplied ARGB words, rows from the top (what the X cursor library takes); empty for a system pointer.
    const std::vector<uint32_t>& argb() const { return argb_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int hotspotX() const { return hotspotX_; }
    int hotspotY() const { return hotspotY_; }

    // Makes this the current pointer and shows it on every following window.
    void set() const;
    // Null before the first set().
    static const Cursor* current();

private:
    Cursor() = default;

    Kind kind_ = Kind::System;
    SystemPointer pointer_ = SystemPointer::Arrow;
    std::string name_;
    std::vector<uint32_t> argb_;
    int width_ = 0;
    int height_ = 0;
    int hotspotX_ = 0;
    int hotspotY_ = 0;
};

// The cursor-theme names tried in order for a system pointer; the second may be null.
struct SystemPointerNames {
    const char* primary;
    const char* fallback;
};
SystemPointerNames systemPointerNames(SystemPointer pointer);

// Something that shows the current pointer: a window. It is told the current pointer when it starts to follow
// and at every change.
class CursorFollower {
public:
    virtual void showCursor(const Cursor& cursor) = 0;

protected:
    ~CursorFollower() = default;
};

// Follows the current pointer from construction to destruction.
class CursorFollowing {
public:
    explicit CursorFollowing(CursorFollower& follower);
    ~CursorFollowing();
    CursorFollowing(const CursorFollowing&) = delete;
    CursorFollowing& operator=(const CursorFollowing&) = delete;

private:
    CursorFollower& follower_;
};

}  // namespace Platform::AppKit
