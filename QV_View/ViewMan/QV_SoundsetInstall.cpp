/*
 * Starts a sound-set install for an editor: it refuses while an archive job runs, lets a new
 * receiver ask the user for the archive, and hands that receiver to the editor only once the
 * install has started.
 */
#include "QV_View/ViewMan/QV_SoundsetInstall.h"

#include <memory>

#include "QV_Files/Archives/QV_ArchiveReceiver.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_SoundsetInstall {

bool selectAndInstall(QV_EditorServices* services) {
    auto* editor = dynamic_cast<QV_ViewMan*>(services);
    if (!editor) return false;
    if (editor->isArchiveOperationRunning()) {
        QV_STD::printMessage("Install Soundset...: an archive job is running already");
        return false;
    }
    // Stays null when there is no "Presets" list or it has no database; the receiver is then built
    // without one.
    QV_Presets::Database* database = nullptr;
    if (ModulePresetList* list = editor->interfacePresetList("Presets"))
        if (QV_Presets::PresetListDatabase* listDatabase = list->getDatabase(1)) database = listDatabase->asDatabase();
    auto receiver = std::make_unique<QV_ArchiveReceiver>(*editor, database);
    // On false the new receiver is destroyed here, and the editor keeps the one it had.
    if (!receiver->selectAndInstall()) return false;
    // The receiver lives on in the editor, which plays the job on its timer and keeps it until the next one.
    editor->setArchiveReceiver(std::move(receiver));
    return true;
}

}  // namespace QV_SoundsetInstall

bool QV_ViewMan::selectAndInstallSoundset() { return QV_SoundsetInstall::selectAndInstall(this); }
