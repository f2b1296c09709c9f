#pragma once
// A named mouse pointer: an image of the editor's graphics list with its hotspot and an optional explicit size,
// or one of the platform's system pointers. The view manager keeps its cursors in a map by name; a cursor is moved
// in, never copied. GUI thread only, like the process-wide pointer hiding.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AppKit/Cursor.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Graphic;
class QV_Tree;

// Controls that show cursors of their own name them, so that a saved script keeps those cursors.
class QV_CursorProtocol {
public:
    virtual std::vector<std::string> getUsedCursorNames() const = 0;

protected:
    ~QV_CursorProtocol() = default;
};

class QV_Cursor {
public:
    static constexpr int kSystemCursorCount = 12;

    struct Impl {
        QV_Graphic* graphic = nullptr;  // not owned; null for a system pointer
        std::string name;
        vecT<float> hotspot;
        vecT<float> size;
        bool hasSize = false;
        Platform::AppKit::CursorRef nativeCursor;  // null when it could not be made
    };

    QV_Cursor() = default;
    // Without a graphic the cursor keeps its name but shows nothing (logged).
    QV_Cursor(std::string name, QV_Graphic* graphic, vecT<float> hotspot, vecT<float> size, bool hasSize);
    QV_Cursor(QV_Cursor&&) noexcept = default;
    QV_Cursor& operator=(QV_Cursor&&) noexcept = default;

    // "System." and the pointer's name; an index above 11 gives "System." with no native pointer.
    static void createSystemCursor(QV_Cursor& out, int index);
    // The index of a system pointer's name without "System." ("DragMove" -> 1); -1 when there is none.
    static int systemCursorIndex(const std::string& shortName);

    // Empty after the cursor was moved from.
    const std::string& getName() const;
    bool isSystemArrow() const { return getName() == systemArrowName(); }
    static const std::string& systemArrowName();
    bool isSystemCursor() const;
    // The own graphic; system pointers are drawn by the platform's theme and have none here.
    QV_Graphic* getGraphic() const { return impl_ ? impl_->graphic : nullptr; }
    vecT<float> getHotspot() const { return impl_ ? impl_->hotspot : vecT<float>{}; }
    std::pair<vecT<float>, bool> getExplicitSize() const;
    // The explicit size when it applies, else the graphic's own.
    vecT<float> getSize() const;
    const Platform::AppKit::Cursor* getNativeCursor() const { return impl_ ? impl_->nativeCursor.get() : nullptr; }

    // Editing remakes the platform pointer; a system pointer or an empty cursor stays as it is.
    void setHotspot(vecT<float> hotspot);
    void setGraphic(QV_Graphic* graphic);
    void setSize(vecT<float> size, bool hasSize);

    // Makes the pointer the platform's current one, unless it already is.
    void set() const;
    void writeToScript(FILE* file) const;
    // The names every QV_CursorProtocol control of the tree (the root, its subtree, its following siblings and
    // theirs) uses: sorted byte-wise, each once.
    static std::vector<std::string> collectCursorNames(QV_Tree* root);

    // Nested hiding shared by every editor of the process: the first hide blanks the pointer, the balancing show
    // brings back the arrow.
    static void hideCursor();
    static void showCursor();
    static int hideCount();


    Impl* impl() const { return impl_.get(); }

private:
    explicit QV_Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
    static std::unique_ptr<Impl> makeImpl(std::string name, QV_Graphic* graphic, vecT<float> hotspot,
                                          vecT<float> size, bool hasSize);
    // Replaces the implementation by one made from the current values after `edit` changed them.
    template <typename Edit>
    void rebuild(Edit edit);

    std::unique_ptr<Impl> impl_;
};
