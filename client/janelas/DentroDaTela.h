#pragma once

class QWidget;

// Keeps a window whole on its screen's free area (taskbars aside), frame and title bar included:
// a window larger than the area shrinks to it as far as its layout allows, and one placed partly
// outside (a centring over a parent near the edge, a large font scale) moves in. Called once the
// window is shown, when its frame is known.
//
//   void TJanela::showEvent(QShowEvent* e) { QDialog::showEvent(e); DentroDaTela(*this); }
void DentroDaTela(QWidget& janela);
