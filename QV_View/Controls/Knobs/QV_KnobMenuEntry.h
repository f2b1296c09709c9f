#pragma once
// What the value knobs share: about their optional list parameter the value names of an integer parameter (at
// most kMaxNames, so a huge range cannot allocate megabytes of names), the current entry, whether it is the
// "none" entry, and the child label that shows the entry's name; and the painting of a graphic under a blend mode
// and the start of their editing-mode menus.
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Context;
class QV_Graphic;
class QV_IMenuBuilder;
class QV_ViewControl;
struct QV_ParameterInfo;

namespace QV_KnobMenuEntry {

inline constexpr int kMaxNames = 4096;

// The value names of the parameter from its minimum to its maximum; empty (and one log line) beyond kMaxNames
// values or without an editor.
std::vector<std::string> fetchNames(const QV_ViewControl& control, const QV_ParameterInfo* parameter);

// The text cut to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(const std::string& text, size_t bytes);
// Message 191: a control link collects its targets; the control offers itself under the message's submenu.
void addLinkTarget(QV_ViewControl& control, int32_t submenu, const void* linked);

// Paints the graphic (nothing without one) with the value, under the blend mode when it is above 0.
void paintWithBlend(QV_Context* context, QV_Graphic* graphic, const QV_Rect& rect, float value, int32_t blend);
// With `open`, begins the editing-mode menu with the control's name as its first item; then adds the control
// base's entries. Null without an editor.
QV_IMenuBuilder* beginEditMenu(QV_ViewControl& control, vecT<float> point, bool open);

struct State {
    std::vector<std::string> names;
    float menuValue = 0.0f;
    bool entrySet = true;

    // The entry index of the current menu value; -1 outside the names.
    int entryIndex(const QV_ParameterInfo* menuParameter) const;
    // The shown text of an entry: its name, or "..." for "none".
    const char* labelText(int index) const;
    // A value of the list parameter arrived: the "none" flag and the child label follow it.
    void valueArrived(QV_ViewControl& control, float value, const QV_ParameterInfo* menuParameter);
    // A child was added: a label child takes its text from the knob.
    void childAdded(QV_ViewControl* child, const QV_ParameterInfo* menuParameter) const;
};

}  // namespace QV_KnobMenuEntry
