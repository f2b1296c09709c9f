#pragma once
// What the spline editor takes from the clipboard and from drops: a number for the selected points, a WAV file,
// a module script, curve text, a fitting script or an SVG picture. The paste command passes no import handler
// (WAV files and curve sets are then left alone); a drop passes the editor's own handler. Main thread only.
#include "ObjectLibrary/SplineEditing/UNO_Edit_KRM_Handler.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"

class Abstract_UNO_EditController;
class QV_UnorderedSplineEditor;

// Lays the clipboard's content into the curve; true when it took something (a number also without selected
// points). A failure leaves the curve as it was.
bool pasteIntoCurve(Abstract_UNO_EditController* controller, QV_Clipboard::Clipboard& clipboard,
                    UnoSpline::Array& curve, UNO_Edit_KRM_Handler* handler);
// The clipboard items that hold something the editor can paste.
int countPasteItemsOnClipboard(Abstract_UNO_EditController* controller, QV_Clipboard::Clipboard& clipboard);

// The import handler of one editor, made for the duration of one drop: module scripts may give one curve (laid
// into the target) or a whole curve set; WAV files go to the editor's import.
class Standard_UNO_Edit_KRM_Handler : public UNO_Edit_KRM_Handler {
public:
    explicit Standard_UNO_Edit_KRM_Handler(QV_UnorderedSplineEditor& editor) : editor_(editor) {}
    bool runScript(const char* text, UnoSpline::Array& curve) override;
    bool loadWave(const char* path, UnoSpline::Array& curve) override;

private:
    QV_UnorderedSplineEditor& editor_;
};
