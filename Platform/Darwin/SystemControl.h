#pragma once
// System values by the names the Mac's system-control interface uses ("hw.logicalcpu", "machdep.cpu.vendor"),
// answered from what Linux offers (/proc/cpuinfo, /proc/meminfo, sysconf, uname, the processor's
// identification). A name without a Linux counterpart has no value.

#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Darwin {

// Text values: "machdep.cpu.vendor", "machdep.cpu.brand_string", "hw.machine", "hw.model".
std::optional<std::string> systemText(const char* name);
// Number values: "hw.logicalcpu", "hw.physicalcpu", "hw.perflevel0.physicalcpu", "hw.perflevel1.physicalcpu",
// "hw.cpufrequency", "hw.cpufrequency_min", "hw.cpufrequency_max" (Hz), "hw.memsize" (bytes),
// "hw.cachelinesize" (bytes), "machdep.cpu.feature_bits" (leaf 1's EDX in bits 0-31 and ECX in bits 32-63).
std::optional<uint64_t> systemValue(const char* name);

// The processor identification registers (EAX, EBX, ECX, EDX) of a leaf and sub-leaf; zeros on processors
// without it.
struct CpuIdRegisters {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};
CpuIdRegisters cpuId(uint32_t leaf, uint32_t subLeaf);
// The extended control register 0 (which vector state the operating system saves); 0 when unavailable.
uint64_t extendedControlRegister0();

}  // namespace Platform::Darwin
