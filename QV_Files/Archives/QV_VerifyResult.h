#pragma once
// The outcome of verifying one sound set: a path passes when it has no problems.
#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace QV_FileArchive {

struct VerifyResult {
    boost::filesystem::path path;
    std::vector<std::string> problems;
    std::vector<std::string> manifest;  // what was found and accepted, and notes
};

}  // namespace QV_FileArchive
