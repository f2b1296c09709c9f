#pragma once
// Install receipts: one JSON file per sound-set title in the product's "Receipts" folder, recording when the sound
// set was last installed. Its two dates are the window in which installed files are trusted as unchanged.
#include <boost/filesystem/path.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace QV_FileArchive {

// The title passes through QV_STD::makeValidFileName (and loses NUL characters), so it names one file.
std::optional<boost::filesystem::path> getReceiptPath(const std::string& manufacturer, const std::string& product,
                                                      const std::string& title);
// Nothing when there is no receipt; a damaged one raises the JSON library's error.
std::optional<nlohmann::json> readReceipt(const std::string& manufacturer, const std::string& product,
                                          const std::string& title);
// (started, finished); (0, 0) without a usable receipt, (started, started) without a finishing date.
std::pair<uint64_t, uint64_t> getLastInstallDates(const std::optional<nlohmann::json>& receipt);
bool writeReceipt(const std::string& manufacturer, const std::string& mainProduct, const std::string& subProduct,
                  int64_t minProductVersion, const std::string& title, int64_t revision,
                  std::pair<uint64_t, uint64_t> dates);
// Writes beside the target and renames over it, so a crash never leaves a half-written receipt.
bool writeJSONFile(const std::string& manufacturer, const std::string& product, const std::string& title,
                   const nlohmann::json& value);
// A title as one file or folder name: characters a file name cannot hold become blanks.
std::string titleAsFileName(const std::string& title);

}  // namespace QV_FileArchive
