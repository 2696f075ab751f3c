// The icon-sized surface of the service controls, and their argument helpers.
#include "service_control.h"

#include <QLabel>

#include "automation/error.h"
#include "model/yparser.h"

namespace yflObjects {

using automation::Error;
namespace errc = automation::errc;

ServiceControl::ServiceControl(const QPixmap& icon, double iconWidth, double iconHeight)
    : img_(new QLabel(surface())), iconWidth_(iconWidth), iconHeight_(iconHeight) {
    img_->setObjectName(QStringLiteral("img"));
    img_->setPixmap(icon);
    img_->setScaledContents(true);
    placeChild(img_, 0, 0, iconWidth_, iconHeight_);
    setSize(iconWidth_, iconHeight_);
}

void ServiceControl::Resize() {
    placeChild(img_, 0, 0, iconWidth_, iconHeight_);
    // Sizing the surface sends Resize again only when the size changes, so this ends here.
    setSize(iconWidth_, iconHeight_);
}

namespace args {

const automation::Variant& at(automation::Args a, size_t i) {
    if (a.size() <= i || a[i].isMissing()) throw Error(errc::WrongNumberOfArguments);
    return a[i];
}

std::shared_ptr<yflparser::yParser> parser(const automation::Variant& v) {
    if (!v.isObject()) throw Error(errc::ObjectRequired);
    if (!v.objectValue()) return nullptr;
    auto p = std::dynamic_pointer_cast<yflparser::yParser>(v.objectValue());
    if (!p) throw Error(errc::TypeMismatch);
    return p;
}

}  // namespace args

}  // namespace yflObjects
