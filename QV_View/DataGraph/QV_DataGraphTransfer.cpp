// The data graph's two transfers: a dropped WAV file's path sent to the engine on "Sample Path", and "Copy Peaks",
// the spectral peaks relative to a fundamental as text on the clipboard.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr float kMinFundamental = 50.0f;
// An absolute distance from the nearest whole ratio, the same for the 2nd harmonic as for the
// 20th.
constexpr float kHarmonicTolerance = 0.05f;

}  // namespace

// Offers the drop only when the drag carries a WAV path and the view has the port to receive it.
// Otherwise the default Info goes back.
QV_DragDrop::Info QV_View_DataGraph::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    if (session && getParamInfo(kPortSamplePath) && session->getClipboard()->getPath(QV_Clipboard::kWav_Audio)) {
        session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, true);
        info.mMessage = "Load Sample";
    }
    redraw();
    return info;
}

void QV_View_DataGraph::dragExited(QV_DragDrop::Session* session) {
    (void)session;
    redraw();
}

// Sends the path of each WAV item to the same parameter, one after the other, and returns true if
// at least one was sent. It refuses while the preset database is blocked.
bool QV_View_DataGraph::performDrop(QV_DragDrop::Session* session) {
    const QV_ParameterInfo* target = getParamInfo(kPortSamplePath);
    if (!session || !target || controlHost().isPresetDatabaseBlocked()) return false;
    QV_Clipboard::Filter filter;
    filter.types = {QV_Clipboard::kWav_Audio};
    const std::vector<QV_Clipboard::Item*> items = session->getClipboard()->findItems(filter);
    if (items.empty()) {
        QV_STD::printMessage("No Wav files in clipboard...");
        return false;
    }
    // The engine reads the whole text parameter, so the buffer is at least that long.
    std::vector<char> text(std::max(kMaxSamplePath, size_t(std::max(target->maxValue, 0.0f))) + 1, 0);
    bool sent = false;
    for (QV_Clipboard::Item* item : items) {
        const auto path = item->getPath(QV_Clipboard::kWav_Audio);
        if (!path) {
            QV_STD::printMessage("Paste has no value");
            // An item without a path is passed over, and the remaining ones are still sent.
            continue;
        }
        const std::string name = path->string();
        QV_STD::printMessage("Drop: %s", name.c_str());
        // A cut path names another file: say so rather than let it pass unnoticed.
        if (name.size() > kMaxSamplePath)
            QV_STD::printMessage("Drop: path cut to %d of %d characters", int(kMaxSamplePath), int(name.size()));
        // The buffer is shared by all items; without the clearing, the end of a longer earlier
        // path would follow a shorter one.
        std::fill(text.begin(), text.end(), 0);
        std::memcpy(text.data(), name.data(), std::min(name.size(), kMaxSamplePath));
        // The setter takes a float pointer for every kind of parameter, so the cast only passes
        // the address and the bytes remain text.
        ParameterValueSet(kPortSamplePath, reinterpret_cast<float*>(text.data()));
        sent = true;
    }
    redraw();
    return sent;
}

// Gathers frequency and value pairs per graph. Reference points set by the user take precedence
// over detection and are copied for all graphs; otherwise the paths are searched, limited to the
// hovered graph if there is one.
QV_View_DataGraph::PeakList QV_View_DataGraph::collectPeaks() const {
    PeakList list;
    for (vecT<float>& strongest : list.strongest) strongest = {-1.0f, 2000.0f};
    bool anyReference = false;
    for (const auto& points : referencePoints) anyReference = anyReference || !points.empty();
    if (anyReference) {
        list.fromReferencePoints = true;
        for (int g = 0; g < kMaxGraphs; ++g) list.peaks[g] = referencePoints[g];
        return list;
    }
    const float bottom = bounds_.y + bounds_.h;
    for (int g = 0; g < kMaxGraphs; ++g) {
        if (hoverGraph >= 0 && g != hoverGraph) continue;
        const std::vector<vecT<float>>& path = pathVectors[g];
        if (path.size() < 3) continue;
        std::vector<vecT<float>>& peaks = list.peaks[g];
        // Between two points below the bottom edge only the highest-valued peak stays.
        bool groupOpen = false;
        // The first and last points are left out because a peak needs a neighbour on both sides.
        for (size_t j = 1; j + 1 < path.size(); ++j) {
            const vecT<float>& p = path[j];
            // View y grows downwards, so a peak has a smaller y than both neighbours. The
            // comparison is strict, so a flat top does not count.
            const bool peak = p.y < path[j - 1].y && p.y < path[j + 1].y && p.y < bottom;
            if (!peak) {
                if (p.y > bottom) groupOpen = false;
                continue;
            }
            const vecT<float> entry{frequencyAt(p.x), valueAt(g, p.y)};
            // With the bottom at 200 and y values 210, 120, 150, 100, 210, the peak at 120 is
            // stored first. The curve has not dipped below 200 before the one at 100, which
            // therefore replaces it if its value is higher.
            if (!groupOpen) peaks.push_back(entry);
            else if (entry.y > peaks.back().y) peaks.back() = entry;
            groupOpen = true;
            if (entry.y > list.strongest[g].y) list.strongest[g] = entry;
        }
    }
    return list;
}

// Picks the frequency that the export treats as 1.0. The first reference point wins, then the
// frequency under the pointer, then the peak with the most harmonics above it.
float QV_View_DataGraph::findFundamental(const PeakList& list) const {
    float fundamental = 0.0f;
    if (list.fromReferencePoints) {
        for (int g = 0; g < kMaxGraphs && fundamental == 0.0f; ++g)
            if (!list.peaks[g].empty()) fundamental = list.peaks[g].front().x;
    } else if (hoverGraph >= 0 && hoverPosition.x >= 0.0f) {
        fundamental = frequencyAt(hoverPosition.x);
    } else {
        int bestCount = 0;
        for (const auto& peaks : list.peaks) {
            if (peaks.size() < 3) continue;
            for (size_t c = 0; c + 1 < peaks.size(); ++c) {
                const float candidate = peaks[c].x;
                if (!(candidate >= kMinFundamental)) continue;
                int count = 0;
                for (size_t k = c + 1; k < peaks.size(); ++k) {
                    const float r = peaks[k].x / candidate;
                    // Peaks at 100, 200 and 301 Hz give candidate 100 the ratios 2 and 3.01, so it
                    // counts two. Candidate 200 gets 1.505 and counts none.
                    if (std::fabs(r - std::floor(r + 0.5f)) < kHarmonicTolerance) ++count;
                }
                // The strict comparison keeps the earlier candidate on a tie.
                if (count > bestCount) {
                    bestCount = count;
                    fundamental = candidate;
                }
            }
        }
    }
    if (!(fundamental > 0.0f) && !list.fromReferencePoints)
        for (const vecT<float>& strongest : list.strongest)
            if (strongest.x > 0.0f) {
                fundamental = strongest.x;
                break;
            }
    // The result is a divisor in formatPeaks, so it must not be 0. The fallback of 1 makes the
    // ratios equal to the frequencies in Hz.
    return fundamental > 0.0f ? fundamental : 1.0f;
}

// Writes a heading, then for each graph its name and one line per peak with ratio and value. A 660
// Hz peak over a fundamental of 220 starts with 3.
std::string QV_View_DataGraph::formatPeaks(const PeakList& list, float fundamental) const {
    size_t total = 0;
    for (const auto& peaks : list.peaks) total += peaks.size();
    // The empty result tells exportSpectralPeaks to leave the clipboard as it is.
    if (total == 0) return {};
    std::string text = fmt::format("Spectral Peaks Fundamental 1.0 = {}Hz\n", fundamental);
    for (int g = 0; g < kMaxGraphs; ++g) {
        // Reference points arrive here for all graphs, so the limit to the hovered graph has to be
        // applied again.
        if (hoverGraph >= 0 && g != hoverGraph) continue;
        const std::vector<vecT<float>>& peaks = list.peaks[g];
        if (peaks.empty()) continue;
        // The length is bounded by the array, so a name that fills it without a NUL is still read
        // correctly.
        const std::string name(graphName[g], strnlen(graphName[g], sizeof graphName[g]));
        text += fmt::format("Graph {} ({} peaks)\n", name, peaks.size());
        for (const vecT<float>& peak : peaks) text += fmt::format("{},{}\n", peak.x / fundamental, peak.y);
    }
    return text;
}

// Requires a logarithmic x axis, as the peaks are listed by frequency. The same list goes to both
// steps, so the fundamental and the lines belong together.
void QV_View_DataGraph::exportSpectralPeaks() {
    if (!getParamInfo(kPortValue) || !logX) return;
    const PeakList list = collectPeaks();
    const std::string text = formatPeaks(list, findFundamental(list));
    if (!text.empty()) controlHost().copyText(text);
}
