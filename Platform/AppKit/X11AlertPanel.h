#pragma once
// The alert on X11: a child window of the editor's window, centred over it and drawn with the drawing layer, with
// the keyboard grabbed, run in a modal loop on the GUI thread that reads only the alert's own events (the editor's
// wait in the queue until the alert closes). Return chooses the first button, Escape the request's escape button,
// a click any button. The grab is released and the window destroyed before present returns.
#include "Platform/AppKit/AlertPanel.h"

struct _XDisplay;

namespace Platform::AppKit {

class X11AlertPresenter : public AlertPresenter {
public:
    // The editor's connection and window.
    X11AlertPresenter(_XDisplay* display, unsigned long parent) : display_(display), parent_(parent) {}
    AlertPanelAnswer present(const AlertPanelRequest& request) override;

    // An alert left open this long is closed unanswered, so a lost connection or grab can never hang the editor.
    static constexpr double kLongestOpenSeconds = 600.0;

private:
    _XDisplay* display_;
    unsigned long parent_;
};

}  // namespace Platform::AppKit
