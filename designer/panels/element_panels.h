#pragma once

namespace zentrik {

class TFmMainDesign;

// Creates the eight element panels on their pages of the main window's property holder, each
// wired to the canvas, the document controller and the language switch, and filled by the canvas
// when it brings its page to the front.
void CreateElementPanels(TFmMainDesign& main);

} // namespace zentrik
