/*
 * Remembers on disk when a sound set was last installed, so a later install can recognise its
 * files by date. Reading and writing both go through getReceiptPath, so the same manufacturer,
 * product and title lead to the same file. readReceipt parses that file and getLastInstallDates
 * reduces it to the window makeInstallPlan takes; writeReceipt fills the JSON object and hands it
 * to writeJSONFile. A missing receipt is an ordinary result, while JSON errors are thrown to the
 * caller.
 */
#include "QV_Files/Archives/QV_InstallReceipt.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace fs = boost::filesystem;
namespace QV_FileArchive {

using nlohmann::json;

namespace {

constexpr unsigned kReceiptsFolderKind = 21;
// A receipt is written by whoever runs the install, so it lives in the user's own domain: the machine-wide product
// folder holds the installed resources, which an ordinary user may only read.
constexpr int kReceiptsDomain = 0;

}  // namespace

std::string titleAsFileName(const std::string& title) {
    std::string name = QV_STD::makeValidFileName(title);
    // A std::string can hold a NUL, but a path handed to the system as a C string would end there.
    std::replace(name.begin(), name.end(), '\0', ' ');
    return name;
}

std::optional<fs::path> getReceiptPath(const std::string& manufacturer, const std::string& product,
                                       const std::string& title) {
    std::optional<fs::path> folder =
        QV_FilesystemSupport::findDirectory(kReceiptsFolderKind, kReceiptsDomain, manufacturer, product, "", 0);
    if (!folder) return std::nullopt;
    // The extension is appended as text, so a title with a dot keeps all of it: "Vol. 2" gives
    // "Vol. 2.json".
    return *folder / (titleAsFileName(title) + ".json");
}

std::optional<json> readReceipt(const std::string& manufacturer, const std::string& product, const std::string& title) {
    std::optional<fs::path> path = getReceiptPath(manufacturer, product, title);
    boost::system::error_code error;
    // With the error code, a path that cannot be examined counts as no receipt instead of
    // throwing.
    if (!path || !fs::is_regular_file(*path, error)) return std::nullopt;
    QV_FileView::FileMap file(path->string());
    return json::parse(file.data(), file.data() + file.size());
}

namespace {

// Any JSON number, with true and false as 1 and 0; other kinds raise the library's type error.
uint64_t receiptDate(const json& value) {
    // The library's conversion to uint64_t accepts numbers but not booleans, hence the separate
    // branch.
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    return value.get<uint64_t>();
}

}  // namespace

// With (0, 0) as the window, only a file dated 0 falls inside it, so the plan decides the others
// by checksum.
std::pair<uint64_t, uint64_t> getLastInstallDates(const std::optional<json>& receipt) {
    if (!receipt || !receipt->is_object()) return {0, 0};
    auto started = receipt->find("LastInstallDateStarted");
    if (started == receipt->end()) return {0, 0};
    const uint64_t start = receiptDate(*started);
    auto finished = receipt->find("LastInstallDateFinished");
    return {start, finished == receipt->end() ? start : receiptDate(*finished)};
}

bool writeReceipt(const std::string& manufacturer, const std::string& mainProduct, const std::string& subProduct,
                  int64_t minProductVersion, const std::string& title, int64_t revision,
                  std::pair<uint64_t, uint64_t> dates) {
    json receipt = json::object();
    receipt["LastInstallDateStarted"] = dates.first;
    receipt["LastInstallDateFinished"] = dates.second;
    receipt["manufacturer"] = manufacturer;
    receipt["main_product"] = mainProduct;
    receipt["sub_product"] = subProduct;
    receipt["min_product_version"] = minProductVersion;
    receipt["title"] = title;
    receipt["revision"] = revision;
    return writeJSONFile(manufacturer, mainProduct, title, receipt);
}

bool writeJSONFile(const std::string& manufacturer, const std::string& product, const std::string& title,
                   const json& value) {
    std::optional<fs::path> path = getReceiptPath(manufacturer, product, title);
    if (!path) return false;
    // The text is complete before the replacing file is opened, so a dump that throws, as it does
    // for invalid UTF-8, leaves the old receipt alone.
    const std::string text = value.dump(4);
    QV_ReplacingFile file(*path);
    if (!file.isOpen()) return false;
    file.write(text.data(), text.size());
    return file.commit();
}

}  // namespace QV_FileArchive
