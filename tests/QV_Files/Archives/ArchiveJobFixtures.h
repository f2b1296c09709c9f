#pragma once
// The editor's side of the archive-job tests: a view manager that answers questions from a script, a progress
// object that keeps every message, a pump that plays the editor's timer until the job's context is dropped, and
// zip archives built from a list of members.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_ThreadContext.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"

namespace ArchiveJobFixtures {

// Answers each alert with the next scripted button title (an unknown title presses no listed button).
class ScriptedViewMan : public HeadlessViewMan {
public:
    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    const std::string& getLocaleString(const std::string& key) override {
        auto found = translations.find(key);
        return found == translations.end() ? key : found->second;
    }
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        const std::string answer = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        for (size_t i = 0; i < request.buttons.size(); ++i)
            if (request.buttons[i] == answer) return int(i);
        return -1;
    }

    std::map<std::string, std::string> translations;
    std::vector<std::string> answers;
    std::vector<AlertRequest> alerts;
};

class JobProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string& message) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages.push_back(message);
    }
    void setFraction(float percent) override {
        std::lock_guard<std::mutex> lock(mutex_);
        fractions.push_back(percent);
    }
    void setFinished() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++finishedCount;
    }
    void setCurrent(int32_t item) override {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = item;
    }
    void setTotal(int32_t count) override {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ = count;
    }
    std::string getMessage() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages.empty() ? std::string() : messages.back();
    }
    float getFraction() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return fractions.empty() ? 0.0f : fractions.back();
    }
    bool isFinished() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return finishedCount > 0;
    }
    int32_t getCurrent() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return current_;
    }
    int32_t getTotal() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }
    bool posted(const std::string& message) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    // Read them once the job is over.
    std::vector<std::string> messages;
    std::vector<float> fractions;
    int finishedCount = 0;

private:
    mutable std::mutex mutex_;
    int32_t current_ = 0;
    int32_t total_ = 0;
};

// Plays the editor's timer until the context is dropped; false when that takes unreasonably long.
inline bool pumpUntilDone(std::shared_ptr<QV_FileArchive::ThreadContext> context, QV_ViewMan* host) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!QV_FileArchive::pollThreadContext(context, host)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Members by name; a name ending in "/" is a folder member.
inline void writeZip(const boost::filesystem::path& path, const std::map<std::string, std::string>& members) {
    std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
    ASSERT_TRUE(writer->create(path));
    for (const auto& [name, content] : members) {
        if (name.back() == '/')
            ASSERT_TRUE(writer->addDirectory(name));
        else
            ASSERT_TRUE(writer->addFile(name, content.data(), content.size(), false));
    }
    ASSERT_TRUE(writer->close());
}

}  // namespace ArchiveJobFixtures
