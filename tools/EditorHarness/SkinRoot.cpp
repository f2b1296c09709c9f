/*
 * Lays a skin out in a fresh temporary folder and points VOXARUM_ROOT at it, so that the product's
 * directory lookup leads there. One factory does the work step by step on a single object, and its
 * destructor takes back both the variable and the folder, also when a later copy step gives up
 * halfway. The folder lookups have to follow the change of the variable, and the copies follow the
 * lookups. The variable belongs to the whole process, so two of these objects must go in the
 * reverse order of their making: were the older to go first, the younger would put back the path
 * of a deleted folder.
 */
#include "EditorHarness/SkinRoot.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <vector>

#include "Platform/Darwin/FileCopy.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/TestFonts.h"

namespace fs = boost::filesystem;

namespace EditorHarness {

namespace {

// The locale builder needs an editor to ask for the product's names; this one has no window and no engine.
class SkinLocaleBuilder : public QV_ViewMan {
public:
    explicit SkinLocaleBuilder(const QV_ProcessDescription& product) : QV_ViewMan(nullptr, 0, nullptr) {
        setProcessDescription(&product);
    }
    // Called here rather than left to the base destructor, while this class's overrides are still
    // in place.
    ~SkinLocaleBuilder() override { beforeDelete(); }
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return QV_Alerts::kNoAnswer; }
};

// Empty when the lookup leaves the folder unset, which make() treats as a failure.
std::optional<fs::path> productFolderOfKind(int kind, const QV_ProcessDescription& product) {
    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, kind, 1, &product, 0);
    return folder;
}

}  // namespace

std::unique_ptr<SkinRoot> SkinRoot::make(const std::string& skinFolder, const QV_ProcessDescription& product,
                                         std::string& error, const std::string& localeFolder) {
    const fs::path skin(skinFolder);
    if (!fs::is_directory(skin / "Scripts")) {
        error = "no skin at " + skinFolder;
        return nullptr;
    }
    std::unique_ptr<SkinRoot> root(new SkinRoot);
    // Not const, because mkdtemp writes the chosen name over the X's in place.
    std::string pattern = (fs::temp_directory_path() / "pindra3-editor-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "could not make a temporary folder";
        return nullptr;
    }
    root->path_ = pattern;
    // Copied before setenv, which may invalidate the pointer getenv gave. An empty optional means
    // the variable was unset, which differs from set to an empty string.
    if (const char* previous = std::getenv("VOXARUM_ROOT")) root->previousRoot_ = previous;
    setenv("VOXARUM_ROOT", root->path_.c_str(), 1);

    const std::optional<fs::path> productFolder = productFolderOfKind(0, product);
    const std::optional<fs::path> themesFolder = productFolderOfKind(23, product);
    const std::optional<fs::path> localeTarget = productFolderOfKind(24, product);
    if (!productFolder || !themesFolder || !localeTarget) {
        error = "the product's folders could not be made under " + root->path_;
        return nullptr;
    }
    root->productFolder_ = productFolder->string();
    if (!QV_FilesystemSupport::copyInto(skin / "Scripts", *productFolder / "Scripts", error)) return nullptr;
    // A skin may draw everything with shapes and bring no image of its own; its font folder holds the licence.
    for (const char* part : {"Images", "Fonts"})
        if (fs::is_directory(skin / part) && !QV_FilesystemSupport::copyInto(skin / part, *productFolder / part, error)) return nullptr;
    if (fs::is_directory(skin / "Themes") && !QV_FilesystemSupport::copyInto(skin / "Themes", *themesFolder, error)) return nullptr;

    boost::system::error_code failure;
    // A skin without a Fonts folder has left none here for the font to go into.
    fs::create_directories(*productFolder / "Fonts", failure);
    // The font itself comes from its Debian package (fonts-dejavu-core), unchanged.
    const fs::path font = *productFolder / "Fonts" / fs::path(kDejaVuSansPath).filename();
    std::string copyFailure;
    // A non-zero result is the failure case.
    if (Platform::Darwin::copyFile(kDejaVuSansPath, font.string(), Platform::Darwin::CopyTarget::Replace,
                                   &copyFailure)) {
        error = std::string("could not copy ") + kDejaVuSansPath + " (fonts-dejavu-core): " + copyFailure;
        return nullptr;
    }
    root->fontPath_ = font.string();

    fs::path localeSource = skin / "Locale" / "en";
    // The skin's own "en" wins over localeFolder. With neither, no locale is built and make()
    // still succeeds.
    if (!fs::is_directory(localeSource) && !localeFolder.empty()) localeSource = fs::path(localeFolder) / "en";
    if (fs::is_directory(localeSource)) {
        // Declared before the locale that is given its address, so it is destroyed after it.
        SkinLocaleBuilder builder(product);
        QV_Locale locale;
        locale.create(&builder);
        std::vector<std::string> errors;
        QV_Locale_Private::Reference reference;
        if (!locale.impl()->createLocaleFiles(localeSource, *localeTarget, errors, reference)) {
            error = "the skin's locale did not build" + (errors.empty() ? std::string() : ": " + errors.front());
            return nullptr;
        }
    }
    return root;
}

SkinRoot::~SkinRoot() {
    if (previousRoot_) setenv("VOXARUM_ROOT", previousRoot_->c_str(), 1);
    else unsetenv("VOXARUM_ROOT");
    boost::system::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

}  // namespace EditorHarness
