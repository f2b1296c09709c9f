#pragma once
// Records the file-system steps of the replacing writers while it lives, and checks the order a writer must keep
// to survive a power loss: its data synced before the rename onto the target, the target's folder synced after.
#include <boost/filesystem/path.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

class FileStepsRecorder {
public:
    FileStepsRecorder() {
        QV_ReplacingFile::setObserverForTesting([this](const QV_ReplacingFile::Step& step) {
            std::lock_guard<std::mutex> lock(mutex_);
            steps_.push_back(step);
        });
    }
    ~FileStepsRecorder() { QV_ReplacingFile::setObserverForTesting(nullptr); }
    FileStepsRecorder(const FileStepsRecorder&) = delete;
    FileStepsRecorder& operator=(const FileStepsRecorder&) = delete;

    // Empty when the target was written durably, else what is missing.
    std::string checkDurable(const std::string& target) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto same = [](const std::string& a, const std::string& b) {
            return boost::filesystem::path(a).lexically_normal() == boost::filesystem::path(b).lexically_normal();
        };
        for (size_t at = 0; at < steps_.size(); ++at) {
            const QV_ReplacingFile::Step& rename = steps_[at];
            if ((rename.kind != Step::Rename && rename.kind != Step::RenameToFreeName) || !same(rename.target, target))
                continue;
            bool synced = false;
            for (size_t before = 0; before < at; ++before)
                synced |= steps_[before].kind == Step::SyncFile && steps_[before].path == rename.path;
            if (!synced) return "the data was not synced before the rename onto " + target;
            const std::string folder = boost::filesystem::path(target).parent_path().string();
            for (size_t after = at + 1; after < steps_.size(); ++after)
                if (steps_[after].kind == Step::SyncFolder && same(steps_[after].path, folder)) return {};
            return "the folder was not synced after the rename onto " + target;
        }
        return "no rename onto " + target;
    }

private:
    using Step = QV_ReplacingFile::Step;
    mutable std::mutex mutex_;
    std::vector<Step> steps_;
};
