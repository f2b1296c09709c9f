#pragma once
// What the archive jobs share: naming the worker, asking the user on the editor's thread
// and filling a file name into a translated text.
#include <string>
#include <vector>

class QV_EditorServices;

namespace QV_FileArchive {

class ThreadContext;
class PackThreadContext;

void nameJobThread(const char* name);
// Asks on the editor's thread and waits; the button chosen, or empty without an editor.
std::string askOnGuiThread(ThreadContext& context, const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons);
// The question about a destination that exists: the locale table's text under the key, with the file name filled
// in. "Replace" sets the mode to 3, any other answer to 1.
void askReplaceOrSkip(PackThreadContext& context, const std::string& title, const std::string& key,
                      const std::string& fileName);
// The locale table's text for the key with "{filename}" filled in; the key's own text when the table's text
// cannot be formatted.
std::string localizedWithFileName(QV_EditorServices* host, const std::string& key, const std::string& fileName);

}  // namespace QV_FileArchive
