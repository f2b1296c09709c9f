/*
 * Renders shaded cables on one background thread and stores each result in the input that owns the
 * cable. Adding a job starts the thread when none exists; the thread takes jobs from the front
 * under the queue's mutex and paints them with the mutex released. The finished image goes in
 * under the input's cache mutex, and then the input's busy flag is cleared. Stopping takes the
 * thread handle out under the lock but joins outside it.
 */
#include "QV_View/Controls/Cables/QV_WirePaintWorker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_WirePaintWorker {

namespace {

// The queue and the worker handle share one mutex; an input's own mutex is never held together with it.
struct Queue {
    std::mutex mutex;
    std::deque<PaintWireJob> jobs;
    std::unique_ptr<std::thread> worker;
    // A new job or an interruption: the worker sleeps on this until there is one, and never wakes for nothing.
    std::condition_variable wake;
    // Set when the worker is to stop, and reset when the next one starts.
    bool interrupted = false;
    bool manual = false;
};

Queue& queue() {
    // As it is never deleted, process exit does not run the destructor of a std::thread that is
    // still joinable, which would call std::terminate.
    static Queue* q = new Queue;  // outlives every editor of the process
    return *q;
}

// Atomic because the copies are made on the starting thread, while the one that runs is destroyed
// on the worker.
std::atomic<int> liveUpdaters{0};

// The thread body; copies of it are counted for the log as their originals are.
class WireCacheUpdater {
public:
    WireCacheUpdater() { QV_STD::printMessage("WireCacheUpdater count: %d", ++liveUpdaters); }
    // Declaring this suppresses the implicit move constructor, so std::thread copies the temporary
    // it is given and the count briefly includes both.
    WireCacheUpdater(const WireCacheUpdater&) {
        QV_STD::printMessage("copy constructor WireCacheUpdater count: %d", ++liveUpdaters);
    }
    WireCacheUpdater& operator=(const WireCacheUpdater&) = delete;
    ~WireCacheUpdater() { QV_STD::printMessage("~WireCacheUpdater count: %d", --liveUpdaters); }

    void operator()() const {
        QV_STD::setThreadName("Quenlo WireCacheUpdater");
        Queue& q = queue();
        for (;;) {
            std::unique_lock<std::mutex> lock(q.mutex);
            q.wake.wait(lock, [&] { return q.interrupted || !q.jobs.empty(); });
            // An interruption goes before waiting jobs, which stay queued for a later worker.
            if (q.interrupted) break;
            PaintWireJob job = popLocked();
            // Painting is slow, so the lock is released first and other threads can go on
            // queueing.
            lock.unlock();
            processPaintWireJob(job);
        }
        QV_STD::printMessage("WireCacheUpdater interrupted");
    }

    // The caller holds the queue's mutex and has checked that there is a job; front() on an empty
    // deque is undefined.
    static PaintWireJob popLocked() {
        Queue& q = queue();
        PaintWireJob job = q.jobs.front();
        q.jobs.pop_front();
        return job;
    }
};

// The caller holds the queue's mutex. Does nothing when a worker handle exists or manual mode is
// on.
void startWorkerLocked() {
    Queue& q = queue();
    if (q.worker || q.manual) return;
    QV_STD::printMessage("start new WireCacheUpdater thread");
    // A flag left from an earlier stop would make the new thread leave its loop at once.
    q.interrupted = false;
    q.worker = std::make_unique<std::thread>(WireCacheUpdater());
}

}  // namespace

void addPaintWireJob(const PaintWireJob& job) {
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        startWorkerLocked();
        // The newer job goes to the back rather than into the old one's place: with A, B queued, a
        // new A gives B, A. A job the worker has already taken is not affected.
        q.jobs.erase(
            std::remove_if(q.jobs.begin(), q.jobs.end(), [&](const PaintWireJob& j) { return j.input == job.input; }),
            q.jobs.end());
        q.jobs.push_back(job);
    }
    q.wake.notify_one();
}

PaintWireJob popPaintWireJob() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.jobs.empty()) {
        QV_STD::printMessage(
            "Error! the queue is empty. please check this using getSizeOfPaintWireJobQueue before you call this method");
        // The empty job has no input, so processPaintWireJob returns at once when given it.
        return {};
    }
    return WireCacheUpdater::popLocked();
}

size_t getSizeOfPaintWireJobQueue() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.jobs.size();
}

void processPaintWireJob(const PaintWireJob& job) {
    if (!job.input) return;
    // At the job's scale, not the editor's: the worker does not read what the GUI thread writes.
    std::unique_ptr<QV_Context> context;
    if (!job.maker || !QV_PaneOffscreen::fit(context, *job.maker, job.rect, job.scale)) {
        // The flag is cleared on failure too; otherwise the input would stay busy with no job left
        // to clear it.
        job.input->setCacheBusy(false);
        return;
    }
    // The shader lights every pixel with a non-zero alpha, so leftovers in the context would be
    // lit as cable.
    context->clear();
    QV_WirePaint::paintWireUsingFillPath(context.get(), job.points, job.count, job.rgba, true, job.width, job.style,
                                         {job.rect.x, job.rect.y});
    {
        // Held only while the result is stored, not while it is painted. Image and scale change
        // under the same lock, so a reader that takes it sees a matching pair.
        std::lock_guard<std::mutex> lock(job.input->cacheMutex());
        job.input->cachedImage().clear();
        job.input->cachedImage().compress(context.get());
        job.input->cachedImageScale() = job.scale;
    }
    context.reset();
    // This is the last use of the input in the job.
    job.input->setCacheBusy(false);
}

void killWirePaintWorker() {
    Queue& q = queue();
    std::unique_ptr<std::thread> worker;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.worker || !q.worker->joinable()) return;
        QV_STD::printMessage("killing wirePaintWorker thread");
        q.interrupted = true;
        // With the handle moved out, isWorkerRunning reports false and a second call returns
        // early, even while the thread is still finishing its job.
        worker = std::move(q.worker);
    }
    q.wake.notify_all();
    // Joined without the queue's mutex, since the worker needs it to wake up and see the flag;
    // joining under it would deadlock.
    worker->join();
    QV_STD::printMessage("WirePaintWorker killed");
}

bool isWorkerRunning() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.worker != nullptr;
}

// Compares addresses only and leaves the input's busy flag alone, unlike dropJobsOfTable.
void dropJobsOf(const QV_View_WireIn* input) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.jobs.erase(std::remove_if(q.jobs.begin(), q.jobs.end(), [&](const PaintWireJob& j) { return j.input == input; }),
                 q.jobs.end());
}

void dropJobsOfTable(const QV_View_WireIn& boss) {
    const auto& table = boss.getWireTable();
    std::vector<QV_View_WireIn*> dropped;
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        auto registered = [&](const PaintWireJob& j) {
            return std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.input && e.input == j.input; });
        };
        // The inputs are noted before the erase, since the jobs hold the pointers needed for
        // clearing the flags afterwards.
        for (const PaintWireJob& job : q.jobs)
            if (registered(job)) dropped.push_back(job.input);
        q.jobs.erase(std::remove_if(q.jobs.begin(), q.jobs.end(), registered), q.jobs.end());
    }
    // A dropped job never clears its input's busy flag: cleared here, outside the queue lock, so that the next
    // redraw asks again.
    for (QV_View_WireIn* input : dropped) input->setCacheBusy(false);
}

// Only keeps new workers from starting; one that already runs goes on.
void setManualForTests(bool manual) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.manual = manual;
}

// Meant for manual mode: a running worker could take the last job between the size check and the
// pop.
void drainForTests() {
    while (getSizeOfPaintWireJobQueue() > 0) processPaintWireJob(popPaintWireJob());
}

}  // namespace QV_WirePaintWorker
