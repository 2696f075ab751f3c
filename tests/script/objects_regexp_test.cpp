// VBScript.RegExp through its members: matching with JavaScript's rules, Execute with its Match
// and SubMatches objects, the replacement language, empty matches under Global, and the
// errors of bad patterns.
#include "objects_test_support.h"

using namespace objects_test;

namespace {

struct Flags {
    bool global = false, ignoreCase = false, multiline = false;
};

ObjectRef regexp(const QString& pattern, Flags f = {}) {
    ObjectRef re = create("VBScript.RegExp");
    let(re, "Pattern", Variant(pattern));
    let(re, "Global", Variant(f.global));
    let(re, "IgnoreCase", Variant(f.ignoreCase));
    let(re, "Multiline", Variant(f.multiline));
    return re;
}

TEST(RegExp, TestFollowsJavaScriptRules) {
    const Flags none, icase{false, true, false}, multi{false, false, true};
    struct Case {
        QString pattern;
        Flags flags;
        QString subject;
        bool matches;
    } cases[] = {
        {"^\\d{3}-\\d{4}$", none, "123-4567", true},
        {"^\\d{3}-\\d{4}$", none, "123-45678", false},
        {"abc", none, "xABCx", false},
        {"abc", icase, "xABCx", true},
        {QString::fromUtf16(u"ａｂ"), icase, QString::fromUtf16(u"ＡＢ"), true},  // beyond ASCII
        {"a$", none, "a\n", false},  // "$" is the very end without Multiline
        {"a$", multi, "a\nb", true},
        {"^b", none, "a\nb", false},
        {"^b", multi, "a\nb", true},
        {"a.b", none, "a\nb", false},  // "." stops at a line end
        {"a[^]b", none, "a\nb", true},
        {"[]", none, "anything", false},
        {"\\u0041\\x42", none, "AB", true},
        {"(a)|\\1b", none, "b", true},  // a group that did not take part matches ""
        {"", none, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(regexp(c.pattern, c.flags), "Test", {Variant(c.subject)}).boolValue(),
                  c.matches)
            << c.pattern.toStdString() << " on " << c.subject.toStdString();
}

TEST(RegExp, ExecuteHandsOutMatchesWithTheirGroups) {
    ObjectRef re = regexp("(\\d+)-(\\d+)?", {true});
    QString subject = QString::fromUtf16(u"😀 10-20, 3-");
    ObjectRef matches = object(call(re, "Execute", {Variant(subject)}));
    EXPECT_EQ(matches->typeName(), "IMatchCollection2");
    ASSERT_EQ(get(matches, "Count").longValue(), 2);

    ObjectRef first = object(get(matches, "Item", {Variant(int32_t(0))}));
    EXPECT_EQ(text(get(first, "")), "10-20");            // Value is the default member
    EXPECT_EQ(get(first, "FirstIndex").longValue(), 3);  // UTF-16 units: the emoji is two
    EXPECT_EQ(get(first, "Length").longValue(), 5);
    ObjectRef subs = object(get(first, "SubMatches"));
    EXPECT_EQ(get(subs, "Count").longValue(), 2);
    EXPECT_EQ(text(get(subs, "", {Variant(int32_t(1))})), "20");

    std::vector<Variant> all = forEach(matches);
    ASSERT_EQ(all.size(), 2u);
    ObjectRef second = object(all[1]);
    EXPECT_EQ(text(get(second, "Value")), "3-");
    EXPECT_EQ(get(second, "FirstIndex").longValue(), 10);
    // A group that took no part is Empty, not a zero-length text.
    EXPECT_TRUE(get(object(get(second, "SubMatches")), "Item", {Variant(int32_t(1))}).isEmpty());

    EXPECT_EQ(errorOf([&] { get(matches, "Item", {Variant(int32_t(2))}); }).number(), 5);
    EXPECT_EQ(errorOf([&] { get(subs, "Item", {Variant(int32_t(-1))}); }).number(), 5);

    // Without Global only the first match is given; no match gives an empty collection.
    let(re, "Global", Variant(false));
    EXPECT_EQ(get(object(call(re, "Execute", {Variant(subject)})), "Count").longValue(), 1);
    EXPECT_EQ(get(object(call(re, "Execute", {Variant("none")})), "Count").longValue(), 0);
}

TEST(RegExp, ReplaceLanguage) {
    const Flags once, all{true};
    struct Case {
        QString pattern;
        Flags flags;
        QString subject, replacement, expected;
    } cases[] = {
        {"(\\w+)@(\\w+)", once, "id: taro@example", "$2 <$1>", "id: example <taro>"},
        {"b", once, "abc", "[$&]", "a[b]c"},
        {"b", once, "abc", "[$`|$']", "a[a|c]c"},
        {"b", once, "abc", "$$", "a$c"},
        {"b", once, "abc", "$0$3$x$", "a$0$3$x$c"},  // no such group: the text stays
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", once, "abcdefghij", "$10-$1", "j-a"},
        {"(a)(b)", once, "ab", "$10", "a0"},  // $1 followed by 0 when there is no group 10
        {"o", once, "foo boo", "0", "f0o boo"},
        {"o", all, "foo boo", "0", "f00 b00"},
        {"O", {true, true, false}, "foo", "0", "f00"},
        {"x*", all, "abc", "-", "-a-b-c-"},  // empty matches step one character on
        {"^", {true, false, true}, "a\nb", "> ", "> a\n> b"},
        {"\\s+$", once, "trail  ", "", "trail"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(call(regexp(c.pattern, c.flags), "Replace",
                            {Variant(c.subject), Variant(c.replacement)})),
                  c.expected)
            << c.pattern.toStdString() << " -> " << c.replacement.toStdString();
}

// A procedure reference as scripts pass one with GetRef: its default member is called with the
// match, the groups, the position and the whole text.
class Recorder : public automation::Object {
public:
    std::vector<std::vector<Variant>> calls;
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Recorder>;
        static const automation::ClassInfo info(
            QStringLiteral("Recorder"),
            {M::method(
                QStringLiteral("Call"),
                [](Recorder& r, automation::Args a) {
                    r.calls.emplace_back(a.begin(), a.end());
                    return Variant(QStringLiteral("<%1>").arg(a[0].stringValue().toUpper()));
                },
                0, uint8_t(automation::CallKind::Method), true)});
        return info;
    }
};

TEST(RegExp, ReplaceWithAProcedure) {
    auto proc = std::make_shared<Recorder>();
    QString out = text(
        call(regexp("(a)|(b)", {true}), "Replace", {Variant("xaby"), Variant(ObjectRef(proc))}));
    EXPECT_EQ(out, "x<A><B>y");
    ASSERT_EQ(proc->calls.size(), 2u);
    const auto& second = proc->calls[1];
    ASSERT_EQ(second.size(), 5u);  // match, group 1, group 2, position, text
    EXPECT_EQ(text(second[0]), "b");
    EXPECT_TRUE(second[1].isEmpty());
    EXPECT_EQ(text(second[2]), "b");
    EXPECT_EQ(second[3].longValue(), 2);
    EXPECT_EQ(text(second[4]), "xaby");
}

TEST(RegExp, BadPatternsFailWhenUsedNotWhenSet) {
    struct Case {
        QString pattern;
        int number;
    } cases[] = {
        {"(ab", 5020}, {"[ab", 5019}, {"*a", 5018}, {"[z-a]", 5021}, {"a{2,1}", 5017},
    };
    for (const Case& c : cases) {
        ObjectRef re = create("VBScript.RegExp");
        let(re, "Pattern", Variant(c.pattern));
        EXPECT_EQ(text(get(re, "Pattern")), c.pattern);
        automation::Error e = errorOf([&] { call(re, "Test", {Variant("ab")}); });
        EXPECT_EQ(e.number(), c.number) << c.pattern.toStdString();
        EXPECT_TRUE(e.description().contains(c.pattern)) << e.description().toStdString();
        // A corrected pattern works on the same object.
        let(re, "Pattern", Variant("b"));
        EXPECT_TRUE(call(re, "Test", {Variant("ab")}).boolValue());
    }
}

TEST(RegExp, NewAndCreateObjectGiveTheSameClass) {
    ObjectRef byNew = script::newBuiltinObject(u"regexp");
    ASSERT_TRUE(byNew);
    EXPECT_EQ(byNew->typeName(), "IRegExp2");
    EXPECT_EQ(create("vbscript.REGEXP")->typeName(), "IRegExp2");
    EXPECT_FALSE(script::newBuiltinObject(u"Dictionary"));
    EXPECT_FALSE(script::createRuntimeObject(u"RegExp"));
    EXPECT_FALSE(get(byNew, "Global").boolValue());
    EXPECT_EQ(text(get(byNew, "Pattern")), "");
}

}  // namespace
