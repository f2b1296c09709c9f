// Files the product's resources are made of: locale archives (the members of the input packed by the product's
// locale writer, then chosen as the editor's locale) and PNG pictures.
#include <boost/filesystem.hpp>

#include <memory>
#include <string>

#include "Platform/CoreGraphics/PngDecoder.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "tests/QV_View/Locale/LocaleFixtures.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {

void localeArchive(const uint8_t* data, size_t size) {
    quietLog();
    // The folders stay for the process; the locale is made anew per input, as an editor opening makes it.
    static LocaleFixtures::LocaleFolders folders;
    static LocaleFixtures::LocaleViewMan host;
    const boost::filesystem::path archive = folders.localeFolder(host) / "en.krl-locale";
    boost::filesystem::create_directories(archive.parent_path());
    boost::filesystem::remove(archive);
    // The writer reads the members' bytes only when it closes.
    const std::vector<Member> members = archiveMembers(data, size);
    {
        std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Locale);
        if (!writer->create(archive)) broken("the locale writer cannot create its archive");
        for (const Member& member : members) {
            if (member.folder) writer->addDirectory(member.name);
            else writer->addFile(member.name, member.content.data(), member.content.size(), true);
        }
        if (!writer->close()) return;
    }
    QV_Locale locale;
    locale.create(&host);
    locale.set("en");
    for (const char* key : {"OK", "Cancel", "Save {filename}?", ""}) locale.translate(key);
    if (std::unique_ptr<QV_FileArchive::Reader> reader = locale.getReader()) {
        for (const QV_FileArchive::Entry& entry : reader->getEntries()) reader->loadFile(entry.name);
    }
    locale.destroy();
    host.execs.clear();
}

void png(const uint8_t* data, size_t size) {
    quietLog();
    const std::string path = scratchFolder() + "/Picture.png";
    writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::shared_ptr<Platform::CoreGraphics::Image> image = Platform::CoreGraphics::decodePngFile(path, &error);
    if (!image) {
        if (error.empty()) broken("a refused picture gave no reason");
        return;
    }
    const auto limit = Platform::CoreGraphics::kMaxPngDimension;
    if (image->width < 1 || image->height < 1 || image->width > limit || image->height > limit)
        broken("a decoded picture has a size outside the cap");
    if (image->pixels.size() != size_t(image->width) * size_t(image->height) * 4)
        broken("a decoded picture's pixels do not fill its size");
}

}  // namespace FuzzTargets
