// Start-up of the desktop layer, called by every program and test once a QApplication exists:
// the font substitutions ("ＭＳ ゴシック" by IPAGothic, "ＭＳ Ｐゴシック" by IPAPGothic, and their
// Latin spellings), the validation rule, and the toolkit's control classes.
#pragma once

namespace ui {

void initialize();
void installFontSubstitutions();

}  // namespace ui
