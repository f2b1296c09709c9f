#pragma once
// The base of every control that draws text: a font of the editor's font folder, a size, horizontal and vertical
// alignment and a vertical offset. The first font control builds the process-wide font list from the font folder;
// all font controls share it, and the last one to go deletes it. Main thread only.
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_FontControl : public QV_ViewControl {
public:
    static constexpr int kFontFolderPath = 5;
    static constexpr int kMaxFolderDepth = 8;
    static constexpr int kEditMenuKind = 0x7FFFFFFF;
    static constexpr int kFontCommand = 23;
    static constexpr int kFontSizeItem = 0x10017;
    static constexpr int kFontItemFlags = 0x220000;
    static constexpr int kCheckedFlag = 0x40000;
    // The edit menu's alignment entries of the controls that offer them.
    static constexpr int32_t kAlignLeftItem = 0x30005;
    static constexpr int32_t kAlignCenterItem = 0x40005;
    static constexpr int32_t kAlignRightItem = 0x50005;

    QV_FontControl(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_FontControl() override;

    const char* getTypeName() const override = 0;

    virtual void setFont(QV_Font* font) { font_ = font; }
    virtual void setFontSize(float size) { fontSize_ = size; }
    virtual float getFontSize() { return fontSize_; }
    virtual void setFontAlignment(int alignment) { fontAlignment_ = alignment; }
    virtual void setFontVAlignment(int alignment) { fontVAlignment_ = alignment; }
    virtual void setFontVOffset(float offset) { fontVOffset_ = offset; }

    int getAttributeNames(QV_View_Property* out) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // Only onto other font controls.
    void copyStyleTo(QV_ViewControl* other) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    QV_Font* getFont() const { return font_; }
    int getFontAlignment() const { return fontAlignment_; }
    int getFontVAlignment() const { return fontVAlignment_; }
    float getFontVOffset() const { return fontVOffset_; }

    // The first font of the process-wide list (its siblings are the others); null when there is none.
    static QV_Font* getFontList();
    static int getLiveCount();

protected:
    // The font's edit menu followed by "align left", "align center" and "align right", checked at the alignment.
    bool performEditMenuWithAlignment(vecT<float> point, bool open);
    // True when `item` is a chosen alignment entry of the edit menu; the alignment is then applied.
    bool performAlignmentCommand(int kind, bool chosen, QV_MenuItemRecord* item);

    QV_Font* font_ = nullptr;
    int32_t fontAlignment_ = 1;
    int32_t fontVAlignment_ = 1;
    float fontSize_ = 9.0f;
    float fontVOffset_ = -2.0f;
};
