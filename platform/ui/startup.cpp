// Start-up of the desktop layer.
#include "startup.h"

#include <QFont>

#include "class_registry.h"
#include "validation.h"

namespace ui {

void installFontSubstitutions() {
    // The layouts and controls name the fonts of the desktop they were made on; the IPA fonts
    // have the same metrics design (fixed-width and proportional Gothic).
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"));
}

void initialize() {
    installFontSubstitutions();
    validation::install();
    ClassRegistry::isRegistered(kPictureBoxClass);  // the toolkit's classes are in place
}

}  // namespace ui
