// Sound-set archives: the members of the input packed by the product's zip writer, then read back and verified
// as the verify job does before it packs a sound set.
#include <boost/filesystem.hpp>

#include <memory>

#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

class QuietProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string&) override {}
    void setFraction(float) override {}
    void setFinished() override {}
    void setCurrent(int32_t) override {}
    void setTotal(int32_t) override {}
    std::string getMessage() const override { return {}; }
    float getFraction() const override { return 0.0f; }
    bool isFinished() const override { return false; }
    int32_t getCurrent() const override { return 0; }
    int32_t getTotal() const override { return 0; }
};

}  // namespace

void soundSetArchive(const uint8_t* data, size_t size) {
    quietLog();
    const std::vector<Member> members = archiveMembers(data, size);
    const boost::filesystem::path archive = scratchFolder() + "/Set.zip";
    boost::filesystem::remove(archive);
    {
        std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
        if (!writer->create(archive)) broken("the zip writer cannot create its archive");
        for (const Member& member : members) {
            if (member.folder) writer->addDirectory(member.name);
            else writer->addFile(member.name, member.content.data(), member.content.size(), true);
        }
        if (!writer->close()) return;  // libzip refused a name: nothing to read
    }

    QV_FileArchive::ZIP::Reader reader;
    if (!reader.load(archive, QV_FileArchive::Reader::Archive, {})) return;
    for (const QV_FileArchive::Entry& entry : reader.getEntries()) reader.loadFile(entry.name);

    auto context = std::make_shared<QV_FileArchive::VerifyThreadContext>();
    context->subProduct = "A";
    context->verifyOnly = 0;  // no log window opens: the result is only held
    const QV_FileArchive::ProgressPtr progress = std::make_shared<QuietProgress>();
    QV_FileArchive::__verifyArchive({archive}, QV_FileArchive::Verbose::Silent, progress, context);
    if (context->results.size() != 1) broken("the verify job gave no result for its one archive");
}

}  // namespace FuzzTargets
