/*
 * Checks how an archive job's worker thread and the editor thread that polls its context work
 * together. A worker runs its body under a FinalAction built from the progress and the context,
 * while the editor side calls pollThreadContext until it returns true and drops the reference it
 * was given. Requests made through runOnGuiThread are carried out during those polls, and the
 * worker goes on once its request has been answered. The tests keep a second reference where they
 * need to inspect the context afterwards, and some set the state or the thread by hand to isolate
 * one step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "QV_Files/Archives/QV_ThreadContext.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "support/LogCapture.h"

using namespace ArchiveJobFixtures;
using QV_FileArchive::FinalAction;
using QV_FileArchive::ThreadContext;

namespace {

// Replaces the pack job's own completion work with a counter. The tests read it only after polling
// has reported the end of the job.
class CountingContext : public QV_FileArchive::PackThreadContext {
public:
    void finalize() override { ++finalized; }
    int finalized = 0;
};

// Starts a worker the way the jobs' start operations do and stores it in the context.
template <typename Body>
void startWorker(const std::shared_ptr<CountingContext>& context, const std::shared_ptr<JobProgress>& progress,
                 Body body) {
    // The closure owns the context and the progress, so both outlive the body even if the starter
    // lets go. There is no catch here: an exception leaving the body would end the program through
    // std::terminate.
    context->thread = std::make_unique<std::thread>([context, progress, body] {
        // Must be built before the body runs, so that its destructor closes the job on return and
        // on unwinding alike.
        FinalAction finalAction(*progress, *context);
        body(*context);
    });
}

}  // namespace

TEST(ArchiveThreadContext, AJobEndsFinishedAndIsFinalizedOnceWhetherItReturnsOrThrows) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "returns");
        auto context = std::make_shared<CountingContext>();
        auto progress = std::make_shared<JobProgress>();
        std::atomic<bool> release{false};
        std::atomic<int> seenWhileRunning{-1};
        context->thread = std::make_unique<std::thread>([context, progress, throws, &release, &seenWhileRunning] {
            try {
                // Sits inside the try block, so unwinding destroys it before the handler runs: the
                // job is closed first, and then the exception is kept from leaving the thread.
                FinalAction finalAction(*progress, *context);
                seenWhileRunning = context->state.load();
                while (!release) std::this_thread::yield();
                if (throws) throw std::runtime_error("broken archive");
            } catch (const std::runtime_error&) {
            }
        });
        // pollThreadContext resets the pointer it is handed, so it needs a variable of the base
        // pointer type. pumpUntilDone works on its own copy, which keeps the context readable
        // below.
        std::shared_ptr<ThreadContext> held = context;
        ScriptedViewMan host;
        // The worker cannot pass the release flag yet, so this poll has to say false whether or
        // not the thread has started.
        EXPECT_FALSE(QV_FileArchive::pollThreadContext(held, &host));
        release = true;
        ASSERT_TRUE(pumpUntilDone(held, &host));
        EXPECT_EQ(seenWhileRunning.load(), ThreadContext::Running);
        EXPECT_EQ(context->state.load(), ThreadContext::Finished);
        EXPECT_EQ(context->finalized, 1);
        EXPECT_EQ(progress->finishedCount, 1);
        EXPECT_TRUE(host.alerts.empty());
        EXPECT_FALSE(context->thread->joinable());
    }
}

TEST(ArchiveThreadContext, AnInstallRunsItsFinishOnTheEditorThreadOnce) {
    ScriptedViewMan host;
    auto context = std::make_shared<QV_FileArchive::InstallThreadContext>();
    std::vector<std::thread::id> finishedOn;
    context->finish = [&finishedOn] { finishedOn.push_back(std::this_thread::get_id()); };
    // No worker exists in this test. Setting the state by hand makes the first poll the one that
    // completes the job.
    context->state = ThreadContext::Finished;
    std::shared_ptr<ThreadContext> held = context;
    EXPECT_TRUE(QV_FileArchive::pollThreadContext(held, &host));
    EXPECT_EQ(held, nullptr);
    // One comparison covers both count and place: a second call would add an entry, and a call on
    // another thread would store a different id.
    EXPECT_EQ(finishedOn, std::vector<std::thread::id>{std::this_thread::get_id()});

    // An install whose owner needs no completion work ends quietly.
    LogCapture log;
    held = std::make_shared<QV_FileArchive::InstallThreadContext>();
    held->state = ThreadContext::Finished;
    EXPECT_TRUE(QV_FileArchive::pollThreadContext(held, &host));
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(log.contains("ERROR"));
}

TEST(ArchiveThreadContext, DestroyingAContextWaitsForItsWorker) {
    std::atomic<bool> workerDone{false};
    {
        auto context = std::make_shared<CountingContext>();
        auto progress = std::make_shared<JobProgress>();
        // The closure does not hold the context, so the end of the block drops the last reference.
        // The 50 ms sleep makes a destructor that did not wait show up as workerDone still being
        // false.
        context->thread = std::make_unique<std::thread>([&workerDone] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            workerDone = true;
        });
    }
    EXPECT_TRUE(workerDone);

    // A worker holding the last reference lets its own thread go instead of joining itself.
    std::atomic<bool> lastOwnerGone{false};
    {
        auto context = std::make_shared<CountingContext>();
        std::weak_ptr<CountingContext> watch = context;
        // Waits until the test's own reference is gone, so that the reset below destroys the
        // context on the very thread it owns. The lambda is mutable because a captured pointer is
        // otherwise const and could not be reset.
        context->thread = std::make_unique<std::thread>([context, &lastOwnerGone]() mutable {
            while (context.use_count() > 1) std::this_thread::yield();
            context.reset();
            // Set only after the destructor has returned. The test spins on this flag since no
            // thread object is left to join.
            lastOwnerGone = true;
        });
    }
    while (!lastOwnerGone) std::this_thread::yield();
}

TEST(ArchiveThreadContext, RequestsRunOnTheEditorThreadAndTheirResultsReachTheWorker) {
    constexpr int kAsks = 1000;
    auto context = std::make_shared<CountingContext>();
    auto progress = std::make_shared<JobProgress>();
    std::atomic<int> mismatches{0};
    std::atomic<std::thread::id> editorThread{};
    std::atomic<int> offEditorThread{0};
    startWorker(context, progress, [&](CountingContext& worker) {
        for (int i = 0; i < kAsks; ++i) {
            // A fresh callable each time replaces the last one, which already ran.
            worker.runOnGuiThread([&worker, &offEditorThread, &editorThread, i](QV_EditorServices*) {
                // The editor stores its id before its first poll, and requests run within polls,
                // so the id is known by the time it is compared.
                if (std::this_thread::get_id() != editorThread.load()) ++offEditorThread;
                worker.mode = i;
            });
            // Shows that the call blocks until the callable has run: had it returned early at i =
            // 5, mode could still be 4 and would count as a mismatch.
            if (worker.mode != i) ++mismatches;
        }
    });
    ScriptedViewMan host;
    std::thread editor([&] {
        editorThread = std::this_thread::get_id();
        std::shared_ptr<ThreadContext> held = context;
        while (!QV_FileArchive::pollThreadContext(held, &host)) std::this_thread::yield();
    });
    // After the join the editor's writes are visible here, so the plain fields can be read. The
    // last request leaves mode at 999.
    editor.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(offEditorThread.load(), 0);
    EXPECT_EQ(context->mode, kAsks - 1);
    EXPECT_EQ(context->finalized, 1);
    EXPECT_EQ(progress->finishedCount, 1);
}

TEST(ArchiveThreadContext, AFailingRequestStillAnswersTheWorker) {
    auto context = std::make_shared<CountingContext>();
    auto progress = std::make_shared<JobProgress>();
    startWorker(context, progress, [](CountingContext& worker) {
        // The throw happens on the polling side. It must not come back out of this call, since the
        // worker body has no handler for it.
        worker.runOnGuiThread([](QV_EditorServices*) { throw std::runtime_error("no dialog"); });
    });
    ScriptedViewMan host;
    // A worker left waiting for its answer would never finish, and the pump would give up with
    // false after 60 seconds.
    ASSERT_TRUE(pumpUntilDone(context, &host));
    EXPECT_EQ(context->finalized, 1);
}
