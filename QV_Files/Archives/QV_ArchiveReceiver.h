#pragma once
// The editor's side of installing sound-set archives: it asks the user for an archive, holds it against the
// running product, starts the install job and plays the job's editor side on the editor's timer until it is over.
// The editor keeps it as its archive receiver; dragged archives are not taken here. Main thread only.
#include <boost/filesystem/path.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_TimerClient.h"

namespace QV_DisplayInfo {
class Progress;
}
namespace QV_Presets {
class Database;
}

class QV_ArchiveReceiver : public QV_DragDrop::Receiver, public QV_TimerClient {
public:
    // The database, when there is one, hears of the presets the install writes.
    QV_ArchiveReceiver(QV_EditorServices& editor, QV_Presets::Database* database);
    ~QV_ArchiveReceiver() override;
    QV_ArchiveReceiver(const QV_ArchiveReceiver&) = delete;
    QV_ArchiveReceiver& operator=(const QV_ArchiveReceiver&) = delete;

    // Asks for a sound-set archive with the open panel and installs it. False, with nothing started, when the
    // panel was cancelled, a job runs already or the archive does not fit the product (an alert says why).
    bool selectAndInstall();
    // Starts the install job over archives that passed the check; false when one runs already.
    bool install(std::vector<boost::filesystem::path> paths, QV_FileArchive::Verbose verbose);

    // Why the archive cannot be installed into the product; none when it can.
    static std::optional<std::string> incompatibility(const boost::filesystem::path& path,
                                                      const QV_ProcessDescription& product);

    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;
    bool isOperationRunning() const override { return context_ != nullptr; }
    bool timerTick() override;

    // The last install's progress; null before the first.
    const QV_DisplayInfo::Progress* getProgress() const { return progress_.get(); }

private:
    void reportError(const std::string& message);

    QV_EditorServices& editor_;
    QV_Presets::Database* database_;
    std::shared_ptr<QV_FileArchive::ThreadContext> context_;
    std::shared_ptr<QV_DisplayInfo::Progress> progress_;
};
