#pragma once
// What the GUI script reader shares with the loaders: the process-wide look-up cache of the last control and the
// current container, reset at the start of every load. Main thread only, like every script operation.
class QV_ViewControl;

namespace QV_ScriptReader {

// The last control and the current container become the first top-level control.
void resetLookupCache(QV_ViewControl* firstTopLevel);

// Script file names come from user-editable scripts: only a plain name (no folder part, no "..") may be joined
// to the scripts folder.
bool isPlainFileName(const char* name);

}  // namespace QV_ScriptReader
