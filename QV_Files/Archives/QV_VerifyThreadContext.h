#pragma once
// A verify-then-pack run: the product it verifies for, one result per verified path, and the log files that
// finalize writes beside each path.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_ThreadContext.h"
#include "QV_Files/Archives/QV_VerifyResult.h"

namespace QV_FileArchive {

class VerifyThreadContext : public PackThreadContext {
public:
    // Writes "<path>.krl-soundset-log.txt" for every result and opens the ones with problems (every one when
    // verifyOnly is 1).
    void finalize() override;

    std::string manufacturer;
    std::string mainProduct;
    // The name the wrong-name problems expect.
    std::string subProduct;
    std::vector<VerifyResult> results;
    // 1: only verify; 0: pack as well when everything passed.
    int32_t verifyOnly = 1;
    QV_EditorServices* host = nullptr;
};

// The log file's text of one result.
std::string formatVerifyReport(const VerifyResult& result);
std::string verifyLogPath(const VerifyResult& result);

}  // namespace QV_FileArchive
