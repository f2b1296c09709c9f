#pragma once
// A plug-in version as three numbers and as the "major.minor.patch" text shown to hosts and users.

#include <cstdint>
#include <string>

struct QV_Version {
    // From major * 65536 + minor * 256 + patch; bits above 23 are ignored.
    void set(int32_t packed);

    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    std::string text = "0.0.0";
};
