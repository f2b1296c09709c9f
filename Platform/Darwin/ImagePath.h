#pragma once
// Where the loaded executable file or shared library that holds a given code address lies on disk.
#include <string>

namespace Platform::Darwin {

// Empty when the address belongs to no loaded image.
std::string imagePathOf(const void* address);

}  // namespace Platform::Darwin
