#include "QV_Files/Archives/QV_ArchiveJobSupport.h"

#include <fmt/args.h>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_ThreadContext.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"

namespace QV_FileArchive {

void nameJobThread(const char* name) { QV_STD::setThreadName(name); }

std::string askOnGuiThread(ThreadContext& context, const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons) {
    std::string answer;
    // answer is written on the editor's thread before the hand-over publishes Answered under the mutex.
    context.runOnGuiThread([&](QV_EditorServices* host) { answer = QV_showQuestion(host, title, text, buttons, 2); });
    return answer;
}

void askReplaceOrSkip(PackThreadContext& context, const std::string& title, const std::string& key,
                      const std::string& fileName) {
    std::string answer;
    context.runOnGuiThread([&](QV_EditorServices* host) {
        answer =
            QV_showQuestion(host, title, localizedWithFileName(host, key, fileName), {"Replace", "Skip"}, 2);
    });
    // Stays for the rest of the run: one answer covers every later destination.
    context.mode = answer == "Replace" ? 3 : 1;
}

std::string localizedWithFileName(QV_EditorServices* host, const std::string& key, const std::string& fileName) {
    const std::string text = host ? host->getLocaleString(key) : key;
    // A translation is data: a broken placeholder in it must not end the job.
    for (const std::string* pattern : {&text, &key}) {
        try {
            fmt::dynamic_format_arg_store<fmt::format_context> args;
            args.push_back(fmt::arg("filename", fileName));
            return fmt::vformat(*pattern, args);
        } catch (const fmt::format_error&) {
        }
    }
    return key;
}

}  // namespace QV_FileArchive
