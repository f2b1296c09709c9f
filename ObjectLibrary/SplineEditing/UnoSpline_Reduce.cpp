#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"

namespace UnoSpline {

namespace {

using Samples = std::vector<vecT<float>>;

vecT<float> bezierAt(const BezierSegment& s, float t) { return BezierWeights(t).at(s); }

float pointDistance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

void clearMarkedFlags(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(PointFlag::marked, false);
}

int removeMarkedPoints(Array& curve) {
    int removed = 0;
    for (int i = curve.validCount() - 1; i >= 0; --i) {
        if (!curve.Points[i].has(PointFlag::marked)) continue;
        removePoint(curve, i);
        ++removed;
    }
    return removed;
}

// The processors this thread may run on, where the system tells; else all it has.
int usableProcessors() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
}

struct HandleFit {
    float error = 1.0f;
    float handles[4] = {};
};

// What one thread keeps from one fit to the next: some hundred kilobytes, most of them the handle search's.
struct FitRoom {
    Samples samples;
    HandleSearch search;
};

// Rooms kept from one reduction to the next: each reduction starts its workers anew, and a room made anew is
// memory the system hands out page by page, costing a tenth of a short reduction's time again. At most one room per
// thread a reduction runs.
class RoomShelf {
public:
    static std::unique_ptr<FitRoom> take() {
        RoomShelf& shelf = instance();
        const std::lock_guard<std::mutex> lock(shelf.mutex_);
        if (shelf.rooms_.empty()) return std::make_unique<FitRoom>();
        std::unique_ptr<FitRoom> room = std::move(shelf.rooms_.back());
        shelf.rooms_.pop_back();
        return room;
    }
    static void give(std::unique_ptr<FitRoom> room) {
        RoomShelf& shelf = instance();
        const std::lock_guard<std::mutex> lock(shelf.mutex_);
        if (shelf.rooms_.size() < kKept) shelf.rooms_.push_back(std::move(room));
    }

private:
    static constexpr size_t kKept = 8;
    static RoomShelf& instance() {
        static RoomShelf shelf;
        return shelf;
    }
    std::mutex mutex_;
    std::vector<std::unique_ptr<FitRoom>> rooms_;
};

// A room taken from the shelf for as long as one thread of a reduction runs, and put back after.
class RoomOnShelf {
public:
    RoomOnShelf() : room_(RoomShelf::take()) {}
    ~RoomOnShelf() { RoomShelf::give(std::move(room_)); }
    RoomOnShelf(const RoomOnShelf&) = delete;
    RoomOnShelf& operator=(const RoomOnShelf&) = delete;
    FitRoom& operator*() { return *room_; }

private:
    std::unique_ptr<FitRoom> room_;
};

// The fits of the reduction passes, made on worker threads just ahead of the scan that uses them. A fit depends
// only on the candidate and its two neighbours as the pass found them: taking a point out changes only the handles
// of its neighbours that face it, which no later candidate's fit reads. So every fit is made from a copy of the
// curve at the start of the pass, and the scan gets exactly the fits it would have made one after the other. The
// fits made so far already fix part of the scan ahead of where it stands: a fit it will certainly pass over is
// given up, where it runs, for the first one it will certainly need. The workers and every thread's working room
// serve all the passes of one reduction: a reduction makes dozens of passes of a few fits each.
class PassFits {
public:
    PassFits() = default;
    ~PassFits() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            abandonRunning();
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    PassFits(const PassFits&) = delete;
    PassFits& operator=(const PassFits&) = delete;

    // Readies the fits of a pass over curve; the pass before has finished.
    void begin(const Array& curve, bool isolatedOnly, float tolerance) {
        const size_t n = size_t(curve.validCount());
        int candidates = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            start_ = curve;
            tolerance_ = tolerance;
            state_.assign(n, State::none);
            candidate_.assign(n, 0);
            fits_.assign(n, HandleFit{});
            if (n > abandonRoom_) {
                abandon_.reset(new std::atomic<bool>[n]());
                abandonRoom_ = n;
            }
            for (size_t k = 0; k < n; ++k) abandon_[k].store(false, std::memory_order_relaxed);
            for (int i = 1; i < int(n) - 1; ++i) {
                const Point &point = curve.Points[i], &p = curve.Points[i - 1], &q = curve.Points[i + 1];
                const bool pSelected = p.has(PointFlag::selected), qSelected = q.has(PointFlag::selected);
                const bool neighboursFit = (!pSelected && !qSelected) || (pSelected && qSelected && !isolatedOnly);
                const float low = std::min(p.XY.y, q.XY.y) - tolerance;
                const float high = std::max(p.XY.y, q.XY.y) + tolerance;
                if (point.has(PointFlag::selected) && neighboursFit && point.XY.y >= low && point.XY.y <= high) {
                    state_[size_t(i)] = State::pending;
                    candidate_[size_t(i)] = 1;
                    ++candidates;
                }
            }
            scan_ = 0, needed_ = 0;
            active_ = true;
        }
        while (int(workers_.size()) < std::min(helpers_, candidates - 1)) workers_.emplace_back([this] { work(); });
        workReady_.notify_all();
    }

    // Fixed before the workers start, so the scan reads it without the lock the workers' states need.
    bool isCandidate(int i) const { return candidate_[size_t(i)] != 0; }

    // The fit of candidate i, made here when no worker has made it.
    HandleFit take(int i) {
        std::unique_lock<std::mutex> lock(mutex_);
        scan_ = i;
        wakeWorker();  // idle workers guess from here on
        for (;;) {
            const State state = state_[size_t(i)];
            if (state == State::done) return fits_[size_t(i)];
            if (state == State::running) {
                awaited_ = i;
                fitDone_.wait(lock);
                awaited_ = -1;
                continue;
            }
            state_[size_t(i)] = State::running;
            lock.unlock();
            const HandleFit fit = fitAt(i, nullptr, *scanRoom_);
            lock.lock();
            fits_[size_t(i)] = fit;
            state_[size_t(i)] = State::done;
            lookAhead();
            wakeWorker();
            return fit;
        }
    }

    // The scan passes over i: its fit is not made, or given up where it runs.
    void skip(int i) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (i < int(state_.size())) giveUp(i);
    }

    // Ends the pass: the fits still running are given up, and none runs any more on return.
    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        active_ = false;
        abandonRunning();
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    enum class State : uint8_t { none, pending, running, done, skipped };

    HandleFit fitAt(int i, const std::atomic<bool>* abandon, FitRoom& room) const {
        Samples& samples = room.samples;
        samples.clear();
        const Point &p = start_.Points[i - 1], &point = start_.Points[i], &q = start_.Points[i + 1];
        sampleSegment(samples, p, point);
        sampleSegment(samples, point, q);
        HandleFit fit;
        fit.error = room.search.fit(p, q, samples, fit.handles, abandon);
        return fit;
    }

    void abandonRunning() {
        for (size_t k = 0; k < state_.size(); ++k)
            if (state_[k] == State::running) abandon_[k].store(true, std::memory_order_relaxed);
    }

    // The next fit to make: the first one the scan will certainly need, else a guess. A candidate that fits well
    // takes its right neighbour out of the scan, and most do; so the guesses follow the scan as it would go were
    // every fit not made yet within the tolerance. Past the end: nothing to guess now; where a fit turns out not
    // within the tolerance, the guesses follow the scan's new way.
    int nextPending() const {
        int i = std::max(scan_, needed_);
        while (i < int(state_.size()) - 1) {
            if (!candidate_[size_t(i)]) {
                ++i;
                continue;
            }
            if (state_[size_t(i)] == State::pending) return i;
            i += state_[size_t(i)] == State::done && fits_[size_t(i)].error > tolerance_ ? 1 : 2;
        }
        return int(state_.size());
    }

    // Wakes one idle worker when there is a fit to make; the one woken wakes the next while more are left. Waking
    // them all at every turn of the scan cost more in the system than their few guesses brought.
    void wakeWorker() {
        if (idleWorkers_ > 0 && active_ && nextPending() < int(state_.size())) workReady_.notify_one();
    }

    void work() {
        RoomOnShelf room;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (stopping_) return;
            const int i = active_ ? nextPending() : int(state_.size());
            if (i >= int(state_.size())) {
                ++idleWorkers_;
                workReady_.wait(lock);
                --idleWorkers_;
                continue;
            }
            state_[size_t(i)] = State::running;
            ++running_;
            wakeWorker();
            lock.unlock();
            const HandleFit fit = fitAt(i, &abandon_[size_t(i)], *room);
            lock.lock();
            if (abandon_[size_t(i)].load(std::memory_order_relaxed)) {
                state_[size_t(i)] = State::skipped;  // possibly cut short, and never used
            } else {
                fits_[size_t(i)] = fit;
                state_[size_t(i)] = State::done;
                lookAhead();
            }
            if (--running_ == 0) idle_.notify_all();
            if (awaited_ == i) fitDone_.notify_one();
        }
    }

    void giveUp(int k) {
        if (state_[size_t(k)] == State::pending) state_[size_t(k)] = State::skipped;
        else if (state_[size_t(k)] == State::running) abandon_[size_t(k)].store(true, std::memory_order_relaxed);
    }

    // Follows the scan from where it stands over the fits made so far, as it will go: the fits it passes over are
    // given up, and the first one it needs that is not made yet is the one to make first.
    void lookAhead() {
        int i = scan_;
        while (i < int(state_.size()) - 1) {
            if (!candidate_[size_t(i)]) {
                ++i;
                continue;
            }
            if (state_[size_t(i)] != State::done) break;
            if (fits_[size_t(i)].error <= tolerance_) {
                giveUp(i + 1);
                i += 2;
            } else {
                ++i;
            }
        }
        needed_ = i;
    }

    // Workers beyond the processors the process may run on only take turns with the scan and each other, every
    // turn on cold caches.
    const int helpers_ = std::min(usableProcessors(), 8) - 1;
    Array start_;
    float tolerance_ = 0.0f;
    std::mutex mutex_;
    std::condition_variable workReady_;  // for idle workers: a fit to make, or the end
    std::condition_variable fitDone_;    // for the scan: the fit it waits for is made
    std::condition_variable idle_;       // no worker runs a fit
    std::vector<State> state_;
    std::unique_ptr<std::atomic<bool>[]> abandon_;  // set only under the lock, for a running fit
    size_t abandonRoom_ = 0;
    std::vector<char> candidate_;
    std::vector<HandleFit> fits_;
    int scan_ = 0;    // the candidate the scan waits for or decides
    int needed_ = 0;  // the first fit the scan will certainly need that is not made yet
    int running_ = 0;  // workers making a fit
    int idleWorkers_ = 0;  // workers waiting for a fit to make
    int awaited_ = -1;     // the candidate whose fit the scan waits for, made by a worker
    bool active_ = false;  // a pass is under way
    bool stopping_ = false;
    RoomOnShelf scanRoom_;
    std::vector<std::thread> workers_;
};

int reducePassWith(PassFits& fits, Array& curve, bool isolatedOnly, float tolerance) {
    int removed = 0;
    for (;;) {
        if (curve.validCount() < 3) return removed;
        clearMarkedFlags(curve);
        fits.begin(curve, isolatedOnly, tolerance);
        for (int i = 1; i < curve.validCount() - 1;) {
            if (!fits.isCandidate(i)) {
                ++i;
                continue;
            }
            const HandleFit fit = fits.take(i);
            if (fit.error <= tolerance) {
                curve.Points[i].setFlag(PointFlag::marked, true);
                curve.Points[i - 1].OV = {fit.handles[0], fit.handles[1]};
                curve.Points[i + 1].IV = {fit.handles[2], fit.handles[3]};
                fits.skip(i + 1);
                i += 2;
            } else {
                ++i;
            }
        }
        fits.finish();
        const int pass = removeMarkedPoints(curve);
        sortPoints(curve, 1);
        if (pass == 0) return removed;
        removed += pass;
    }
}

}  // namespace

void sampleSegment(Samples& samples, const Point& a, const Point& b) {
    if (samples.empty()) samples.push_back(a.XY);
    const BezierSegment segment = segmentBetween(a, b);
    for (int j = 1; j <= 509; ++j) samples.push_back(bezierAt(segment, float(j) / 512.0f));
    samples.push_back(b.XY);
}

int mergeNearbyPoints(Array& curve, float limit) {
    int removed = 0;
    for (;;) {
        clearMarkedFlags(curve);
        const int n = curve.validCount();
        if (n < 2) return removed;
        bool merged = false;
        int reference = 0;
        vecT<float> referencePosition = curve.Points[0].XY;
        for (int k = 1; k < n; ++k) {
            Point& ref = curve.Points[reference];
            Point& point = curve.Points[k];
            if (!(pointDistance(point.XY, referencePosition) < limit && ref.has(PointFlag::selected) &&
                  point.has(PointFlag::selected))) {
                reference = k;
                referencePosition = point.XY;
                continue;
            }
            merged = true;
            const vecT<float> mean = (ref.XY + point.XY) * 0.5f;
            ref.XY.y = mean.y;
            if (reference != 0) ref.XY.x = mean.x;
            if (k == n - 1) {
                // The last point stays the curve's end: it takes the merged place instead of the reference.
                ref.setFlag(PointFlag::marked, true);
                point.XY = {mean.x, ref.XY.y};
                point.IV = ref.IV;
            } else {
                point.setFlag(PointFlag::marked, true);
                ref.OV = point.OV;
            }
        }
        if (!merged) return removed;
        removed += removeMarkedPoints(curve);
        sortPoints(curve, 1);
    }
}

int reducePass(Array& curve, bool isolatedOnly, float tolerance) {
    PassFits fits;
    return reducePassWith(fits, curve, isolatedOnly, tolerance);
}

int reducePoints(Array& curve) {
    mergeNearbyPoints(curve, 0.01f);
    PassFits fits;
    for (const float tolerance : {0.1f, 0.2f, 0.3f, 0.4f}) reducePassWith(fits, curve, true, tolerance);
    for (int k = 1; k <= 49; ++k)
        if (const int removed = reducePassWith(fits, curve, false, float(k) * 0.01f); removed > 0) return removed;
    return 0;
}

}  // namespace UnoSpline
