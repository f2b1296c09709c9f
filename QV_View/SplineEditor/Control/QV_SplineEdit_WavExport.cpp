// The spline editor's wavetable export: the module's active curves, as the engine holds them, morphed into a
// 101-frame wavetable and written into the product's wavetable folder under "Export".
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace fs = boost::filesystem;

namespace {

constexpr unsigned kExportWavetableKind = 15;
// The user's own folders: an export is written by the user, wherever the product is installed.
constexpr int kExportDomain = 0;
// The standard folder's path, without creating anything.
constexpr int kPathOnly = 2;
constexpr int32_t kExportTag = 0x53464472;

void exportFailed(QV_UnorderedSplineEditor& editor, const std::string& message) {
    showAlert(editor.getHost(), {"Wavetable Export failed"}, {message},
              QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
}

// A name field of the descriptor, which need not end in a terminator.
template <size_t N>
std::string descriptorText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The curve of a parameter as the engine holds it now; false when the value is not a whole, sane curve.
bool readEngineCurve(QV_View_Interface& engine, const QV_ParameterInfo& parameter, UnoSpline::Array& into) {
    // Curve sets publish their curves under a binary style of their own: only the low byte says binary.
    if (!parameter.isBinary() || parameter.maxValue < float(sizeof(UnoSpline::Array)))
        return false;
    const void* value = engine.getParameterValue(parameter.ParamID);
    if (value == nullptr) return false;
    UnoSpline::Array curve;
    std::memcpy(&curve, value, sizeof curve);
    if (curve.magic != UnoSpline::kMagic || curve.count < 0 || curve.count > UnoSpline::kMaxPoints) return false;
    into = curve;
    return true;
}

// Creates the folder when missing; false (nothing logged) when it cannot be made.
bool makeFolder(const fs::path& folder, bool& created) {
    boost::system::error_code error;
    created = fs::create_directories(folder, error);
    return !error && fs::is_directory(folder, error);
}

}  // namespace

std::tm QV_UnorderedSplineEditor::currentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool QV_UnorderedSplineEditor::openExportFolder(const std::string& folder) {
    return QV_FilesystemSupport::openInFileViewer(fs::path(folder));
}

bool QV_UnorderedSplineEditor::hasWritePermission(const std::string& path) {
    boost::system::error_code error;
    const bool exists = fs::exists(fs::path(path), error);
    if (error) {
        std::fprintf(stderr, "Filesystem error: %s\n", error.message().c_str());
        return false;
    }
    if (!exists) {
        std::fprintf(stderr, "Path does not exist: \"%s\"\n", path.c_str());
        return false;
    }
    // What this process may do, not whether some write bit is set for someone.
    return ::access(path.c_str(), W_OK) == 0;
}

void QV_UnorderedSplineEditor::exportWavetable() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    const std::string curveModule = descriptorText(moduleDescriptor.curveSetName);
    std::vector<SplineExport::PlacedCurve> placed;
    UnoSpline::Array previous;
    for (int index : activeCurveOrder()) {
        char name[32];
        QV_ParameterInfo* parameter =
            engine && curveParameterName(index, name) ? engine->findParameter(curveModule.c_str(), name) : nullptr;
        // A curve that cannot be read keeps the one before it in its place.
        if (parameter) readEngineCurve(*engine, *parameter, previous);
        const float position = positions[index].position;
        placed.push_back({index, std::isfinite(position) ? std::clamp(position, 0.0f, 100.0f) : 0.0f, previous});
    }
    // 808 KB: far too much for the stack of a host's thread.
    std::vector<float> table(SplineExport::kTableSamples, 0.0f);
    SplineExport::renderWavetable(placed, table.data());

    const QV_ProcessDescription* product = controlHost().getProcessDescription();
    std::optional<fs::path> wavetables;
    if (product) {
        QV_ProductIdentity names;
        QV_assignProductIdentity(names, *product);
        // Without the maker's and the product's names the folder would land in the shared data folder itself.
        if (!names.manufacturer.empty() && !names.main.empty())
            wavetables = QV_FilesystemSupport::findDirectory(kExportWavetableKind, kExportDomain, names.manufacturer,
                                                             names.main, names.sub, kPathOnly);
    }
    if (!wavetables) {
        exportFailed(*this, "Can't create path to Wavetable Directory.");
        return;
    }
    const fs::path exportFolder = *wavetables / "Export";
    boost::system::error_code error;
    if (fs::exists(exportFolder, error)) {
        QV_STD::printMessage("boost::filesystem::exists(ExportDir)");
        if (!hasWritePermission(exportFolder.string())) {
            QV_STD::printMessage("!hasWritePermission( ExportDir )");
            exportFailed(*this, "Missing File Permission to " + exportFolder.string());
            return;
        }
    } else if (fs::exists(*wavetables, error) && !hasWritePermission(wavetables->string())) {
        // A missing wavetable folder is created below: only an existing one can refuse.
        exportFailed(*this, "Missing File Permission to " + wavetables->string());
        return;
    }
    bool created = false;
    if (!makeFolder(*wavetables, created)) {
        exportFailed(*this, "Missing File Permission to create " + wavetables->string());
        return;
    }
    if (created) QV_STD::printMessage("Created Wavetables Directory");
    if (!makeFolder(exportFolder, created)) {
        exportFailed(*this, "Missing File Permission to create " + exportFolder.string());
        return;
    }
    if (created) QV_STD::printMessage("Created Export Directory");

    const fs::path file = SplineExport::freePathFor(exportFolder, localClock ? localClock() : currentLocalTime());
    QV_STD::printMessage("Wavetable Export path: '%s'", file.c_str());
    QV_WaveFileReference reference;
    std::memcpy(reference.tag, &kExportTag, sizeof reference.tag);
    reference.samplesPerFrame = SplineExport::kFrameSize;
    reference.frameCount = SplineExport::kFrameCount;
    reference.totalSamples = uint32_t(SplineExport::kTableSamples);
    reference.checksum = QV_WavLoader::checksumOf(table.data(), reference.totalSamples);
    if (!QV_WavLoader::writeWaveFile(file.c_str(), reference, "Exported Wavetable", table.data())) {
        exportFailed(*this, "Missing File Permission to create " + file.string());
        return;
    }
    const std::string answer =
        showAlertWithButtons(getHost(), {"Wavetable Exported"}, {file.string()},
                             {"OK", "Show Export Folder..."}, QV_Alerts::kStyleInformational);
    if (answer == "Show Export Folder..." && showFolder) showFolder(exportFolder.string());
}
