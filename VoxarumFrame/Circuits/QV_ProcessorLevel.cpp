/*
 * Grades the processor by climbing an ordered ladder of CPUID features, where the first missing
 * one fixes the level, and separately prints a report of the machine from named system values.
 * current() gathers the registers once and passes them to fromIdentification, which depends on
 * nothing but its argument and so gives the same answer for the same record.
 */
#include "VoxarumFrame/Circuits/QV_ProcessorLevel.h"

#include "Platform/Darwin/SystemControl.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Base/QV_MacUtils.h"

namespace QV_ProcessorLevel {
namespace {

constexpr bool has(uint32_t word, int bit) { return (word >> bit) & 1u; }

}  // namespace

int fromIdentification(const Identification& id) {
    if (id.maxLeaf < 1) return 0;
    const uint32_t c = id.leaf1Ecx, d = id.leaf1Edx;
    if (!(has(d, 0) && has(d, 15) && has(d, 23) && has(d, 24) && has(d, 25))) return 0;  // FPU CMOV MMX FXSR SSE
    if (!has(d, 26)) return 1;                  // SSE2
    if (!has(c, 0)) return 2;                   // SSE3
    if (!has(c, 9)) return 3;                   // SSSE3
    if (!has(c, 19)) return 4;                  // SSE4.1
    if (!(has(c, 20) && has(c, 23))) return 5;  // SSE4.2, POPCNT
    // The processor's AVX bit is not enough: unless the system saves both XMM (bit 1) and YMM (bit
    // 2) state, the upper register halves are lost at a thread switch. With xcr0 = 3, 3 & 6 is 2,
    // so the level stays 6.
    if (!(has(c, 27) && has(c, 28) && (id.xcr0 & 6) == 6)) return 6;  // OSXSAVE, AVX, XMM and YMM state saved
    // Leaf 7 counts only when the processor reports it, as a query past the highest leaf can
    // return another leaf's data.
    if (id.maxLeaf < 7 || !has(id.leaf7Ebx, 5)) return 7;  // AVX2
    if (!(has(id.leaf7Ebx, 16) && (id.leaf13Eax & 0x60) == 0x60)) return 8;  // AVX512F, opmask and ZMM state
    if (!(has(id.leaf7Ebx, 17) && has(id.leaf7Ebx, 30) && has(id.leaf7Ebx, 31))) return 9;  // DQ, BW, VL
    return 10;
}

int current() {
    // The initialiser of a local static runs once even when several threads arrive together; the
    // others wait for its result.
    static const int level = [] {
        namespace D = Platform::Darwin;
        Identification id;
        id.maxLeaf = D::cpuId(0, 0).eax;
        D::CpuIdRegisters leaf1 = D::cpuId(1, 0);
        id.leaf1Ecx = leaf1.ecx;
        id.leaf1Edx = leaf1.edx;
        id.leaf7Ebx = D::cpuId(7, 0).ebx;
        id.leaf13Eax = D::cpuId(13, 0).eax;
        id.xcr0 = D::extendedControlRegister0();
        return fromIdentification(id);
    }();
    return level;
}

bool hasFeatureBit32() {
    std::optional<uint64_t> bits = Platform::Darwin::systemValue("machdep.cpu.feature_bits");
    return bits && ((*bits >> 32) & 1u);
}

}  // namespace QV_ProcessorLevel

void QV_logSystemReport() {
    namespace D = Platform::Darwin;
    // A value that can't be read prints as empty text or 0, so one missing name does not stop the
    // report.
    auto text = [](const char* name) { return D::systemText(name).value_or(""); };
    auto number = [](const char* name) { return D::systemValue(name).value_or(0); };
    auto gigahertz = [&](const char* name) { return double(number(name)) / 1e9; };

    QV_FormattedLog::print("Path: '{}'", QV_MacUtils::imagePath());
    QV_FormattedLog::print("MacOS: {}", QV_FilesystemSupport::osVersionString());
    QV_FormattedLog::print(
        "CPU Vendor: '{}'\nCPU Type: '{}'\nCPU Architecture: '{}'\nBinary: '{} {}'\nMachine Model: '{}'\n",
        text("machdep.cpu.vendor"), text("machdep.cpu.brand_string"), text("hw.machine"), "x86", "64 bit",
        text("hw.model"));
    QV_FormattedLog::print(
        "Logical/Physical Cores: {}/{} P-/E-Cores: {}/{} Frequency: {}GHz (Range: {} to {}Ghz) RAM: {}GB CLS: "
        "{}bytes\n",
        number("hw.logicalcpu"), number("hw.physicalcpu"), number("hw.perflevel0.physicalcpu"),
        number("hw.perflevel1.physicalcpu"), gigahertz("hw.cpufrequency"), gigahertz("hw.cpufrequency_min"),
        gigahertz("hw.cpufrequency_max"), number("hw.memsize") >> 30, number("hw.cachelinesize"));
}
