#pragma once
// What the shape tests share: an editor to load shape lines into, a shape's script text, and a listener that
// counts the "graphic changed" broadcasts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "tests/QV_View/Interface/ScriptFixture.h"

namespace ShapeFixtures {

// The lines the graphic writes for itself.
inline std::string scriptOf(QV_Graphic& graphic) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    graphic.writeScriptLines(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Registered with the editor's object registry like a control: counts message 55 about one graphic.
class ChangeListener : public QV_Object {
public:
    ChangeListener(QV_ControlHost& host, const QV_Graphic* graphic) : graphic_(graphic) {
        flags = QV_ControlMessage::kViewsMask;
        setRegistry(host.getObjectRegistry());
    }
    ~ChangeListener() override { setRegistry(nullptr); }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kGraphicChanged && data == graphic_) ++changes;
        QV_Object::receiveMessage(sender, type, argument, data);
    }
    int changes = 0;

private:
    const QV_Graphic* graphic_;
};

// The shape the editor's script made under that name, as its class; null when there is none or it is another.
template <typename Shape>
Shape* shapeNamed(ScriptFixture::ScriptEditor& editor, const char* name) {
    return dynamic_cast<Shape*>(editor.host.findGraphic(name));
}

}  // namespace ShapeFixtures
