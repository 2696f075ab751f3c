// yCommon: the service library's module: the configuration reader that yDataControl uses for
// "demo.ini", and the registration of the library's controls with the host's class registry.
#pragma once

#include <QString>

namespace yflObjects::yCommon {

inline const QString kPrinterClassId = QStringLiteral("yflObjects.yPrinter");
inline const QString kDataControlClassId = QStringLiteral("yflObjects.yDataControl");

// The value of `key` in `section` of the INI file `file`: at most 1023 characters, and "" when
// the file, the section or the key is missing or the value is empty.
QString GetIniString(const QString& file, const QString& section, const QString& key);

// Makes "yflObjects.yPrinter" and "yflObjects.yDataControl" creatable through the host's class
// registry. Safe to call more than once.
void RegisterControls();

}  // namespace yflObjects::yCommon
