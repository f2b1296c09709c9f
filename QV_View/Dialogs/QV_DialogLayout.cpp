/*
 * Turns a parsed control tree into final frames, working in place on the ControlDescription nodes.
 * layoutDialog runs measureLeaves and then measureStacks, which store padding, alignment and
 * wanted size in the controls. It then hands the root its rect, and layoutStack and layoutFixed go
 * down through the nested containers, replacing wanted sizes with placed frames. The order
 * matters: measuring a stack reads the frames of its children, and layoutStack reads the measured
 * sizes before it overwrites them.
 */
#include "QV_View/Dialogs/QV_DialogLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "QV_View/Dialogs/QV_DialogParse.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_Dialog {

namespace {

template <typename... Args>
void logLayout(fmt::format_string<Args...> format, Args&&... args) {
    QV_STD::printText(fmt::format(format, std::forward<Args>(args)...).c_str());
}

bool isStack(const ControlDescription& control) {
    return control.type == ControlType::VStack || control.type == ControlType::HStack;
}

// A delegate without metrics gets a shared default object, so callers can use the reference
// without a null check.
const Metrics& metricsOf(Delegate& delegate) {
    static const Metrics kNone{};
    const Metrics* metrics = delegate.getMetrics();
    return metrics ? *metrics : kNone;
}

// Settles what the optional keys leave open. Measuring and stack layout read only these settled
// values, so this has to come before both.
void applyDefaults(ControlDescription& control, const Metrics& metrics) {
    control.paddingInEffect = control.padding.value_or(metrics.defaultPadding);
    control.hAlignInEffect = control.hAlign ? int32_t(*control.hAlign) : metrics.defaultHAlign;
    control.vAlignInEffect = control.vAlign ? int32_t(*control.vAlign) : metrics.defaultVAlign;
}

void measureOne(ControlDescription& control, Delegate& delegate) {
    applyDefaults(control, metricsOf(delegate));
    control.frame = measureControl(control, delegate);
    // An explicit size replaces the measured one, padding included: Width 100 with a padding of 5
    // on both sides stays a frame of 100, of which viewRect leaves 90 for the view.
    if (control.width) control.frame.w = float(*control.width);
    if (control.height) control.frame.h = float(*control.height);
}

// Visits children before their parent, so a stack finds the padding of its nested stacks already
// settled when it measures through them. The flag selects the controls handled: false for
// everything but stacks, true for stacks alone.
void measurePass(ControlDescription& control, Delegate& delegate, bool stacks) {
    for (ControlDescription& child : control.children) measurePass(child, delegate, stacks);
    if (isStack(control) == stacks) measureOne(control, delegate);
}

QV_Rect padded(const QV_Rect& measured, const Padding& p) {
    return {measured.x, measured.y, measured.w + p.leading + p.trailing, measured.h + p.top + p.bottom};
}

QV_Rect inset(const QV_Rect& rect, const Padding& p) {
    return {rect.x + p.leading, rect.y + p.top, rect.w - p.leading - p.trailing, rect.h - p.top - p.bottom};
}

std::string orBlanks(const std::optional<std::string>& text) { return text ? *text : std::string("   "); }

// A growing child that gives no weight counts as 1, so unweighted children share the free room
// equally.
int32_t weightOf(const ControlDescription& child, bool horizontal) {
    const std::optional<int32_t>& weight = horizontal ? child.hWeight : child.vWeight;
    return weight.value_or(1);
}

// One axis of a stack: the HStack walks x and widths, the VStack y and heights.
void layoutStack(ControlDescription& stack, Delegate& delegate, const QV_Rect& rect, bool horizontal) {
    stack.frame = rect;
    const QV_Rect inner = inset(rect, stack.paddingInEffect);
    const float innerStart = horizontal ? inner.x : inner.y;
    const float innerLength = horizontal ? inner.w : inner.h;
    auto length = [horizontal](QV_Rect& frame) -> float& { return horizontal ? frame.w : frame.h; };
    auto grows = [horizontal](const ControlDescription& child) {
        return horizontal ? growsHorizontally(child) : growsVertically(child);
    };
    // The first walk sums the wanted lengths and the weights of the children that can grow. The
    // sum is 64 bits wide because the weights are full 32-bit values.
    float used = 0.0f;
    int64_t units = 0;
    for (ControlDescription& child : stack.children) {
        used += length(child.frame);
        if (grows(child)) units += weightOf(child, horizontal);
    }
    float share = 0.0f;
    float rest = 0.0f;
    float at = innerStart;
    if (units > 0) {
        // Shares are whole units and the remainder is handed out separately. With 100 inside, 29
        // used and three children of weight 1, 71 / 3 gives a share of 23 and a rest of 2, so the
        // children gain 24, 24 and 23. If the content is longer than the stack, the share is
        // negative and the growing children shrink instead.
        share = std::floor((innerLength - used) / float(units));
        rest = innerLength - used - float(units) * share;
    } else {
        // Alignment along the axis matters only when no child grows, since growing children take
        // up the free room. It shifts the whole row once; the children stay next to each other.
        const int32_t align = horizontal ? stack.hAlignInEffect : stack.vAlignInEffect;
        if (align == int32_t(Alignment::Center)) at += roundHalfAway((innerLength - used) * 0.5f);
        else if (align == int32_t(Alignment::Trailing)) at += innerLength - used;
    }
    for (ControlDescription& child : stack.children) {
        // The cell is as long as the child along the axis and spans the full inner size across it.
        QV_Rect cell = horizontal ? QV_Rect{at, inner.y, child.frame.w, inner.h}
                                  : QV_Rect{inner.x, at, inner.w, child.frame.h};
        if (units > 0 && grows(child)) {
            const int32_t weight = weightOf(child, horizontal);
            float more = share * float(weight);
            if (rest > 0.5f) {
                more += 1.0f;
                rest -= float(weight);
            }
            float grown = length(child.frame) + more;
            if (grown < 0.0f) {
                // Less room than the content: the control keeps no negative size.
                logLayout("ERROR(dialog): control with {} doesn't fit in rect", describeControl(child));
                grown = 0.0f;
            }
            // Frame and cell have to change together: the frame moves the next child along, and
            // the cell is the rect a nested container receives below.
            length(child.frame) = grown;
            length(cell) = grown;
        }
        // Across the axis there is nothing to share out, so a child that can grow simply takes the
        // full inner size.
        const bool fillsAcross = horizontal ? growsVertically(child) : growsHorizontally(child);
        if (fillsAcross) {
            if (horizontal) {
                child.frame.x = at;
                child.frame.y = inner.y;
                child.frame.h = inner.h;
            } else {
                child.frame.x = inner.x;
                child.frame.w = inner.w;
                child.frame.y = at;
            }
        } else if (horizontal) {
            // The position along the axis is already fixed by the cell, so only the direction
            // across is aligned, by the setting of the stack and not of the child.
            alignInCell(child, cell, int32_t(Alignment::None), stack.vAlignInEffect);
        } else {
            alignInCell(child, cell, stack.hAlignInEffect, int32_t(Alignment::None));
        }
        const ControlType across = horizontal ? ControlType::VStack : ControlType::HStack;
        const ControlType same = horizontal ? ControlType::HStack : ControlType::VStack;
        // A nested container takes the whole cell as its frame, overriding the alignment just
        // made. A stack of the same direction is only logged: it has a frame of its own, but its
        // children are not placed.
        if (child.type == across) {
            if (horizontal) layoutVStack(child, delegate, cell);
            else layoutHStack(child, delegate, cell);
        } else if (child.type == ControlType::Fixed) {
            layoutFixed(child, delegate, cell);
        } else if (child.type == same) {
            if (horizontal) logLayout("ERROR(dialog): HStack inside of another HStack is not allowed. Layout will fail.");
            else logLayout("ERROR(dialog): VStack inside of another VStack is not allowed. Layout will fail.");
        }
        at += length(child.frame);
    }
}

}  // namespace

// Adding slightly less than 0.5 keeps the largest float below 0.5 at 0; with 0.5 the sum would
// round up to 1 in single precision. Exactly 0.5 still gives 1, and -2.5 gives -3.
float roundHalfAway(float value) {
    return value >= 0.0f ? std::trunc(value + 0.49999997f) : std::trunc(value - 0.49999997f);
}

void measureLeaves(ControlDescription& control, Delegate& delegate) { measurePass(control, delegate, false); }

void measureStacks(ControlDescription& control, Delegate& delegate) { measurePass(control, delegate, true); }

// Needs paddingInEffect to be set, as measureOne does before calling. Stacks also need their
// children measured.
QV_Rect measureControl(ControlDescription& control, Delegate& delegate) {
    const Padding& p = control.paddingInEffect;
    switch (control.type) {
    case ControlType::Label: return padded(delegate.measureLabel(control.text.value_or("")), p);
    case ControlType::Button: return padded(delegate.measureButton(control.text.value_or("")), p);
    case ControlType::CheckBox: return padded(delegate.measureCheckBox(control.text.value_or("")), p);
    case ControlType::TextInput: {
        // An input without text is measured with three blanks, so the delegate still gets
        // something to measure. Given text loses its control characters in this copy only;
        // control.text keeps them.
        std::string text = "   ";
        if (control.text) {
            text = *control.text;
            QV_STD::removeControlCharacters(text);
        }
        return padded(delegate.measureTextInput(text), p);
    }
    case ControlType::MultilineTextInput: return padded(delegate.measureMultilineTextInput(orBlanks(control.text)), p);
    case ControlType::ScrollableText: return padded(delegate.measureScrollableText(orBlanks(control.text)), p);
    case ControlType::HStack:
    case ControlType::VStack: {
        const bool horizontal = control.type == ControlType::HStack;
        float along = 0.0f;
        float across = 0.0f;
        for (ControlDescription& child : control.children) {
            // Childless controls use their stored frame, which already honours an explicit size;
            // those with children are measured again. Lengths add up along the axis and the
            // largest counts across it: an HStack of 40x10 and 30x20 wants 70x20 before padding.
            const QV_Rect size = child.children.empty() ? child.frame : measureControl(child, delegate);
            along += horizontal ? size.w : size.h;
            across = std::max(across, horizontal ? size.h : size.w);
        }
        float width = horizontal ? along : across;
        float height = horizontal ? across : along;
        if (control.width) width = float(*control.width);
        if (control.height) height = float(*control.height);
        return {0.0f, 0.0f, width + p.leading + p.trailing, height + p.top + p.bottom};
    }
    case ControlType::Spacer:
        return {0.0f, 0.0f, float(control.width.value_or(0)), float(control.height.value_or(0))};
    // Children of a Fixed container don't influence its size, so it has to state both dimensions
    // itself.
    case ControlType::Fixed: {
        float width = 0.0f;
        float height = 0.0f;
        if (control.width && control.height) {
            width = float(*control.width);
            height = float(*control.height);
        } else {
            logLayout("ERROR[QV_Dialog_Layoue]: {} requires width and height.", describeControl(control));
        }
        return {0.0f, 0.0f, width + p.leading + p.trailing, height + p.top + p.bottom};
    }
    case ControlType::Unknown: break;
    }
    return {};
}

// A weight of 0 opts out before the type is looked at. Types not listed, such as Label, Button and
// Fixed, keep their width.
bool growsHorizontally(const ControlDescription& control) {
    if (control.hWeight == 0) return false;
    switch (control.type) {
    case ControlType::TextInput:
    case ControlType::MultilineTextInput:
    case ControlType::ScrollableText:
    case ControlType::HStack:
    case ControlType::Spacer: return !control.width;
    // Width is the cross direction of a VStack, so it grows only if something inside it can use
    // the room.
    case ControlType::VStack:
        for (const ControlDescription& child : control.children)
            if (growsHorizontally(child)) return true;
        return false;
    default: return false;
    }
}

// The vertical counterpart, with the roles of the stacks swapped. TextInput is missing here on
// purpose of its single-line height: it grows in width only.
bool growsVertically(const ControlDescription& control) {
    if (control.vWeight == 0) return false;
    switch (control.type) {
    case ControlType::MultilineTextInput:
    case ControlType::ScrollableText:
    case ControlType::VStack:
    case ControlType::Spacer: return !control.height;
    case ControlType::HStack:
        for (const ControlDescription& child : control.children)
            if (growsVertically(child)) return true;
        return false;
    default: return false;
    }
}

// Starts from the top left corner of the cell, which is also the result for alignments other than
// Center and Trailing. Centring rounds to whole units: 41 in a cell of 100 gives 29.5 and so an
// offset of 30. A control larger than the cell keeps its size and sticks out.
void alignInCell(ControlDescription& control, const QV_Rect& cell, int32_t horizontal, int32_t vertical) {
    control.frame.x = cell.x;
    control.frame.y = cell.y;
    const float width = control.frame.w;
    const float height = control.frame.h;
    if (width < cell.w) {
        if (horizontal == int32_t(Alignment::Center)) control.frame.x = cell.x + roundHalfAway((cell.w - width) * 0.5f);
        else if (horizontal == int32_t(Alignment::Trailing)) control.frame.x = cell.x + cell.w - width;
    } else if (width > cell.w) {
        logLayout("ERROR(dialog): control with {} doesn't fit in rect", describeControl(control));
    }
    if (height < cell.h) {
        if (vertical == int32_t(Alignment::Center)) control.frame.y = cell.y + roundHalfAway((cell.h - height) * 0.5f);
        else if (vertical == int32_t(Alignment::Trailing)) control.frame.y = cell.y + cell.h - height;
    } else if (height > cell.h) {
        logLayout("ERROR(dialog): control height {} doesn't fit in rect", describeControl(control));
    }
}

// Entry point for the root. The alignments in effect must already come from the measuring pass;
// only the padding is settled again here.
void layoutControl(ControlDescription& control, Delegate& delegate, const QV_Rect& rect) {
    control.paddingInEffect = control.padding.value_or(metricsOf(delegate).defaultPadding);
    switch (control.type) {
    case ControlType::Label:
    case ControlType::Button:
    case ControlType::CheckBox:
    case ControlType::TextInput:
    case ControlType::MultilineTextInput:
    case ControlType::ScrollableText:
        alignInCell(control, rect, control.hAlignInEffect, control.vAlignInEffect);
        break;
    case ControlType::VStack: layoutVStack(control, delegate, rect); break;
    case ControlType::HStack: layoutHStack(control, delegate, rect); break;
    case ControlType::Fixed: layoutFixed(control, delegate, rect); break;
    case ControlType::Spacer: control.frame = rect; break;
    case ControlType::Unknown: logLayout("ERROR(dialog): layout for unknown type called"); break;
    }
}

void layoutHStack(ControlDescription& stack, Delegate& delegate, const QV_Rect& rect) {
    layoutStack(stack, delegate, rect, true);
}

void layoutVStack(ControlDescription& stack, Delegate& delegate, const QV_Rect& rect) {
    layoutStack(stack, delegate, rect, false);
}

// Children sit at PosX and PosY from the container's corner, without its padding: in a container
// at 20, a PosX of 5 gives x 25. Missing numbers count as 0 after the log line, and the explicit
// size replaces the measured one.
void layoutFixed(ControlDescription& container, Delegate& delegate, const QV_Rect& rect) {
    container.frame = rect;
    for (ControlDescription& child : container.children) {
        if (!child.posX || !child.posY || !child.width || !child.height)
            logLayout("ERROR: control {} in container {} required PosX, PosY, Width and Height.",
                      describeControl(child), describeControl(container));
        child.frame = {rect.x + float(child.posX.value_or(0)), rect.y + float(child.posY.value_or(0)),
                       float(child.width.value_or(0)), float(child.height.value_or(0))};
        if (child.type == ControlType::Fixed) layoutFixed(child, delegate, child.frame);
        else if (child.type == ControlType::HStack) layoutHStack(child, delegate, child.frame);
        else if (child.type == ControlType::VStack) layoutVStack(child, delegate, child.frame);
    }
}

void layoutDialog(DialogDescription& description, Delegate& delegate) {
    const Metrics& metrics = metricsOf(delegate);
    const QV_Rect editor = delegate.getEditorFrame();
    QV_Rect& box = description.rect;
    box = {};
    // Only sizes stated by the description are scaled; those taken from the root's measurement or
    // the editor below are used as they are.
    if (description.width) box.w = float(*description.width) * metrics.scale;
    if (description.height) box.h = float(*description.height) * metrics.scale;
    ControlDescription& root = description.root;
    if (!isStack(root)) {
        logLayout("ERROR(dialog): dialog needs exactly one root element of type VStack or HStack");
    } else {
        // Has to be set before measuring, otherwise applyDefaults would give the root the ordinary
        // default padding.
        if (!root.padding) root.padding = metrics.rootPadding;
        measureLeaves(root, delegate);
        measureStacks(root, delegate);
        // One missing dimension comes from the root's wanted size. With both missing the box takes
        // 80 percent of the editor, so 1000x600 gives 800x480.
        if (description.width && !description.height) {
            box.h = root.frame.h;
        } else if (description.height && !description.width) {
            box.w = root.frame.w;
        } else if (!description.width && !description.height) {
            box.w = float(double(editor.w) - double(editor.w) * 0.2);
            box.h = float(double(editor.h) - double(editor.h) * 0.2);
        }
        // The root is laid out from the origin because frames are relative to the box; only the
        // box gets editor coordinates.
        layoutControl(root, delegate, {0.0f, 0.0f, box.w, box.h});
    }
    // Runs for a faulty root too, so the box is centred even when a missing dimension left it at
    // zero.
    box.x = roundHalfAway((editor.w - box.w) * 0.5f) + editor.x;
    box.y = roundHalfAway((editor.h - box.h) * 0.5f) + editor.y;
}

// Undoes what padded added: a 40x10 label with a padding of 5 on each side has a 50x20 frame and
// gets a 40x10 view.
QV_Rect viewRect(const ControlDescription& control) { return inset(control.frame, control.paddingInEffect); }

}  // namespace QV_Dialog
