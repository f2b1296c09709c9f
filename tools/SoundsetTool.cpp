// Builds and installs the product's sound sets with the product's own archive jobs, the way the editor does when
// a folder is packed or an archive is dropped on it.
//   pindra3_soundset pack FOLDER OUT_FOLDER   verifies the sound-set folder and packs it into
//                                             OUT_FOLDER/<folder name>.krl-soundset (an older one is replaced)
//   pindra3_soundset install ARCHIVE          installs the archive into the product's folders for the current user
//                                             (the folders follow VOXARUM_ROOT when it is set)
// Every problem goes to standard error; the exit code is 0 only when the whole job succeeded.
#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "QV_Files/Archives/QV_VerifyThreadContext.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace fs = boost::filesystem;

namespace {

// The jobs' messages, one line each on standard output.
class PrintedProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string& message) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (message == last_) return;
        last_ = message;
        std::printf("%s\n", message.c_str());
    }
    void setFraction(float) override {}
    void setFinished() override { finished_ = true; }
    void setCurrent(int32_t) override {}
    void setTotal(int32_t) override {}
    std::string getMessage() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }
    float getFraction() const override { return 0.0f; }
    bool isFinished() const override { return finished_; }
    int32_t getCurrent() const override { return 0; }
    int32_t getTotal() const override { return 0; }

private:
    mutable std::mutex mutex_;
    std::string last_;
    bool finished_ = false;
};

// The product's maker and name, as its folders and sound sets name them (product and sub product are one).
struct ProductNames {
    std::string maker;
    std::string product;
};

ProductNames productNames() {
    const QV_PluginDefinition definition = Pindra3_Statics::definition();
    return {definition.makerName, definition.productName};
}

int pack(const fs::path& folder, const fs::path& outFolder) {
    auto progress = std::make_shared<PrintedProgress>();
    auto verify = std::make_shared<QV_FileArchive::VerifyThreadContext>();
    const ProductNames names = productNames();
    verify->manufacturer = names.maker;
    verify->mainProduct = names.product;
    verify->subProduct = names.product;
    QV_FileArchive::__verifyArchive({folder}, QV_FileArchive::Verbose::Silent, progress, verify);
    size_t problems = 0;
    for (const QV_FileArchive::VerifyResult& result : verify->results)
        for (const std::string& problem : result.problems) {
            std::fprintf(stderr, "pindra3_soundset: %s: %s\n", result.path.string().c_str(), problem.c_str());
            ++problems;
        }
    if (verify->results.empty() || problems > 0) return 1;

    // The pack job would move an older archive to the trash: a build replaces it instead.
    boost::system::error_code ignored;
    fs::remove(outFolder / (folder.filename().string() + ".krl-soundset"), ignored);
    auto context = std::make_shared<QV_FileArchive::PackThreadContext>();
    context->mode = 3;
    const bool packed = QV_FileArchive::packFolders(QV_FileArchive::Type::Soundset, {folder}, outFolder,
                                                    QV_FileArchive::Verbose::Silent, progress, context);
    return packed ? 0 : 1;
}

int install(const fs::path& archive) {
    auto progress = std::make_shared<PrintedProgress>();
    auto context = std::make_shared<QV_FileArchive::InstallThreadContext>();
    const ProductNames names = productNames();
    context->manufacturer = names.maker;
    context->mainProduct = names.product;
    context->subProduct = names.product;
    // Files changed since an earlier install are kept in a backup folder, as the editor does.
    context->mode = 3;
    std::unique_ptr<std::thread> job =
        QV_FileArchive::install({archive}, QV_FileArchive::Verbose::Silent, progress, context, {});
    job->join();
    if (context->errorCount > 0) {
        std::fprintf(stderr, "pindra3_soundset: %d files could not be installed: %s\n", context->errorCount,
                     context->firstError.c_str());
        return 1;
    }
    if (context->installedTitles.empty()) {
        std::fprintf(stderr, "pindra3_soundset: nothing was installed from %s\n", archive.string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "pack" && argc == 4) || (mode == "install" && argc == 3))) {
        std::fputs("usage: pindra3_soundset pack FOLDER OUT_FOLDER | install ARCHIVE\n", stderr);
        return 2;
    }
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    return mode == "pack" ? pack(fs::absolute(argv[2]), fs::absolute(argv[3])) : install(fs::absolute(argv[2]));
}
