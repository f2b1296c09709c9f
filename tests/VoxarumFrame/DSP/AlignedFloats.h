#pragma once
// 16-byte aligned float storage with slack, so a test can also hand out deliberately misaligned addresses.
#include <cstdint>
#include <vector>

class AlignedFloats {
public:
    explicit AlignedFloats(size_t count, float fill = 0.0f) : storage_(count + 8, fill) {}
    float* data() {
        auto address = reinterpret_cast<uintptr_t>(storage_.data());
        return reinterpret_cast<float*>((address + 15) & ~uintptr_t(15));
    }
    float& operator[](size_t i) { return data()[i]; }
    // Everything, slack included: for checking that nothing was written.
    const std::vector<float>& storage() const { return storage_; }

private:
    std::vector<float> storage_;
};
