// The two locales the system knows and the choice of the current one.
#include "locale.h"

#include <cstdlib>

namespace automation {

// Built on the first call and kept until the program ends, so the references and pointers that
// byId, byLcid and current hand out stay valid. The initializer is positional: its values must
// follow the field order of Locale, and swapping two neighbours of one type would still compile.
const Locale& Locale::japanese() {
    static const Locale l{
        QStringLiteral("ja-JP"), u'.', u',', QStringLiteral("/"), QStringLiteral(":"),
        DateOrder::YMD, QStringLiteral("yyyy/mm/dd"),
        QStringLiteral("yyyy\"年\"m\"月\"d\"日\""), QStringLiteral("h:nn:ss"), true,
        QStringLiteral("午前"), QStringLiteral("午後"),
        {u"1月"_qs, u"2月"_qs, u"3月"_qs, u"4月"_qs, u"5月"_qs, u"6月"_qs, u"7月"_qs, u"8月"_qs,
         u"9月"_qs, u"10月"_qs, u"11月"_qs, u"12月"_qs},
        {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs,
         u"10"_qs, u"11"_qs, u"12"_qs},
        {u"日曜日"_qs, u"月曜日"_qs, u"火曜日"_qs, u"水曜日"_qs, u"木曜日"_qs, u"金曜日"_qs,
         u"土曜日"_qs},
        {u"日"_qs, u"月"_qs, u"火"_qs, u"水"_qs, u"木"_qs, u"金"_qs, u"土"_qs},
        1, QStringLiteral("¥"), true, 0, QStringLiteral("True"), QStringLiteral("False"), 1041};
    return l;
}

const Locale& Locale::enUS() {
    static const Locale l{
        QStringLiteral("en-US"), u'.', u',', QStringLiteral("/"), QStringLiteral(":"),
        DateOrder::MDY, QStringLiteral("m/d/yyyy"), QStringLiteral("dddd, mmmm d, yyyy"),
        QStringLiteral("h:nn:ss AM/PM"), false, QStringLiteral("AM"), QStringLiteral("PM"),
        {u"January"_qs, u"February"_qs, u"March"_qs, u"April"_qs, u"May"_qs, u"June"_qs,
         u"July"_qs, u"August"_qs, u"September"_qs, u"October"_qs, u"November"_qs,
         u"December"_qs},
        {u"Jan"_qs, u"Feb"_qs, u"Mar"_qs, u"Apr"_qs, u"May"_qs, u"Jun"_qs, u"Jul"_qs, u"Aug"_qs,
         u"Sep"_qs, u"Oct"_qs, u"Nov"_qs, u"Dec"_qs},
        {u"Sunday"_qs, u"Monday"_qs, u"Tuesday"_qs, u"Wednesday"_qs, u"Thursday"_qs,
         u"Friday"_qs, u"Saturday"_qs},
        {u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs},
        1, QStringLiteral("$"), true, 2, QStringLiteral("True"), QStringLiteral("False"), 1033};
    return l;
}

// Matches the whole id or the bare language without regard to case: "EN" gives enUS(), while
// "en-GB" or an empty id gives null, which the caller must handle.
const Locale* Locale::byId(QStringView id) {
    if (id.compare(u"ja-JP", Qt::CaseInsensitive) == 0 || id.compare(u"ja", Qt::CaseInsensitive) == 0)
        return &japanese();
    if (id.compare(u"en-US", Qt::CaseInsensitive) == 0 || id.compare(u"en", Qt::CaseInsensitive) == 0)
        return &enUS();
    return nullptr;
}

// Compares with the lcid fields themselves, so the numbers stand only in the two tables: 1033
// gives enUS(), 0 gives null.
const Locale* Locale::byLcid(int lcid) {
    if (lcid == japanese().lcid) return &japanese();
    if (lcid == enUS().lcid) return &enUS();
    return nullptr;
}

// Returns a reference to the pointer itself, so that current() reads and setCurrent() overwrites
// the same slot. The environment is read once, on first use; later changes to it have no effect.
static const Locale*& currentSlot() {
    static const Locale* current = [] {
        const char* env = std::getenv("QORDA_LOCALE");
        const Locale* l = env ? Locale::byId(QString::fromUtf8(env)) : nullptr;
        return l ? l : &Locale::japanese();
    }();
    return current;
}

const Locale& Locale::current() { return *currentSlot(); }
// Only the address is kept, so the locale passed in must outlive its use as the current one.
// References taken earlier from current() still show the previous locale.
void Locale::setCurrent(const Locale& locale) { currentSlot() = &locale; }

}  // namespace automation
