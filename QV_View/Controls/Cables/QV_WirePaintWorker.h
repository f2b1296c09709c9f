#pragma once
// The background painter of shaded cables. Per-pixel light is too slow for the editor's redraws, so each input
// keeps its shaded cable as runs of pixels, and one worker thread of the process renders queued jobs into them.
// Jobs carry copies of everything they paint (path, colour, rectangle, style), so the worker reads nothing that
// the GUI thread edits; a destroyed input takes its queued jobs with it.
#include <cstddef>

#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_View_WireIn;
class QV_ViewCompressedImageData;
class QV_ViewControl;

namespace QV_WirePaintWorker {

struct PaintWireJob {
    const QV_ViewControl* maker = nullptr;  // makes the offscreen context (through its editor)
    QV_View_WireIn* input = nullptr;
    int count = 0;
    float rgba[4] = {};
    vecT<float> points[256] = {};
    QV_Rect rect;
    float width = 3.0f;
    float scale = 1.0f;  // the editor's GUI scale: the image is rendered in device pixels
    QV_WireStyle::Style style;
};

// Queues the job, replacing a queued one of the same input, and starts the worker when there is none.
void addPaintWireJob(const PaintWireJob& job);
// The first job; with an empty queue an error line and an empty job.
PaintWireJob popPaintWireJob();
size_t getSizeOfPaintWireJobQueue();
// Renders the job and hands the result to its input; on the worker thread (or a test's).
void processPaintWireJob(const PaintWireJob& job);
// Stops the worker after the job it is rendering; queued jobs stay.
void killWirePaintWorker();
bool isWorkerRunning();
// Removes queued jobs of the input, or of every input registered with the boss.
void dropJobsOf(const QV_View_WireIn* input);
void dropJobsOfTable(const QV_View_WireIn& boss);
// Tests: no thread is started; they drain the queue themselves.
void setManualForTests(bool manual);
// Renders every queued job on the calling thread.
void drainForTests();

}  // namespace QV_WirePaintWorker
