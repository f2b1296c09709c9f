#pragma once
// Drag and drop of the Linux editor view: the drop target for drags from other programs (XDND on X11, or the
// simulated drops of tests and the harness), the source side of drags that a control of the editor starts (they
// stay in the process: the editor view is their only target), and the data the editor's clipboard items give
// by MIME type. It owns the view's drag session core and hands the view manager its drag calls. GUI thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/DropTarget.h"
#include "QV_View/Input/QV_DragSessionCore.h"

class QV_ViewMan;

class QV_LinuxDragDrop : public Platform::AppKit::DropTarget {
public:
    // Over the native view's session core; the view manager comes when the view gets one.
    explicit QV_LinuxDragDrop(QV_DragDrop::SessionCore& core, QV_ViewMan* viewMan = nullptr)
        : core_(core), viewMan_(viewMan) {}
    void setViewMan(QV_ViewMan* viewMan) { viewMan_ = viewMan; }

    QV_DragDrop::SessionCore& getCore() { return core_; }
    // The drag session of the core, the view manager's current one while a drag is on.
    QV_DragDrop::Session* getCurrentSession() { return &core_.getSession(); }
    // Editor modifier bits from the window system's keys: a drag is a pointer event and maps them as the view does.
    static uint32_t editorModifiers(uint32_t physical);

    // --- Out of the editor.
    // A control prepares a drag from the point it gives (what the view manager's startDragFromControl does).
    QV_DragDrop::Session* startDragFromControl(QV_Clipboard::Initiator* initiator, vecT<float> point);
    // The pointer passed the drag threshold: the control fills the clipboard; the drag then moves over the editor.
    void beginDrag();
    bool isDragging() const { return dragging_; }
    // The operations a target may perform, in the window system's numbering (the private one always added).
    uint32_t sourceOperationMask();
    // Release of the editor's own drag at a window point: dropped on the editor when an operation was chosen,
    // then ended at the source.
    void finishDrag(double x, double y, uint32_t modifiers);
    // The drag out has ended: the view manager is told, the core reset.
    void draggingSessionEnded(vecT<float> point, uint32_t platformOperation);

    // --- Into the editor (the window system's calls).
    uint32_t dropEntered(const Platform::AppKit::DropData& data, uint32_t sourceOperations) override;
    uint32_t dropUpdated(double x, double y, uint32_t modifiers) override;
    void dropExited(double x, double y, uint32_t modifiers) override;
    bool prepareForDragOperation() const { return core_.getOperation() != 0; }
    bool wantsDrop() const override { return prepareForDragOperation(); }
    bool dropPerformed() override;
    void dropEnded() override;
    // How many of the dragged items the drop would affect (what the window system shows).
    int32_t getValidItems() const { return validItems_; }

    // A drop from another program, as tests and the harness simulate it: enter, one update at the point, and the
    // drop when an operation was chosen; answers whether the drop was taken.
    bool simulateDrop(const Platform::AppKit::DropData& data, double x, double y, uint32_t modifiers,
                      uint32_t sourceOperations = Platform::AppKit::DragOperation::kEvery);

    // --- Data of clipboard items on request (drags and copies): plain text, or the item's files as a URI list.
    std::optional<std::string> provideData(const QV_Clipboard::Item& item, const std::string& mimeType) const;
    // Asks the promised item of the current drag to write its file into the folder: the written file's name, or
    // none (no folder, no promised item, or a written path outside the folder).
    std::optional<std::string> namesOfPromisedFilesDroppedAtDestination(const std::string& folder);

    // The editor's MIME names of the clipboard kinds; "" for kinds that have none.
    static std::string mimeTypeForKind(QV_Clipboard::Type kind);
    static std::optional<QV_Clipboard::Type> kindForMimeType(const std::string& mimeType);
    // Dropped files become path entries classified by name (a folder by what the file system says); nothing is
    // opened. Text becomes a plain text entry.
    static void addItemsFromDropData(QV_Clipboard::Clipboard& clipboard, const Platform::AppKit::DropData& data);
    // A file name made from a preset name for a promised file: no path separators, never "." or "..".
    static std::string sanitisePromisedFileName(const std::string& name);

private:
    void updatePosition(double x, double y, uint32_t modifiers);
    void announceFeedback();

    QV_DragDrop::SessionCore& core_;
    QV_ViewMan* viewMan_;
    bool dragging_ = false;
    int32_t validItems_ = 0;
};
