// The runtime table: names found in any letter case (also past plain ASCII and past the
// first table's size), entries that keep their address when a name is registered again or the
// table grows, and a host's replacement seen by code compiled before it.
#include <gtest/gtest.h>

#include "objects/registry.h"
#include "script/engine.h"
#include "script/runtime.h"

namespace {

using automation::Args;
using automation::Variant;

Variant constantOf(const script::Builtin* b) {
    return b && b->isConstant() ? b->constant : Variant::null();
}

TEST(RuntimeTable, FindsEveryNameInAnyLetterCase) {
    script::Runtime rt;
    script::registerStandardRuntime(rt);
    rt.addConstant(QStringLiteral("Größe"), Variant(int32_t(1)));
    rt.addConstant(QStringLiteral("Kelvin"), Variant(int32_t(2)));
    const QString longName = QStringLiteral("Long").repeated(20);
    rt.addConstant(longName, Variant(int32_t(3)));
    const struct {
        QString registered, asked;
    } cases[] = {
        {QStringLiteral("vbCrLf"), QStringLiteral("VBCRLF")},
        {QStringLiteral("Len"), QStringLiteral("len")},
        {QStringLiteral("FormatDateTime"), QStringLiteral("formatDATETIME")},
        {QStringLiteral("CreateObject"), QStringLiteral("createobject")},
        {QStringLiteral("Größe"), QStringLiteral("GRÖßE")},
        // The Kelvin sign lowers to an ASCII "k".
        {QStringLiteral("Kelvin"), QStringLiteral("\u212Aelvin")},
        {longName, longName.toUpper()},
    };
    for (const auto& c : cases) {
        const script::Builtin* b = rt.find(c.asked);
        ASSERT_NE(b, nullptr) << c.asked.toStdString();
        EXPECT_EQ(b, rt.find(c.registered)) << c.asked.toStdString();
        EXPECT_EQ(b->name, c.registered);
    }
    for (QStringView missing : {u"", u"vbCrL", u"vbCrLfX", u"Gr\u00f6sse", u"Len "})
        EXPECT_EQ(rt.find(missing), nullptr) << missing.toString().toStdString();
}

TEST(RuntimeTable, EntriesKeepTheirAddressWhileTheTableGrows) {
    script::Runtime rt;
    rt.addConstant(QStringLiteral("First"), Variant(int32_t(-1)));
    const script::Builtin* first = rt.find(u"first");
    std::vector<const script::Builtin*> seen;
    for (int i = 0; i < 3000; ++i) {
        rt.addConstant(QStringLiteral("Name%1").arg(i), Variant(int32_t(i)));
        seen.push_back(rt.find(QStringLiteral("name%1").arg(i)));
    }
    EXPECT_EQ(rt.find(u"FIRST"), first);
    EXPECT_EQ(constantOf(first).longValue(), -1);
    for (int i = 0; i < 3000; ++i) {
        const script::Builtin* b = rt.find(QStringLiteral("NAME%1").arg(i));
        ASSERT_EQ(b, seen[i]) << i;
        EXPECT_EQ(constantOf(b).longValue(), i);
    }
}

TEST(RuntimeTable, ARegistrationAgainReplacesTheEntryInPlace) {
    script::Runtime rt;
    script::registerStandardRuntime(rt);
    rt.addFunction(QStringLiteral("Twice"), 1, 1, [](script::CallContext&, Args a) {
        return Variant(int32_t(a[0].longValue() * 2));
    });
    const script::Builtin* before = rt.find(u"twice");
    script::Engine engine(rt);
    engine.addCode(u"Function Use(n) : Use = TWICE(n) : End Function");
    std::vector<Variant> args = {Variant(int32_t(21))};
    EXPECT_EQ(engine.run(u"Use", args).longValue(), 42);

    // Another spelling of the name, and now three times: the compiled call sees it.
    rt.addFunction(QStringLiteral("TWICE"), 1, 1, [](script::CallContext&, Args a) {
        return Variant(int32_t(a[0].longValue() * 3));
    });
    EXPECT_EQ(rt.find(u"Twice"), before);
    EXPECT_EQ(before->name, QStringLiteral("TWICE"));
    args = {Variant(int32_t(21))};
    EXPECT_EQ(engine.run(u"Use", args).longValue(), 63);

    // A constant in its place is a constant, not a function.
    rt.addConstant(QStringLiteral("Twice"), Variant(int32_t(7)));
    EXPECT_EQ(rt.find(u"twice"), before);
    EXPECT_EQ(constantOf(before).longValue(), 7);
}

}  // namespace
