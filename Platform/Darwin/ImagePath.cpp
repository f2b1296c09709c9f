/*
 * Asks the dynamic loader which image holds an address and copies its file name.
 */
#include "Platform/Darwin/ImagePath.h"

#include <dlfcn.h>

namespace Platform::Darwin {

std::string imagePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

}  // namespace Platform::Darwin
