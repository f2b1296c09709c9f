#pragma once
// The layout rules a sound set is verified against, one entry at a time, and the cross-checks between presets,
// NKS presets and NKS previews of one product kind.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_VerifyResult.h"

namespace QV_FileArchive {

// Product name -> preset names (the path below the product folder without extension).
using ProductPresets = std::map<std::string, std::set<std::string>>;

// True when it added a problem; otherwise product is the entry's product folder.
bool checkProductFolder(const std::vector<std::string>& subProducts, const std::string& entryName,
                        VerifyResult& result, const std::string& topFolder, std::string& product, bool factory);
void checkNksPreviews(VerifyResult& result, const ProductPresets& presets, const ProductPresets& nksPresets,
                      const ProductPresets& nksPreviews, const std::vector<std::string>& subProducts);
// An archive "<product>_NKS_Previews.zip" that holds nothing but ".previews" content.
bool isNksPreviewArchive(const Reader& reader, const std::string& productName);

}  // namespace QV_FileArchive
