#pragma once
// The test build's stand-in control types, drawn and turned so that the harness has something to look at and
// click until the real control classes arrive: "Pane" a filled box with a border, "Button On-Off" a box lit when
// on (a click toggles it). Script lines, ports and attributes are the plain stand-ins'. Installed for the life of the object, like ControlStandIns.
#include <memory>

#include "tests/QV_View/Interface/ControlStandIns.h"

class QV_Font;

namespace EditorHarness {

class DrawnStandIns {
public:
    // Stand-ins that draw text use the font (owned by the caller; it must outlive every control made meanwhile).
    explicit DrawnStandIns(QV_Font* font);
    ~DrawnStandIns();
    DrawnStandIns(const DrawnStandIns&) = delete;
    DrawnStandIns& operator=(const DrawnStandIns&) = delete;

private:
    QV_CreateControlFunction previous_[2] = {};
};

}  // namespace EditorHarness
