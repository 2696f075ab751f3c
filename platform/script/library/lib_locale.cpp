// SetLocale and GetLocale: the locale a script's dates, numbers and formats follow. A script
// starts under the host's (ja-JP 1041 unless QORDA_LOCALE says otherwise); SetLocale switches
// its engine to another for the rest of the script and gives back the number of the previous.
#include "library.h"
#include "script/engine_core.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Locale;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// The locale an argument of SetLocale names: an LCID, a tag such as "en-us", or 0 (and "")
// for the host's own. Error 5 for any other.
const Locale& localeArg(Args a, const Locale& host) {
    const Variant v = value(a, 0);
    rejectNull(v);
    if (v.isString()) {
        const QString tag = v.stringValue().trimmed();
        if (tag.isEmpty()) return host;
        if (const Locale* l = Locale::byId(tag)) return *l;
        bool number = false;
        const int lcid = tag.toInt(&number);
        if (!number) fail(errc::InvalidProcedureCall);
        if (lcid == 0) return host;
        if (const Locale* l = Locale::byLcid(lcid)) return *l;
        fail(errc::InvalidProcedureCall);
    }
    const int32_t lcid = automation::toLong(v);
    if (lcid == 0) return host;
    if (const Locale* l = Locale::byLcid(lcid)) return *l;
    fail(errc::InvalidProcedureCall);
}

}  // namespace

void registerLocaleFunctions(Runtime& rt) {
    rt.addFunction(u"GetLocale"_s, 0, 0,
                   [](CallContext&, Args) { return Variant(int32_t(Locale::current().lcid)); });
    rt.addFunction(u"SetLocale"_s, 1, 1, [](CallContext& ctx, Args a) {
        const int32_t previous = Locale::current().lcid;
        const Locale& host = ctx.core().hostLocale();
        ctx.core().setScriptLocale(given(a, 0) ? localeArg(a, host) : host);
        return Variant(previous);
    });
}

}  // namespace script::lib
