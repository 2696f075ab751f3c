// Start-up of the desktop layer, called by every program and test once a QApplication exists:
// the font substitutions ("ＭＳ ゴシック" by IPAGothic, "ＭＳ Ｐゴシック" by IPAPGothic, and their
// Latin spellings), the toolkit's translations for the conventions in use (its Japanese texts
// from the translations package under the Japanese locale; English under QORDA_LOCALE=en-US),
// the validation rule, and the toolkit's control classes.
#pragma once

namespace ui {

void initialize();
void installFontSubstitutions();
// Installs the toolkit's translations for automation::Locale::current() again.
void installTranslations();

}  // namespace ui
