// Coercions of host property values.
#include "values.h"

#include <cmath>

#include "automation/conversions.h"
#include "automation/error.h"

namespace ui {

using automation::Error;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

double decimalToDouble(const automation::Decimal& d) {
    double magnitude =
        (static_cast<double>(d.hi()) * 4294967296.0 + d.mid()) * 4294967296.0 + d.lo();
    double v = magnitude / std::pow(10.0, d.scale());
    return d.isNegative() ? -v : v;
}

double numberFromVariant(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return 0;
        case VarType::Byte:
            return v.byteValue();
        case VarType::Integer:
            return v.integerValue();
        case VarType::Long:
            return v.longValue();
        case VarType::Single:
            return v.singleValue();
        case VarType::Double:
            return v.doubleValue();
        case VarType::Date:
            return v.dateValue();
        case VarType::Currency:
            return v.currencyValue().toDouble();
        case VarType::Decimal:
            return decimalToDouble(v.decimalValue());
        case VarType::Boolean:
            return v.boolValue() ? -1 : 0;
        case VarType::Null:
            throw Error(errc::InvalidUseOfNull);
        case VarType::String: {
            // Plain numbers are the common case from saved settings and scripts.
            bool ok = false;
            double d = v.stringValue().trimmed().toDouble(&ok);
            if (ok) return d;
            return automation::toDouble(v);
        }
        default:
            return automation::toDouble(v);
    }
}

int32_t longFromVariant(const Variant& v) {
    if (v.type() == VarType::Long) return v.longValue();
    if (v.type() == VarType::Integer) return v.integerValue();
    double d = numberFromVariant(v);
    if (!std::isfinite(d)) throw Error(errc::Overflow);
    double r = std::nearbyint(d);  // the default rounding mode is half to even
    if (r < -2147483648.0 || r > 2147483647.0) throw Error(errc::Overflow);
    return static_cast<int32_t>(r);
}

bool boolFromVariant(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.boolValue();
        case VarType::Empty:
            return false;
        case VarType::String: {
            QString s = v.stringValue().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
            return numberFromVariant(v) != 0;
        }
        default:
            return numberFromVariant(v) != 0;
    }
}

QString textFromVariant(const Variant& v) {
    if (v.type() == VarType::String) return v.stringValue();
    if (v.type() == VarType::Empty) return QString();
    return automation::toText(v);
}

}  // namespace ui
