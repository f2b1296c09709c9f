#include "QV_Files/Archives/QV_ThreadContext.h"

#include <exception>

#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_FileArchive {

ThreadContext::~ThreadContext() {
    if (!thread || !thread->joinable()) return;
    // The worker holds a reference of its own: when it lets go of the last one, its own thread runs this, and a
    // thread cannot join itself.
    if (thread->get_id() == std::this_thread::get_id())
        thread->detach();
    else
        thread->join();
}

void ThreadContext::runOnGuiThread(Request work) {
    request = std::move(work);
    state.store(RequestPending, std::memory_order_release);
    std::unique_lock<std::mutex> lock(mutex);
    answered.wait(lock, [this] { return state.load(std::memory_order_relaxed) == Answered; });
}

bool pollThreadContext(std::shared_ptr<ThreadContext>& context, QV_EditorServices* host) {
    if (!context) return false;
    switch (context->state.load(std::memory_order_acquire)) {
        case ThreadContext::RequestPending: {
            std::lock_guard<std::mutex> lock(context->mutex);
            // The worker waits for the answer whatever happens to the request: a failing one still answers.
            try {
                context->request(host);
            } catch (const std::exception& e) {
                QV_FormattedLog::print("ERROR: archive job request failed - {}", e.what());
            }
            context->state.store(ThreadContext::Answered, std::memory_order_relaxed);
            context->answered.notify_one();
            return false;
        }
        case ThreadContext::Finished:
            if (context->thread && context->thread->joinable()) context->thread->join();
            try {
                context->finalize();
            } catch (const std::exception& e) {
                QV_FormattedLog::print("ERROR: archive job finalize failed - {}", e.what());
            }
            context.reset();
            return true;
        default: return false;
    }
}

void finishRun(QV_DisplayInfo::Progress& progress, ThreadContext& context) {
    progress.setFinished();
    context.state.store(ThreadContext::Finished, std::memory_order_release);
}

}  // namespace QV_FileArchive
