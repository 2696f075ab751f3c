// Format: the display-format language of the platform, for numbers, dates, texts and Booleans.
//   numbers  0 # , . % E+ E- e+ e-, up to four sections separated by ";" (positive; negative;
//            zero; Null), literals with "\" and "..." and the characters that stand for
//            themselves ($ - + ( ) space)
//   text     @ & < > !
//   dates    d dd ddd dddd ddddd dddddd m mm mmm mmmm y yy yyyy q w ww h hh n nn s ss
//            AM/PM am/pm A/P a/p AMPM c / :
//   named    "General Number" "Currency" "Fixed" "Standard" "Percent" "Scientific" "Yes/No"
//            "True/False" "On/Off" "General Date" "Long Date" "Medium Date" "Short Date"
//            "Long Time" "Medium Time" "Short Time"
// An empty format gives the text form of the value.
#pragma once

#include <QString>

#include "locale.h"
#include "variant.h"

namespace automation {

// firstDayOfWeek 1 = Sunday .. 7 = Saturday; firstWeekOfYear 1 = the week of January 1,
// 2 = the first week with four days, 3 = the first full week (the platform's constants).
QString formatValue(const Variant& value, QStringView format,
                    const Locale& locale = Locale::current(), int firstDayOfWeek = 1,
                    int firstWeekOfYear = 1);

}  // namespace automation
