#pragma once
// The "note:" lines of the archive jobs, written only with Verbose::Normal.
#include <utility>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_FileArchive {

class ArchiveNotes {
public:
    explicit ArchiveNotes(Verbose verbose) : enabled_(verbose == Verbose::Normal) {}
    template <typename... Args>
    void operator()(fmt::format_string<Args...> format, Args&&... args) const {
        if (enabled_) QV_FormattedLog::print(format, std::forward<Args>(args)...);
    }

private:
    bool enabled_;
};

}  // namespace QV_FileArchive
