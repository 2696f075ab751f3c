// The argument helpers of the member tables.
#include "member_args.h"

#include "automation/conversions.h"
#include "automation/error.h"

namespace script {

using automation::Args;
using automation::Error;
namespace errc = automation::errc;

namespace rt {

// Excess arguments are refused first, then each of the first min positions must hold a value. With
// min 2, a list of one throws WrongNumberOfArguments at i = 1, while a list of two whose second is
// missing throws 449.
void checkArgs(Args a, size_t min, size_t max) {
    if (a.size() > max) throw Error(errc::WrongNumberOfArguments);
    for (size_t i = 0; i < min; ++i)
        if (i >= a.size() || a[i].isMissing())
            throw Error(i >= a.size() ? errc::WrongNumberOfArguments : 449);
}

QString text(Args a, size_t i) {
    if (!given(a, i)) throw Error(449);
    return automation::toText(a[i]);
}

QString text(Args a, size_t i, const QString& fallback) {
    return given(a, i) ? automation::toText(a[i]) : fallback;
}

int32_t longValue(Args a, size_t i) {
    if (!given(a, i)) throw Error(449);
    return automation::toLong(a[i]);
}

int32_t longValue(Args a, size_t i, int32_t fallback) {
    return given(a, i) ? automation::toLong(a[i]) : fallback;
}

bool boolValue(Args a, size_t i, bool fallback) {
    return given(a, i) ? automation::toBool(a[i]) : fallback;
}

// Applies arguments to a value already fetched. An empty list hands the value back unchanged, an
// array takes them as indices converted to long, and an object gets them in a Get with an empty
// name.
automation::Variant applyArgs(automation::Variant value, Args a) {
    if (a.empty()) return value;
    if (value.isArray()) {
        std::vector<int32_t> indices;
        for (const automation::Variant& v : a) indices.push_back(automation::toLong(v));
        return value.arrayValue()->at(indices.data(), int(indices.size()));
    }
    if (value.isObject())
        return automation::objectOf(value).invoke(u"", automation::CallKind::Get, a);
    // A plain value has nothing to index or call.
    throw Error(errc::WrongNumberOfArguments);
}

}  // namespace rt

}  // namespace script
