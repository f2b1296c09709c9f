#pragma once
// Modal alerts of the window system. Tests and the harness answer them through a process-wide queue (a button
// by its index or by its title as shown); a window may present them to the user; an alert that nothing answers
// comes back unanswered, which is no button at all. GUI thread only.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace Platform::AppKit {

struct AlertPanelRequest {
    std::string title;    // the alert's message text
    std::string message;  // its informative text
    std::vector<std::string> buttons;
    int style = 3;  // 3 the platform's default (warning), 4 critical, any other informational
    int escapeButton = -1;  // the button Escape chooses (Cancel, else No); -1: Escape chooses nothing
};

struct AlertPanelAnswer {
    size_t index = 0;       // the button chosen, left to right; meaningless when not answered
    bool answered = false;  // false: nothing answered, no button was chosen
};

class AlertAnswerQueue {
public:
    void queueButton(size_t index);
    // The button whose shown title is exactly this; an answer naming no button of the alert leaves it unanswered.
    void queueTitle(std::string title);
    void clear();
    size_t pendingAnswers() const { return answers_.size(); }
    // Every alert answered through the queue since the last clear, as it was shown.
    const std::vector<AlertPanelRequest>& shown() const { return shown_; }

    AlertPanelAnswer respond(const AlertPanelRequest& request);

private:
    struct Answer {
        bool byTitle = false;
        size_t index = 0;
        std::string title;
    };
    std::deque<Answer> answers_;
    std::vector<AlertPanelRequest> shown_;
};

// Shows an alert over a window and waits for the user.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Unanswered when the alert could not be shown or was closed without a button.
    virtual AlertPanelAnswer present(const AlertPanelRequest& request) = 0;
};

// The process's queue, which every alert without a window of its own goes through.
AlertAnswerQueue& alertAnswerQueue();

// Whether the caller runs on the process's first thread.
bool onProcessMainThread();

}  // namespace Platform::AppKit
