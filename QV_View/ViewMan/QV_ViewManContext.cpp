/*
 * Keeps a list of deferred functions for the GUI thread and runs it in passes. Items come in
 * through addExec or from ports that drainExecRing pops off the ring, and runExecs decides by kind
 * and key which of them run, wait or go. Those that wait or repeat return to the same list for a
 * later pass.
 */
#include "QV_View/ViewMan/QV_ViewManContext.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

QV_ViewManContext::QV_ViewManContext() : guiThread_(Platform::Darwin::currentThreadIdentity()) {}

QV_ViewManContext::~QV_ViewManContext() {
    discardExecRing();
    locale_.reset();
}

void QV_ViewManContext::replaceLocale(std::unique_ptr<QV_Locale> locale) {
    // While the old locale's destructor runs, getLocale already returns the new one, or null if
    // null was passed.
    std::unique_ptr<QV_Locale> old = std::exchange(locale_, std::move(locale));
    old.reset();
}

void QV_ViewManContext::drainExecRing() {
    while (QV_ParameterPort* port = ring_.pop()) {
        // A value another thread set reaches its control now, which queues the port's items itself.
        if (port->pending.queued.load(std::memory_order_acquire)) QV_ViewControl::deliverPendingValue(port);
        else
            for (const QV_Exec::Item& item : port->execs) execs_.push_back(item);
    }
}

void QV_ViewManContext::discardExecRing() {
    while (ring_.pop() != nullptr) {
    }
}

void QV_ViewManContext::runExecs(QV_ControlHost* host) {
    using QV_Exec::Kind;
    if (execs_.empty()) {
        // Swapping with a temporary gives up the capacity, which clear would keep.
        std::vector<QV_Exec::Item>().swap(execs_);
        return;
    }
    std::map<uint64_t, int64_t> lastOfKeyCount;
    // Gathered before anything runs, so a Release also frees items queued ahead of it; one
    // appended during the run counts only in the next.
    std::unordered_set<uint64_t> released;
    for (const QV_Exec::Item& item : execs_) {
        if (item.kind == int32_t(Kind::LastOfKey) || item.kind == int32_t(Kind::LastOfKeyWhenReleased))
            ++lastOfKeyCount[item.key];
        else if (item.kind == int32_t(Kind::Release))
            released.insert(item.key);
    }
    // Functions may append while they run: those items land in the emptied list and wait for the next run.
    std::vector<QV_Exec::Item> running = std::move(execs_);
    execs_.clear();

    auto runKept = [&](QV_Exec::Item& item) {
        // A repeating item lands behind anything its own function has just appended.
        if (item.function(host) == QV_Exec::Repeat::Yes) execs_.push_back(std::move(item));
    };
    // Both last-of-key kinds share one count per key: with three items it goes 3, 2, 1, so the
    // first two are dropped and the third passes.
    auto isLastOfKey = [&](const QV_Exec::Item& item) {
        int64_t& count = lastOfKeyCount[item.key];
        if (count == 1) return true;
        --count;
        return false;
    };
    auto runWhenReleased = [&](QV_Exec::Item& item) {
        if (released.count(item.key) != 0) runKept(item);
        else execs_.push_back(std::move(item));
    };

    for (QV_Exec::Item& item : running) {
        switch (item.kind) {
            case int32_t(Kind::Always): runKept(item); break;
            case int32_t(Kind::LastOfKey):
                if (isLastOfKey(item)) runKept(item);
                break;
            case int32_t(Kind::WhenReleased): runWhenReleased(item); break;
            case int32_t(Kind::LastOfKeyWhenReleased):
                // Earlier duplicates are dropped even if the key is not released yet; only the
                // last one goes on waiting.
                if (isLastOfKey(item)) runWhenReleased(item);
                break;
            default: break;  // a release and any unknown kind are used up by this run
        }
    }
}

void QV_ViewManContext::removeExecsOfOwner(uint64_t key) {
    execs_.erase(std::remove_if(execs_.begin(), execs_.end(), [key](const QV_Exec::Item& item) { return item.key == key; }),
                 execs_.end());
}
