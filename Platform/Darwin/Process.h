#pragma once
// Identity of the running process.

namespace Platform::Darwin {

int processID();

}  // namespace Platform::Darwin
