#pragma once
// A scratch folder that only this user can enter, for files another program hands over (promised clipboard
// files). Shared folders such as /tmp are open to every local user: a fixed name there can be taken first or
// swapped for a link, so the folder gets an unguessable name and is checked every time it is handed out.
#include <optional>
#include <string>

namespace Platform::Foundation {

// The process's folder for the prefix, made on first use as "<prefix>-XXXXXX" under $XDG_RUNTIME_DIR, else
// $TMPDIR, else /tmp, with access for the owner only. Before it is handed out it must still be a real directory
// (not a link) owned by this user that nobody else can enter; otherwise a new one is made. None when no folder
// can be made.
std::optional<std::string> privateTempFolder(const std::string& prefix);

// Removes everything inside the folder and keeps the folder. Links inside are removed, never followed. False when
// something could not be removed.
bool emptyPrivateTempFolder(const std::string& folder);

}  // namespace Platform::Foundation
