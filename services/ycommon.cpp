// yCommon: the configuration reader and the registration of the service controls.
#include "ycommon.h"

#include "profile_reader.h"
#include "ui/class_registry.h"
#include "ydatacontrol.h"
#include "yprinter.h"

namespace yflObjects::yCommon {

// The reader is given room for 1024 characters, its terminator included.
static constexpr int kValueBuffer = 1024;

QString GetIniString(const QString& file, const QString& section, const QString& key) {
    return profile::readString(file, section, key, kValueBuffer);
}

void RegisterControls() {
    ui::ClassRegistry::registerClass(kPrinterClassId, [] { return std::make_shared<yPrinter>(); });
    ui::ClassRegistry::registerClass(kDataControlClassId,
                                     [] { return std::make_shared<yDataControl>(); });
}

}  // namespace yflObjects::yCommon
