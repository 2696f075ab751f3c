// Helpers for the tests of the runtime function library: VBScript expressions evaluated by a
// real script engine, their results written as "TypeName text" so that a table can say both
// the subtype and the value, and errors as "error N".
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/locale.h"
#include "automation/object.h"
#include "script/engine.h"

namespace lib_test {

using automation::Variant;

// "Long 3", "String abc", "Date 2004/02/29", "Null", "Empty"; arrays as "{a|b|c}".
inline QString show(const Variant& v) {
    if (v.isNull()) return QStringLiteral("Null");
    if (v.isEmpty()) return QStringLiteral("Empty");
    if (v.isArray()) {
        QStringList items;
        for (const Variant& item : v.arrayValue()->data())
            items << (item.isString() ? item.stringValue() : show(item));
        return u'{' + items.join(u'|') + u'}';
    }
    if (v.isObject()) return automation::typeName(v);
    return automation::typeName(v) + u' ' + automation::toText(v);
}

struct Case {
    const char* expression;
    const char* expected;  // show() of the result, or "error N"
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.expression;
}

// A fresh engine in the Japanese locale (the system's default), with optional script code.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { automation::Locale::setCurrent(automation::Locale::japanese()); }
    void TearDown() override { automation::Locale::setCurrent(automation::Locale::japanese()); }

    // The result of a VBScript expression, as show() writes it, or "error N".
    QString eval(const QString& expression) {
        try {
            return show(engine.eval(expression));
        } catch (const automation::Error& e) {
            return QStringLiteral("error %1").arg(e.number());
        }
    }

    // Every case of a table; a failure names the expression.
    template <size_t N>
    void expectAll(const Case (&cases)[N]) {
        for (const Case& c : cases)
            EXPECT_EQ(eval(QString::fromUtf8(c.expression)).toStdString(), c.expected)
                << c.expression;
    }

    script::Engine engine;
};

}  // namespace lib_test
