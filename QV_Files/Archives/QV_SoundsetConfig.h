#pragma once
// The "config.json" of sound-set and locale archives. Loading stores its values in the reader's user data by key:
// texts as std::string, "sub_product" as std::vector<std::string>, "min_product_version" as a packed uint32_t
// (major << 16 | minor << 8 | patch), "revision" as int32_t.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "QV_Files/Archives/QV_VerifyResult.h"

namespace QV_FileArchive {

class Reader;

// False when the file is missing, malformed or of an unknown "type"; problems are logged, never thrown.
bool loadConfig(Reader& reader);
// The stricter check of the verify job: findings go into the result, nothing is logged.
void checkConfig(Reader& reader, VerifyResult& result);
// The value when the object has the key with a string value.
std::optional<std::string> getConfigString(const nlohmann::json& object, const std::string& key);

}  // namespace QV_FileArchive
