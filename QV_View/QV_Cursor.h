#pragma once
// A named mouse pointer: an image of the editor's graphics list with its hotspot, or a system pointer. The view
// manager keeps its cursors in a map by name; a cursor is moved in, never copied.
#include <memory>
#include <string>
#include <utility>

#include "QV_View/vecT.h"

class QV_CG_Graphic;

class QV_Cursor {
public:
    struct Impl {
        QV_CG_Graphic* graphic = nullptr;  // not owned; null for a system pointer
        std::string name;
        vecT<float> hotspot;
        vecT<float> size;
        bool hasSize = false;
    };

    QV_Cursor() = default;
    QV_Cursor(std::string name, QV_CG_Graphic* graphic, vecT<float> hotspot, vecT<float> size, bool hasSize)
        : impl_(std::make_unique<Impl>(Impl{graphic, std::move(name), hotspot, size, hasSize})) {}
    QV_Cursor(QV_Cursor&&) noexcept = default;
    QV_Cursor& operator=(QV_Cursor&&) noexcept = default;

    // Empty after the cursor was moved from.
    const std::string& getName() const {
        static const std::string none;
        return impl_ ? impl_->name : none;
    }
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};
