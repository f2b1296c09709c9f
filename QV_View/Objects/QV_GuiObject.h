#pragma once
// Every object of the editor's tree (controls, colours, graphics, fonts, undo steps, stack elements): a tree
// node with a fixed-size name, status flags, the editor that holds it and the typed properties the GUI script
// writes.

#include <cstdint>
#include <cstdio>
#include <string>

#include "QV_View/Objects/QV_View_Property.h"
#include "VoxarumFrame/Objects/QV_Tree.h"

class QV_GuiObjectHost;

class QV_GuiObject : public QV_Tree, public iView_PropertyInterface {
public:
    static constexpr int kNameSize = 32;
    static constexpr uint32_t kInitialFlags = 0x100400;
    // Set while the object is part of the editor; cleared when the user deletes it.
    static constexpr uint32_t kActiveFlag = 0x100000;
    // Deleted in the editor but kept alive for undo.
    static constexpr uint32_t kDeletedFlag = 0x200000;

    // The number comes from the editor's counter; objects built without one (undo steps) get 0.
    explicit QV_GuiObject(QV_GuiObjectHost* host = nullptr);
    ~QV_GuiObject() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getName() const override;

    // Overrides keep the name within 31 characters; a longer text is cut, an empty (or null) one empties it.
    virtual void setName(const char* text);
    virtual void setName(const std::string& text);
    virtual bool isUsable() const;
    // Overrides must set both status bits here and pass the call on to the first child with recursive set
    // (the whole subtree follows) and, only when `recursive` is set, to the next sibling.
    virtual void setStatusFlags(bool active, bool deleted, bool recursive);
    virtual bool isActive() const;
    virtual bool isAlive() const;
    virtual uint32_t getFlags() const;
    // A message from the engine's InterCom addressed to this object by name.
    virtual void receiveCom(const char* subject, const char* payload);
    // Logs this object, its subtree and its following siblings, one line each.
    virtual void printTree();
    // The editor that holds the object; null for objects built without one.
    QV_GuiObjectHost* getGuiHost() const { return guiHost_; }
    // Overrides fill `out` (room for kMaxProperties) with the object's descriptors and return their count.
    virtual int getAttributeNames(QV_View_Property* out);

    // A plain object and every control expose no properties here; colours, graphics and layouts override it.
    int getProperties(QV_View_Property* out) override;

    int32_t getNumber() const { return number_; }
    // "<prefix> <number>", cut to 31 characters.
    void setNumberedName(const char* prefix);

    // Depth first: the node, its subtree, then its following siblings; the first exact match of the name.
    static QV_GuiObject* findObjectByName(QV_GuiObject* first, const char* name);

    // Writes one script line per descriptor whose value differs from its default (texts always):
    // "\n<lineKey> <ownerKey>='<ownerName>' name='<property>' id='<id>' value='<value>'".
    static void outputPropertyLines(FILE* file, iView_PropertyInterface* object, const char* lineKey,
                                    const char* ownerKey, const char* ownerName, int id);
    // Sets the property of that exact name from its script text; an unknown name changes nothing.
    static void setPropertyFromText(iView_PropertyInterface* object, const char* name, const char* text);

protected:
    char name_[kNameSize] = {};
    QV_GuiObjectHost* guiHost_ = nullptr;
    int32_t number_ = 0;
};
