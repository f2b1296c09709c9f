#pragma once
// The picture of one dragged item as the editor draws it under the pointer: the initiator's icon, and beside it a
// label on a rounded grey box. The label is the initiator's text, else the name the item's file has or will
// have, else "Item" when there is no icon either. Main thread only.
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Drawing/QV_Context.h"

class QV_Graphic;

struct QV_LinuxDragImage {
    QV_Rect frame{};      // where the picture lies, editor coordinates
    QV_Rect labelBox{};   // inside the picture; empty without a label
    vecT<float> iconSize{};
    QV_Graphic* icon = nullptr;
    std::string label;
    float fontSize = 12.0f;

    // The picture of the item: at its "PathItemPosition" when it has one, else at the pointer. The context
    // measures the label in the description's font size.
    static QV_LinuxDragImage forItem(QV_Clipboard::Clipboard& clipboard, QV_Clipboard::Item& item,
                                     vecT<float> pointer, QV_Context& measure);
    // Draws the picture with its top left corner at the context's origin.
    void draw(QV_Context& context) const;
};
