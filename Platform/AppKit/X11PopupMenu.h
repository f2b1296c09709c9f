#pragma once
// The popup menu on X11: override-redirect windows (one per open submenu level) drawn with the drawing layer,
// opened at the pointer with the pointer and the keyboard grabbed, run in a modal loop on the GUI thread that
// reads only the popup's own events (the editor's wait in the queue until the menu closes). Option follows the
// Alt key from the popup's events. The grabs are released and the windows destroyed before popUp returns.
#include "Platform/AppKit/PopupMenu.h"

struct _XDisplay;

namespace Platform::AppKit {

class X11PopupPresenter : public MenuPresenter {
public:
    // The editor's connection; the popup opens on its default screen.
    explicit X11PopupPresenter(_XDisplay* display) : display_(display) {}
    MenuChoice popUp(PopupMenu& menu) override;

    // A menu left open this long without a choice is dismissed, so a lost grab can never hang the editor.
    static constexpr double kLongestOpenSeconds = 300.0;

private:
    _XDisplay* display_;
};

}  // namespace Platform::AppKit
