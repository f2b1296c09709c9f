/*
 * Answers alerts from a first-in, first-out queue: each respond call records the request, then
 * uses up at most one queued answer.
 */
#include "Platform/AppKit/AlertPanel.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Platform::AppKit {

void AlertAnswerQueue::queueButton(size_t index) { answers_.push_back({false, index, {}}); }

void AlertAnswerQueue::queueTitle(std::string title) { answers_.push_back({true, 0, std::move(title)}); }

void AlertAnswerQueue::clear() {
    answers_.clear();
    shown_.clear();
}

AlertPanelAnswer AlertAnswerQueue::respond(const AlertPanelRequest& request) {
    shown_.push_back(request);
    // An alert without buttons leaves the queued answer for the next alert.
    if (answers_.empty() || request.buttons.empty()) return {};
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // The answer is already used up here, so index 2 on a two-button alert is dropped, not
    // retried.
    if (!answer.byTitle) return answer.index < request.buttons.size() ? AlertPanelAnswer{answer.index, true} : AlertPanelAnswer{};
    for (size_t i = 0; i < request.buttons.size(); ++i)
        if (request.buttons[i] == answer.title) return {i, true};
    return {};
}

AlertAnswerQueue& alertAnswerQueue() {
    static AlertAnswerQueue queue;
    return queue;
}

// On Linux the first thread's id equals the process id.
bool onProcessMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

}  // namespace Platform::AppKit
