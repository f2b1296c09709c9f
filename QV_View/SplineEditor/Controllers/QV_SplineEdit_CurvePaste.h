#pragma once
// What the spline editor takes from the clipboard: a number for the selected points, a WAV file, a module script,
// curve text, a fitting script or an SVG picture. The paste command passes no import handler (WAV files and curve
// sets are then left alone); a drop passes the editor's own handler. Main thread only.
#include "ObjectLibrary/SplineEditing/UNO_Edit_KRM_Handler.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

class Abstract_UNO_EditController;

// Lays the clipboard's content into the curve; true when it took something (a number also without selected
// points). A failure leaves the curve as it was.
bool pasteIntoCurve(Abstract_UNO_EditController* controller, QV_Clipboard::Clipboard& clipboard,
                    UnoSpline::Array& curve, UNO_Edit_KRM_Handler* handler);
// The clipboard items that hold something the editor can paste.
int countPasteItemsOnClipboard(Abstract_UNO_EditController* controller, QV_Clipboard::Clipboard& clipboard);
