#pragma once
// One cell of a palette (or one of the palette's group headings), and the two small interfaces through which a
// cell takes over its own presses or is dropped on another control. The client owns the records; the palette
// writes the layout fields (rectangle, target, alpha, flash, icon) and reads the rest. The client writes its
// states in updateItems, which the palette calls when it lays out: a settled palette looks at its items again
// only after a layout (refreshPalette) or a hover.
#include <cstdint>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_Graphic;
class iPaletteMouseHandler;

namespace PaletteKind {
inline constexpr uint32_t kHint = 0;       // no click of its own, hover hint
inline constexpr uint32_t kHeading = 1;    // made by the palette only
inline constexpr uint32_t kPlain = 2;      // no click, no hint
inline constexpr uint32_t kToggle = 3;     // reports "not selected"
inline constexpr uint32_t kSelectable = 4; // as 3, a selected cell gets "CellBackSelect"
inline constexpr uint32_t kValueMenu = 5;  // value names, value menu, wheel
inline constexpr uint32_t kMomentary = 6;  // reports 1 on press, lit until release
inline constexpr uint32_t kNumber = 7;     // vertical drag and wheel, shown "%d"
inline constexpr uint32_t kSeparator = 8;  // separator line in a stack's pop-up
}  // namespace PaletteKind

// Label placement and alignment words are indices: 0 Default, then Top/Middle/Bottom or Left/Center/Right.
struct PaletteItem {
    using ValueName = char[32];

    uint32_t id = 0;
    int32_t group = 0;
    char name[32] = {};
    bool visible = false;
    bool enabled = false;
    bool selected = false;
    bool stackHead = false;
    bool stackMember = false;
    bool stackFront = false;
    uint32_t kind = PaletteKind::kHint;
    // Kind 5: names ended by an entry whose first character is zero.
    const ValueName* valueNames = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    // 1..8; anything else means the palette's default span.
    int32_t columnSpan = 0;
    int32_t rowSpan = 0;
    int32_t showLabel = 0;
    int32_t valueAlign = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float alpha = 0.0f;
    float flash = 0.0f;
    QV_Graphic* icon = nullptr;
    // Handed to a drop target as it is: what it points to must outlive every palette that shows the item.
    void* dragPayload = nullptr;
    const char* dragKind = nullptr;
    int32_t draggable = 0;
    iPaletteMouseHandler* mouseHandler = nullptr;

    bool isStacked() const { return stackHead || stackMember; }
    // Takes part in hit tests and drawing as a cell of its own.
    bool isShownMember() const { return !isStacked() || stackFront; }
};

// Modifier words as the control base delivers them: 1 Shift, 2 Control or secondary button, 4 Option, 8 Command.
class iPaletteMouseHandler {
public:
    virtual ~iPaletteMouseHandler() = default;
    virtual bool wantsMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) = 0;
    // True keeps the handler tracking the mouse until the release.
    virtual bool handleMouseDown(vecT<float> point, unsigned modifiers, PaletteItem* item) = 0;
    virtual void handleMouseDrag(vecT<float> point) = 0;
    virtual void handleMouseUp(vecT<float> point) = 0;
};

// A control that accepts palette items dropped on it.
class iInternalPaletteDrag {
public:
    virtual ~iInternalPaletteDrag() = default;
    virtual bool acceptsDrop(const char* kind, vecT<float> point) = 0;
    virtual void drop(void* payload, const char* kind, vecT<float> point) = 0;
};
