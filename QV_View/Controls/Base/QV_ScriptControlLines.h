#pragma once
// The line forms a control writes into a saved GUI script, for the control classes' output operations: the
// CONTROL line, colour and graphic slot lines, PARAMETER, LISTENER and prototype lines, and the attribute lines.
// Every line starts with a line feed and names the control by its name.
#include <cstdio>

class QV_ViewControl;

namespace QV_ScriptControlLines {

void writeControlLine(FILE* file, const QV_ViewControl* control);
// The control's colour slots, then its graphic slots, each by writeSlotLine.
void writeSlots(FILE* file, QV_ViewControl* control);
// One slot of kind "colours" or "graphics"; value null for an empty slot, which an optimised save writes only when
// a colour (or graphic) of the slot's name exists.
void writeSlotLine(FILE* file, QV_ViewControl* control, const char* kind, int id, const char* value,
                   const char* slotName);
// converterName null: the port has no converter and the line ends after the parameter.
void writeParameterLine(FILE* file, const QV_ViewControl* control, const char* port, const char* module,
                        const char* parameter, const char* converterName);
void writeListenerLine(FILE* file, const QV_ViewControl* control, const char* port, const char* listenTo,
                       const char* extPort);
// Left out in an optimised save; a prototype without name is left out with an alert in the log.
void writePrototypeLine(FILE* file, const QV_ViewControl* control, const QV_ViewControl* prototype);
// The attributes that differ from their defaults (texts always); an optimised save leaves them to the styles.
void writeAttributeLines(FILE* file, QV_ViewControl* control);

}  // namespace QV_ScriptControlLines
