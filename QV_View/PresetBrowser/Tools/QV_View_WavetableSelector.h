#pragma once
// The oscillator's file chooser for wavetables or modal profiles: two lines of text (where the file comes from,
// its name), a menu of every file under the product's standard folder of its kind, steps to the previous or next
// file or folder from buttons bound to its listener ports, and the chosen file sent to the engine as a wave
// reference record on its first port. The file trees are shared per kind by the whole process. A wavetable
// selector becomes a profile selector for good once the engine reports a loaded profile. Main thread only.
#include <cstdint>
#include <string>

#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/PresetBrowser/Tools/QV_WaveReferenceRecord.h"

class QV_FileTree;

class QV_View_WavetableSelector : public QV_FontControl {
public:
    enum Colour { kBackground, kBorder, kText, kBackgroundHilite, kTextHilite, kColourCount };
    enum Port { kFilePort, kStatusPort };
    enum Listener { kPreviousFolder, kNextFolder, kPreviousTable, kNextTable };
    // Menu commands.
    static constexpr int32_t kFileItem = 5, kRefreshItem = 0x20005, kShowInFolderItem = 0x30005,
                             kUnloadItem = 0x40005;
    static constexpr int32_t kEditNameItem = 16;
    static constexpr size_t kPathCapacity = 511, kLineCapacity = 127;

    static QV_ViewControl* createWavetableSelector(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* createProfileSelector(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_WavetableSelector(QV_ControlHost* host, const QV_Rect& bounds, bool profileMode);
    ~QV_View_WavetableSelector() override;

    const char* getTypeName() const override;
    int getAttributeNames(QV_View_Property* out) override;
    void setParameterValue(int port, const void* value) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;

    // Sends a load request for a path below the standard folder; paths of other extensions (or too long for the
    // record) send nothing.
    virtual void loadFile(const std::string& relativePath);
    virtual void updateDisplayTexts();

    bool isProfileMode() const { return profileMode_; }
    const std::string& getCurrentPath() const { return currentPath_; }
    const std::string& getTopLine() const { return topLine_; }
    const std::string& getBottomLine() const { return bottomLine_; }
    const QV_WaveReferenceRecord& getReference() const { return reference_; }
    bool isFolderBrowsed() const { return folderBrowsed_; }

private:
    QV_FileTree* buildFileTree(bool rescan);
    QV_FileTree* currentTree();
    void applyReference(const void* value);
    void step(bool folder, bool backwards);
    void unload();
    std::string standardFolder() const;
    // The text cut from its end, one whole character at a time, until it fits the width.
    static std::string fitLine(QV_Context* context, const std::string& text, float width);

    QV_WaveReferenceRecord reference_;
    bool profileMode_;
    std::string currentPath_;
    std::string bottomLine_;
    std::string topLine_;
    float lastProgress_ = 0.0f;
    bool folderBrowsed_ = false;
    std::string browsedFolderPath_;
    std::string browsedFolderName_;
};
