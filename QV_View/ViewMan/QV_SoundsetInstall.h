#pragma once
// Installing a sound set from the editor's menus: the editor keeps the archive receiver that runs the job and plays
// it on its timer, so a menu entry only asks.
class QV_EditorServices;

namespace QV_SoundsetInstall {

// Asks the user for a sound-set archive and installs it through the editor's archive receiver. Does nothing
// without an editor or while an archive job runs; false when no install was started.
bool selectAndInstall(QV_EditorServices* editor);

}  // namespace QV_SoundsetInstall
