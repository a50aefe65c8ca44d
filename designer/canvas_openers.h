#pragma once

#include <QString>
#include <functional>

namespace zentrik {

class TLabelItem;
class TLabelPrint;

// The answers of the picture library: an icon was chosen, or the user asked for a file instead.
constexpr int kPictureChosen = 1;
constexpr int kPictureFromFile = 6;

// The windows a double click on the canvas opens. The main window fills them in as the windows
// exist; one left empty does nothing.
struct TCanvasOpeners {
    // The content editor for a text, 1D or 2D element; true when it was confirmed.
    std::function<bool(TLabelItem& item)> ContentEditor;
    // The picture library; returns kPictureChosen with the icon's SVG text in svgText,
    // kPictureFromFile, or anything else for cancel.
    std::function<int(QString& svgText)> PictureLibrary;
    // The label setup dialog for the document; true when it was confirmed.
    std::function<bool(TLabelPrint& doc)> LabelSetup;
};

} // namespace zentrik
