#pragma once
// A small square that hands WAV files to the engine as path texts: every file dropped on it, pasted, picked in
// the open panel or chosen from the product's sample folder goes into the first of its (up to eight) bound
// file-path parameters that is still empty, else into the last bound one. Its colour tells whether a drag
// carries a WAV file and whether it has sent a path. It never reads the files.
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_FilePad : public QV_ViewControl, public QV_DragDrop::Receiver {
public:
    static constexpr int kPortCount = 8;
    // Longest path text sent; longer ones are cut.
    static constexpr size_t kMaxPathLength = 510;
    // A sent path longer than this turns the pad grey.
    static constexpr size_t kLoadedLength = 9;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_FilePad(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "FilePad"; }
    int getAttributeNames(QV_View_Property* out) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    void dragExited(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    // The port the next path goes to: the first bound port of 0 to 6 whose text is empty, else port 7 when bound,
    // else the highest bound port (0 when none is bound).
    int targetPort();
    // Keeps the path (cut to the longest length, logged when cut) and sends it to the target port.
    void sendPath(const std::string& path);
    // Empties the kept path and sends the empty text to every port.
    void clearPaths();

    // The colour drawn over the background graphic (red, green, blue, alpha).
    struct Fill {
        float r, g, b, a;
    };
    Fill fillColour() const;
    const std::string& getLastPath() const { return lastPath_; }

    bool useSampleFolder = false;

private:
    bool dragOver_ = false;
    bool dragAccepted_ = false;
    std::string lastPath_;
};
