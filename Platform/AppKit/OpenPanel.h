#pragma once
// Choosing one existing file to open. A provider answers each request: the desktop's own file chooser (zenity or
// kdialog, started with an argument vector, never through a shell), or a queue of answers for tests and the
// harness. GUI thread only; the call returns when the chooser has closed.
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Platform::AppKit {

struct OpenPanelRequest {
    std::string message;
    std::vector<std::string> allowedTypes;  // extensions without the dot; empty: any file
    std::optional<std::string> directory;   // a folder path to start in
};

struct OpenPanelAnswer {
    std::optional<std::string> path;  // none when cancelled
    const char* note = nullptr;       // why nothing was chosen, when worth logging
};

class OpenPanelProvider {
public:
    virtual ~OpenPanelProvider() = default;
    virtual OpenPanelAnswer choose(const OpenPanelRequest& request) = 0;
};

// Answers each request with the oldest queued path or cancel; with nothing queued the panel counts as cancelled.
class QueuedOpenPanel : public OpenPanelProvider {
public:
    void queuePath(std::string path) { answers_.push_back(std::move(path)); }
    void queueCancel() { answers_.push_back(std::nullopt); }
    void clear();
    // Every request the queue was asked, oldest first.
    const std::vector<OpenPanelRequest>& requests() const { return requests_; }

    OpenPanelAnswer choose(const OpenPanelRequest& request) override;

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<OpenPanelRequest> requests_;
};

// Runs the first desktop file chooser found on PATH; without one nothing is chosen.
class DesktopFileChooser : public OpenPanelProvider {
public:
    OpenPanelAnswer choose(const OpenPanelRequest& request) override;
};

// The provider the editor asks: the one installed, else the desktop's chooser.
OpenPanelProvider& openPanelProvider();
// Null puts the desktop's chooser back.
void setOpenPanelProvider(OpenPanelProvider* provider);

}  // namespace Platform::AppKit
