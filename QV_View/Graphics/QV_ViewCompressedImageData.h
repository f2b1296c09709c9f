#pragma once
// A sparse copy of a drawing context's pixels: only the pixels that are not fully transparent, as runs along
// rows. A worker renders an image, compresses it here, and the GUI thread paints the runs back; the owner keeps
// its own lock around clear + compress and around paint.
#include <cstdint>
#include <vector>

class QV_Context;

class QV_ViewPixelRun {
public:
    // count words from `pixels` (premultiplied R, G, B, A bytes each); a count of 0 is logged and keeps nothing.
    QV_ViewPixelRun(int32_t x, int32_t y, const uint32_t* pixels, uint16_t count);
    QV_ViewPixelRun(const QV_ViewPixelRun&) = delete;
    QV_ViewPixelRun& operator=(const QV_ViewPixelRun&) = delete;
    virtual ~QV_ViewPixelRun();

    int32_t getX() const { return x_; }
    int32_t getY() const { return y_; }
    uint16_t getCount() const { return count_; }
    const uint32_t* getPixels() const { return pixels_; }

private:
    int32_t x_;
    int32_t y_;
    uint32_t* pixels_ = nullptr;
    uint16_t count_ = 0;
};

class QV_ViewCompressedImageData {
public:
    QV_ViewCompressedImageData() = default;
    QV_ViewCompressedImageData(const QV_ViewCompressedImageData&) = delete;
    QV_ViewCompressedImageData& operator=(const QV_ViewCompressedImageData&) = delete;
    virtual ~QV_ViewCompressedImageData();

    // Deletes every run and clears both flags.
    void clear();
    // Appends the runs of the source's pixels (existing runs stay, so callers clear first) and marks the data
    // compressed, even when the source is empty.
    void compress(const QV_Context* source);
    // Copies every run into the target at the offset, replacing pixels without blending; positions outside the
    // target are skipped.
    void paint(QV_Context* target, int dx, int dy);

    bool isCompressed() const { return compressed_; }
    bool isPainted() const { return painted_; }
    const std::vector<QV_ViewPixelRun*>& getRuns() const { return runs_; }

private:
    std::vector<QV_ViewPixelRun*> runs_;
    bool compressed_ = false;
    bool painted_ = false;
};
