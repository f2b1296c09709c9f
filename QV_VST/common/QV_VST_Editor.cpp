#include "QV_VST/common/QV_VST_Editor.h"

#include "QV_VST/common/QV_VST_base.h"

QV_VST_Editor::QV_VST_Editor(QV_VST_base* plugin) : AEffEditor(plugin) {}
