#pragma once
// The one channel between a sound-set archive job on its worker thread and the editor's thread. The job hands a
// request (a question to the user) over and blocks until the editor's thread has carried it out; the editor's
// thread polls the context on its timer, answers requests and, once the job is over, joins the worker and runs
// finalize. Progress texts travel apart, through the progress object.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QV_EditorServices;

namespace QV_DisplayInfo {
class Progress;
}

namespace QV_FileArchive {

class ThreadContext {
public:
    enum State : int32_t { Running = 0, Answered = 1, RequestPending = 2, Finished = 3 };
    using Request = std::function<void(QV_EditorServices*)>;

    ThreadContext() = default;
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
    // Waits for a worker that still runs.
    virtual ~ThreadContext();

    // Runs on the editor's thread once the job is over and its worker was joined.
    virtual void finalize() {}

    // Worker side: returns after the editor's thread ran the request. Results travel through fields of the
    // context, which the request writes before the answer is published.
    void runOnGuiThread(Request work);

    std::atomic<int32_t> state{Running};
    std::mutex mutex;
    std::condition_variable answered;
    Request request;
    // Set by the starter right after the job's start operation returned it.
    std::unique_ptr<std::thread> thread;
};

// What unpack and pack do with a destination that already exists.
class PackThreadContext : public ThreadContext {
public:
    // 4 ask the user, 3 replace, 1 skip, 0 stop. The answer to the question stays for the rest of the run.
    int32_t mode = 4;
};

// One timer tick of the editor's side: answers a pending request, or, when the job is over, joins its worker, runs
// finalize once and drops the context. True when the context was dropped.
bool pollThreadContext(std::shared_ptr<ThreadContext>& context, QV_EditorServices* host);

// The two last steps of every run: the progress is marked finished, then the context Finished. A worker does
// nothing with the context afterwards.
void finishRun(QV_DisplayInfo::Progress& progress, ThreadContext& context);

// Runs finishRun when the job function is left by any path, exceptions included, unless disarmed.
class FinalAction {
public:
    FinalAction(QV_DisplayInfo::Progress& progress, ThreadContext& context) : progress_(progress), context_(context) {}
    ~FinalAction() {
        if (armed_) finishRun(progress_, context_);
    }
    FinalAction(const FinalAction&) = delete;
    FinalAction& operator=(const FinalAction&) = delete;
    void disarm() { armed_ = false; }

private:
    QV_DisplayInfo::Progress& progress_;
    ThreadContext& context_;
    bool armed_ = true;
};

}  // namespace QV_FileArchive
