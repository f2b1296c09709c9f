#pragma once
// What a window system tells a drop target while something from another program is dragged over a window, and
// the drag operations in the window system's own numbering. The X11 backend speaks XDND and calls these; tests
// and the harness call them directly to simulate drops. GUI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::AppKit {

// Drag operations as the window system numbers them (a bit set); kEvery offers everything.
namespace DragOperation {
constexpr uint32_t kNone = 0;
constexpr uint32_t kCopy = 1;
constexpr uint32_t kLink = 2;
constexpr uint32_t kGeneric = 4;
constexpr uint32_t kPrivate = 8;
constexpr uint32_t kMove = 16;
constexpr uint32_t kDelete = 32;
constexpr uint32_t kEvery = 0xFFFFFFFFu;
}  // namespace DragOperation

// The dragged data: local files (from text/uri-list), plain text, and other types by MIME name with their bytes.
struct DropData {
    std::vector<std::string> files;
    std::optional<std::string> text;
    std::vector<std::pair<std::string, std::string>> typed;
};

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // The drag entered the window; answers the operation to show (none until the first update).
    virtual uint32_t dropEntered(const DropData& data, uint32_t sourceOperations) = 0;
    // The pointer moved (window points, top-left origin; PhysicalModifier bits); answers the operation.
    virtual uint32_t dropUpdated(double x, double y, uint32_t modifiers) = 0;
    virtual void dropExited(double x, double y, uint32_t modifiers) = 0;
    // Whether a drop now would be taken (a receiver chose an operation).
    virtual bool wantsDrop() const = 0;
    // The user released over the window: whether the drop was taken.
    virtual bool dropPerformed() = 0;
    // Always last, taken or not.
    virtual void dropEnded() = 0;
};

}  // namespace Platform::AppKit
