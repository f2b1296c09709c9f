/*
 * Answers sysctl-style names with values gathered from /proc, /sys, sysconf, uname and the CPUID
 * instruction. systemText and systemValue compare the name against a fixed list and pass the work
 * to small readers, which return nullopt when a source is missing or unusable; an unknown or null
 * name ends the same way. Nothing is cached, so each query reads its source afresh.
 */
#include "Platform/Darwin/SystemControl.h"

#include <cpuid.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <utility>

namespace Platform::Darwin {
namespace {

// The value after "key<blanks>:" of the first /proc/cpuinfo line that starts with the key.
std::optional<std::string> cpuInfoField(const char* key) {
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    size_t keyLength = std::strlen(key);
    while (std::getline(file, line)) {
        if (line.compare(0, keyLength, key) != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // A field with nothing after its colon gives an empty string rather than nullopt; numberIn
        // treats both as no number.
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::nullopt;
}

std::optional<std::string> firstLineOf(const char* path) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    return line;
}

std::optional<uint64_t> numberIn(const std::optional<std::string>& text, double scale) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    // strtod skips leading blanks and stops at the unit, so "  16384 kB" with scale 1024 gives
    // 16777216.
    double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || value < 0) return std::nullopt;
    return uint64_t(value * scale);
}

std::optional<uint64_t> positive(long value) {
    // sysconf returns -1 for what it cannot tell, and a count or line size of 0 is no answer
    // either.
    if (value <= 0) return std::nullopt;
    return uint64_t(value);
}

// Distinct (package, core) pairs of /proc/cpuinfo.
std::optional<uint64_t> physicalCores() {
    std::ifstream file("/proc/cpuinfo");
    std::string line, package;
    std::set<std::pair<std::string, std::string>> cores;
    while (std::getline(file, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Skips the colon and the one blank after it; a line that ends at the colon gives an empty
        // value.
        std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (line.compare(0, 11, "physical id") == 0) package = value;
        // Relies on "physical id" standing before "core id" in each processor's block. Two
        // hardware threads of one core give the same pair, which the set counts once.
        if (line.compare(0, 7, "core id") == 0) cores.insert({package, value});
    }
    if (cores.empty()) return std::nullopt;
    return cores.size();
}

std::optional<uint64_t> memorySize() {
    std::ifstream file("/proc/meminfo");
    std::string line;
    while (std::getline(file, line))
        if (line.compare(0, 9, "MemTotal:") == 0) return numberIn(line.substr(9), 1024.0);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> systemText(const char* name) {
    std::string key = name ? name : "";
    if (key == "machdep.cpu.vendor") return cpuInfoField("vendor_id");
    if (key == "machdep.cpu.brand_string") return cpuInfoField("model name");
    if (key == "hw.machine") {
        utsname system{};
        if (uname(&system) != 0) return std::nullopt;
        return std::string(system.machine);
    }
    if (key == "hw.model") return firstLineOf("/sys/devices/virtual/dmi/id/product_name");
    return std::nullopt;
}

std::optional<uint64_t> systemValue(const char* name) {
    std::string key = name ? name : "";
    if (key == "hw.logicalcpu") return positive(sysconf(_SC_NPROCESSORS_ONLN));
    if (key == "hw.physicalcpu") return physicalCores();
    // The field is in MHz, so 2400.000 becomes 2400000000; the two cpufreq files below count in
    // kHz and are scaled by 1e3.
    if (key == "hw.cpufrequency") return numberIn(cpuInfoField("cpu MHz"), 1e6);
    if (key == "hw.cpufrequency_min")
        return numberIn(firstLineOf("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_min_freq"), 1e3);
    if (key == "hw.cpufrequency_max")
        return numberIn(firstLineOf("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), 1e3);
    if (key == "hw.memsize") return memorySize();
    if (key == "hw.cachelinesize") return positive(sysconf(_SC_LEVEL1_DCACHE_LINESIZE));
    if (key == "machdep.cpu.feature_bits") {
        // Leaf 0 reports the highest basic leaf in eax, so this asks whether leaf 1 exists.
        if (cpuId(0, 0).eax < 1) return std::nullopt;
        CpuIdRegisters leaf1 = cpuId(1, 0);
        // ECX fills the upper half and EDX the lower, so ECX bit 27 lands at bit 59.
        return uint64_t(leaf1.ecx) << 32 | leaf1.edx;
    }
    return std::nullopt;  // the performance levels of hybrid Macs have no counterpart here
}

CpuIdRegisters cpuId(uint32_t leaf, uint32_t subLeaf) {
    // Basic and extended leaves have separate maxima, and the top bit of leaf picks the range to
    // ask about. A leaf beyond its maximum returns r as it was constructed, without running the
    // instruction.
    CpuIdRegisters r;
    // The compilers' headers disagree on the signedness of the highest leaf.
    if (static_cast<uint32_t>(__get_cpuid_max(leaf & 0x80000000u, nullptr)) < leaf) return r;
    __cpuid_count(leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

uint64_t extendedControlRegister0() {
    // Only readable when the operating system enabled it (OSXSAVE).
    if ((cpuId(1, 0).ecx & (1u << 27)) == 0) return 0;
    uint32_t low = 0, high = 0;
    // Without the check above, xgetbv would raise an invalid-opcode fault. ECX selects register 0,
    // and the result comes back split over EDX (high) and EAX (low).
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return uint64_t(high) << 32 | low;
}

}  // namespace Platform::Darwin
