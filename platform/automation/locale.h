// Locale: the user's conventions for numbers, dates and names. Japanese is the default; en-US
// is chosen with the environment variable QORDA_LOCALE=en-US (or setCurrent in tests), so that
// no conversion hard-codes one locale.
#pragma once

#include <QString>
#include <QStringList>

namespace automation {

enum class DateOrder { YMD, MDY, DMY };

struct Locale {
    QString id;                  // "ja-JP", "en-US"
    QChar decimalSeparator;      // "."
    QChar thousandsSeparator;    // ","
    QString dateSeparator;       // "/"
    QString timeSeparator;       // ":"
    DateOrder dateOrder;         // order of year, month and day in the short date
    QString shortDateFormat;     // display-format pattern, e.g. "yyyy/mm/dd"
    QString longDateFormat;      // e.g. "yyyy'年'm'月'd'日'" as a display-format pattern
    QString timeFormat;          // e.g. "h:nn:ss" (hours without a leading zero)
    bool time24h;                // true: no AM/PM designator in the time format
    QString amDesignator, pmDesignator;
    QStringList monthNames, monthAbbrevs;  // 12 each, January first
    QStringList dayNames, dayAbbrevs;      // 7 each, Sunday first
    int firstDayOfWeek;                    // 1 Sunday
    QString currencySymbol;
    bool currencySymbolFirst;
    int currencyDigits;
    QString trueText, falseText;  // the text form of Booleans ("True"/"False" on every locale)
    int lcid;                     // the platform's locale number: 1041 ja-JP, 1033 en-US

    static const Locale& japanese();
    static const Locale& enUS();
    // The locale in use: QORDA_LOCALE at start-up, Japanese when unset or unknown.
    static const Locale& current();
    static void setCurrent(const Locale& locale);
    static const Locale* byId(QStringView id);
    static const Locale* byLcid(int lcid);
};

}  // namespace automation
