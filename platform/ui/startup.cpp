// Start-up of the desktop layer.
#include "startup.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "automation/locale.h"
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

void installTranslations() {
    // The toolkit's own dialogs and buttons (file and print dialogs, the buttons of message
    // boxes) speak the language of the conventions in use; its English texts need nothing.
    static QPointer<QTranslator> installed;
    const bool japanese = automation::Locale::current().id == u"ja-JP";
    const QLocale locale = japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                    : QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(locale);
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (!japanese || !QCoreApplication::instance()) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

void initialize() {
    installFontSubstitutions();
    installTranslations();
    validation::install();
    ClassRegistry::isRegistered(kPictureBoxClass);  // the toolkit's classes are in place
}

}  // namespace ui
