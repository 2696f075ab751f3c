// Helpers for tests that run VBScript: a fresh engine per case, an Out object that records
// what scripts echo, and the error a text raises.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "automation/conversions.h"
#include "automation/object.h"
#include "script/engine.h"
#include "script/script_error.h"

namespace script_test {

using automation::Variant;

// Out.Echo a, b, ... records one line: the arguments' texts joined by blanks ("Null" for Null).
class Output : public automation::Object {
public:
    QStringList lines;

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Output>;
        static const automation::ClassInfo info(
            QStringLiteral("Output"),
            {M::method(QStringLiteral("Echo"), [](Output& o, automation::Args a) {
                QStringList parts;
                for (const Variant& v : a) {
                    Variant x = v.isObject() ? automation::valueOf(v) : v;
                    parts << (x.isNull() ? QStringLiteral("Null") : automation::toText(x));
                }
                o.lines << parts.join(QLatin1Char(' '));
                return Variant();
            })});
        return info;
    }
};

struct Host {
    script::Engine engine;
    std::shared_ptr<Output> out = std::make_shared<Output>();
    Host() { engine.addObject(QStringLiteral("Out"), out); }
    QString text() const { return out->lines.join(QLatin1Char('\n')); }
};

// What the code echoes, lines joined by "\n"; a failure is returned as "error N".
inline QString run(const QString& code) {
    Host h;
    try {
        h.engine.addCode(code);
    } catch (const automation::Error& e) {
        h.out->lines << QStringLiteral("error %1").arg(e.number());
    }
    return h.text();
}

// The value of one expression in a fresh engine.
inline Variant eval(const QString& expression) {
    script::Engine e;
    return e.eval(expression);
}

// The error the code raises (number 0 when it raises none).
inline script::ScriptError errorOf(const QString& code) {
    Host h;
    try {
        h.engine.addCode(code);
    } catch (const script::ScriptError& e) {
        return e;
    }
    return script::ScriptError(0, QStringLiteral("no error"));
}

}  // namespace script_test
