/*
 * Installs sound-set archives for the running product, one job at a time. A chosen path passes the
 * compatibility check and reaches install, which gives a worker thread a shared context and a
 * progress object. The worker reports through the progress under its mutex, while the editor's
 * timer polls the context so that the job's questions and its closing callback run on the editor's
 * thread. A non-null context_ is what marks a job as running, and both ways of starting one test
 * it first.
 */
#include "QV_Files/Archives/QV_ArchiveReceiver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_VerifyChecks.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_OpenPanel.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace {

// Written by the install's worker, read by the editor's thread.
class ArchiveInstallProgress : public QV_DisplayInfo::Progress {
public:
    // The lock is needed because the editor's thread may copy this string at the moment the worker
    // replaces it.
    void setMessage(const std::string& message) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        message_ = message;
    }
    void setFraction(float percent) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        percent_ = percent;
    }
    void setFinished() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    void setCurrent(int32_t item) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        current_ = item;
    }
    void setTotal(int32_t count) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        total_ = count;
    }
    // Returns a copy made under the lock, so the caller never holds a reference into text the
    // worker is changing.
    std::string getMessage() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return message_;
    }
    float getFraction() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return percent_;
    }
    bool isFinished() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }
    int32_t getCurrent() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }
    int32_t getTotal() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }

private:
    // Mutable so that the const getters can lock it. Each call locks on its own, so a reader may
    // see a new total beside the previous current item.
    mutable std::mutex mutex_;
    std::string message_;
    // A percentage from 0 to 100, not a ratio, as the preset scan in install computes it.
    float percent_ = 0.0f;
    bool finished_ = false;
    int32_t current_ = 0;
    int32_t total_ = 0;
};

std::vector<std::string> pathTexts(const std::vector<fs::path>& paths) {
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const fs::path& path : paths) texts.push_back(path.string());
    return texts;
}

}  // namespace

// The editor is kept by reference and used again in the destructor, so it must outlive this
// object. The database may be null; install tests it before each use.
QV_ArchiveReceiver::QV_ArchiveReceiver(QV_EditorServices& editor, QV_Presets::Database* database)
    : editor_(editor), database_(database) {
    editor_.timers().addTimerClient(this);
}

// Once the timer is removed, the loop below takes over the polling that timerTick did. It has to
// end here, while the members still exist, because the finish callback uses this object.
QV_ArchiveReceiver::~QV_ArchiveReceiver() {
    editor_.timers().removeTimerClient(this);
    // A worker may wait for an answer from this thread: the job is played to its end rather than abandoned.
    while (context_ && !QV_FileArchive::pollThreadContext(context_, &editor_))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The tests run from readable archive to product, sub-product and version, and the first that
// fails supplies the text.
std::optional<std::string> QV_ArchiveReceiver::incompatibility(const fs::path& path,
                                                               const QV_ProcessDescription& product) {
    std::unique_ptr<QV_FileArchive::Reader> reader = QV_FileArchive::createReader(path);
    bool loaded = false;
    try {
        // A null reader (unknown file type), a failed load and an exception all leave loaded false
        // and so share one message.
        loaded = reader && reader->load(path, QV_FileArchive::Reader::Archive, {});
    } catch (const std::exception&) {
    }
    if (!loaded) return fmt::format("'{}' is not a readable sound-set archive.", path.filename().string());
    // An archive without a main product is accepted only as an NKS preview archive for this
    // sub-product; the sub-product list and minimum version are then not looked at.
    if (!reader->hasUserData("main_product")) {
        if (QV_FileArchive::isNksPreviewArchive(*reader, product.sub)) return std::nullopt;
        return fmt::format("'{}' names no product.", path.filename().string());
    }
    const std::string mainProduct = reader->getUserDataAs<std::string>("main_product");
    if (mainProduct != product.main)
        return fmt::format("'{}' is a sound set for {}, not for {}.", path.filename().string(), mainProduct,
                           product.main);
    // A missing list counts as empty, so such an archive is refused by the search below.
    const std::vector<std::string> subProducts =
        reader->hasUserData("sub_product") ? reader->getUserDataAs<std::vector<std::string>>("sub_product")
                                           : std::vector<std::string>{};
    if (std::find(subProducts.begin(), subProducts.end(), std::string(product.sub)) == subProducts.end())
        return fmt::format("'{}' holds no sounds for {}.", path.filename().string(), product.sub);
    // The version is packed as major, minor and patch, with eight bits each for the last two:
    // 0x010203 reads as 1.2.3. A missing minimum counts as 0.
    const uint32_t minimum =
        reader->hasUserData("min_product_version") ? reader->getUserDataAs<uint32_t>("min_product_version") : 0;
    if (minimum > product.Version)
        return fmt::format("'{}' needs {} version {}.{}.{} or later.", path.filename().string(), product.name,
                           minimum >> 16, (minimum >> 8) & 0xff, minimum & 0xff);
    return std::nullopt;
}

bool QV_ArchiveReceiver::selectAndInstall() {
    // Tested before the panel opens, so the user does not pick an archive in vain. This refusal is
    // only logged, without an alert.
    if (isOperationRunning()) {
        QV_FormattedLog::print("Install Soundset...: an archive job is running already");
        return false;
    }
    const std::optional<std::string> chosen =
        runOpenPanel("Select a Soundset", OpenPanelFilter{"Soundset", std::vector<std::string>{".krl-soundset", ".zip"}},
                     std::nullopt);
    if (!chosen) return false;
    const QV_ProcessDescription* product = editor_.getProcessDescription();
    if (!product) {
        reportError("There is no product to install the sound set into.");
        return false;
    }
    if (const std::optional<std::string> why = incompatibility(*chosen, *product)) {
        reportError(*why);
        return false;
    }
    return install({fs::path(*chosen)}, QV_FileArchive::Verbose::Normal);
}

// Does not check compatibility itself. Without a product the context keeps its default
// manufacturer and product names.
bool QV_ArchiveReceiver::install(std::vector<fs::path> paths, QV_FileArchive::Verbose verbose) {
    if (isOperationRunning()) return false;
    auto context = std::make_shared<QV_FileArchive::InstallThreadContext>();
    if (const QV_ProcessDescription* product = editor_.getProcessDescription()) {
        context->manufacturer = product->manufacturer;
        context->mainProduct = product->main;
        context->subProduct = product->sub;
    }
    context->mode = 3;
    QV_Presets::Database* database = database_;
    // Opened before the worker starts and closed by endExternalChange in the finish callback, so
    // the whole job lies between the two.
    if (database) database->beginExternalChange();
    // Runs on the editor's thread once the worker was joined.
    context->finish = [this, database, raw = context.get()] {
        if (database) {
            database->endExternalChange();
            database->refreshFolderCache();
        }
        // The context owns this callback, so it captures a raw pointer; a shared one would form a
        // cycle and keep the context alive. However many errors were counted, one alert shows the
        // first.
        if (raw->errorCount > 0) reportError(raw->firstError);
    };
    // Each job gets a new object, shared with the worker. This drops the receiver's hold on the
    // previous one, so a pointer from getProgress must not be kept across installs.
    progress_ = std::make_shared<ArchiveInstallProgress>();
    // Runs on the worker after the last archive: the presets it wrote are scanned into the database there.
    auto onInstalled = [database](QV_FileArchive::InstallThreadContext* done, QV_DisplayInfo::Progress* progress) {
        // A job that wrote no presets skips the scan.
        if (!database || (done->replacedPresets.empty() && done->newPresets.empty())) return;
        progress->setMessage("scanning");
        database->rescanPresets(pathTexts(done->replacedPresets), pathTexts(done->newPresets),
                                [progress](int lastIndex, int index) {
                                    // Indexes start at 0. For five presets lastIndex is 4, so
                                    // index 2 reports item 3 of 5 and 50 percent.
                                    progress->setTotal(lastIndex + 1);
                                    progress->setCurrent(index + 1);
                                    // With a single preset lastIndex is 0; the test avoids
                                    // dividing by it and leaves the fraction as it was.
                                    if (lastIndex > 0) progress->setFraction(100.0f * float(index) / float(lastIndex));
                                });
    };
    // The finish callback is set before this call, and the thread is stored before context_ is, so
    // polling starts on a complete context.
    context->thread = QV_FileArchive::install(std::move(paths), verbose, progress_, context, onInstalled);
    context_ = context;
    return true;
}

bool QV_ArchiveReceiver::timerTick() {
    // The poll's result is dropped here; only the destructor needs it, to know when to stop
    // waiting.
    QV_FileArchive::pollThreadContext(context_, &editor_);
    return true;
}

QV_DragDrop::Info QV_ArchiveReceiver::dragUpdated(QV_DragDrop::Session*) { return {}; }

bool QV_ArchiveReceiver::performDrop(QV_DragDrop::Session*) { return false; }

void QV_ArchiveReceiver::reportError(const std::string& message) {
    // The message is passed as an argument, so braces in a file name are not read as placeholders.
    QV_FormattedLog::print("Install Soundset...: {}", message);
    showAlert(&editor_, {"Install Soundset", 0}, {message, 0}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
}
