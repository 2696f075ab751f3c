// Saved settings: the default rule, and the text form's round trip of every kind of value a
// control saves.
#include "ui/property_bag.h"

#include <gtest/gtest.h>

#include "automation/error.h"
#include "ui/font.h"

using namespace ui;
using automation::Currency;
using automation::Decimal;
using automation::Error;
using automation::ObjectRef;
using automation::SafeArray;
using automation::Variant;

namespace {

// Each call makes a new Font object, so two fonts built with the same arguments are equal only by
// their attributes, not by identity. The table below depends on that: a bag that compared object
// references would store the font that equals its default.
Variant font(QString name, double size, int charset = 128) {
    return Variant(ObjectRef(Font::create(std::move(name), size, charset)));
}

// Returns 0 when nothing is thrown, so comparing the result with 380 fails on a missing error as
// well as on a wrong number. Only Error is caught; another exception type leaves the helper and
// fails the test.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(PropertyBag, AValueEqualToItsDefaultIsNotStored) {
    struct Case {
        const char* key;
        Variant value, defaultValue;
        bool stored;
    };
    // `stored` is what contains() must report after a single write. In the last row both decimals
    // are 12.5: 1250 with scale 2 and 125 with scale 1. A difference in scale alone must not count
    // as a change.
    const Case cases[] = {
        {"Caption", Variant(""), Variant(""), false},
        {"Caption", Variant("氏名"), Variant(""), true},
        {"ColumnName", Variant("0"), Variant("0"), false},
        // Numbers compare by value whatever their subtype: an Integer style against a Long default.
        {"BorderStyle", Variant(int16_t(1)), Variant(int32_t(1)), false},
        {"Size", Variant(10.0), Variant(int32_t(10)), false},
        {"KeyNo", Variant(int32_t(0)), Variant(int16_t(1)), true},
        {"Enabled", Variant(true), Variant(true), false},
        {"Enabled", Variant(false), Variant(true), true},
        {"BackColor", Variant(int32_t(0x8000000F)), Variant(int32_t(0x8000000F)), false},
        {"BackColor", Variant(int32_t(0x00FFFFFF)), Variant(int32_t(0x8000000F)), true},
        // A font equal in every attribute to the ambient font is the default.
        {"Font", font("ＭＳ ゴシック", 9.75), font("ＭＳ ゴシック", 9.75), false},
        {"Font", font("ＭＳ ゴシック", 14), font("ＭＳ ゴシック", 9.75), true},
        {"Table", Variant::nothing(), Variant::nothing(), false},
        // Empty is not the zero-length text: a cleared value survives a save.
        {"Value", Variant(), Variant(""), true},
        {"Value", Variant(Decimal(0, 0, 1250, 2, false)), Variant(Decimal(0, 0, 125, 1, false)),
         false},
    };
    // Several keys occur in more than one row, so each row gets its own bag; in a shared one, an
    // entry left by an earlier row could decide what contains() returns.
    for (const Case& c : cases) {
        PropertyBag bag;
        bag.WriteProperty(QString::fromLatin1(c.key), c.value, c.defaultValue);
        EXPECT_EQ(bag.contains(QString::fromLatin1(c.key)), c.stored) << c.key;
        // Either way the value reads back as written.
        Variant back = bag.ReadProperty(QString::fromLatin1(c.key), c.defaultValue);
        // Compared as settings, not by exact type, since a value that was not stored comes back as
        // the default passed to ReadProperty. The Integer 1 of the BorderStyle row, for example,
        // reads back as the Long 1.
        EXPECT_TRUE(PropertyBag::sameSetting(back, c.value)) << c.key;
    }
}

TEST(PropertyBag, KeysIgnoreCaseAndADefaultRemovesAnEarlierValue) {
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), Variant("a"), Variant(""));
    // The fallback "x" differs from anything written here, so the result shows whether the value
    // came from the bag or from the caller's default.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("CAPTION"), Variant("x")).stringValue(), "a");
    // Writing the default has to erase the "a" stored above, not just skip the write, or the old
    // caption would come back on the next read.
    bag.WriteProperty(QStringLiteral("caption"), Variant(""), Variant(""));
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption")));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Caption"), Variant("x")).stringValue(), "x");
    // The text form puts an equals sign between key and value, and a key that contains one is
    // already refused when it is written.
    EXPECT_EQ(errorOf([&] { bag.WriteProperty(QStringLiteral("a=b"), Variant(1.0)); }), 380);
}

TEST(PropertyBag, AFontIsSavedAndReadAsItsOwnCopy) {
    auto live = Font::create(QStringLiteral("ＭＳ ゴシック"), 9.75, 128);
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Font"), Variant(ObjectRef(live)), Variant::nothing());
    live->setSize(20);  // the control's font changes later: the saved one does not
    Variant a = bag.ReadProperty(QStringLiteral("Font"));
    // `fa` does not own the font; the Variant `a` keeps it alive, so `a` has to stay in scope for
    // as long as `fa` is used.
    auto* fa = dynamic_cast<Font*>(a.objectValue().get());
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa->size(), 9.75);
    fa->setBold(true);  // nor does what a reader does with its copy
    Variant b = bag.ReadProperty(QStringLiteral("Font"));
    auto* fb = dynamic_cast<Font*>(b.objectValue().get());
    ASSERT_NE(fb, nullptr);
    EXPECT_FALSE(fb->bold());
    // Both Variants are still alive here, so different addresses really mean two objects and not
    // one address used again.
    EXPECT_NE(fa, fb);

    // An object that is not a Font. Writing it raises 380, whereas an object value of Nothing is
    // accepted, as the tables show.
    struct Other : automation::Object {
        const automation::ClassInfo& classInfo() const override {
            static const automation::ClassInfo info(QStringLiteral("Other"), {});
            return info;
        }
    };
    EXPECT_EQ(errorOf([&] {
                  bag.WriteProperty(QStringLiteral("Table"),
                                    Variant(ObjectRef(std::make_shared<Other>())));
              }),
              380);
}

TEST(PropertyBag, TextFormRoundTripsEveryKindOfValue) {
    auto bold = Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, 128);
    bold->setBold(true);
    bold->setItalic(true);
    // A bound is the lower index followed by the number of elements, so {0, 3} covers indexes 0 to
    // 2.
    auto bytes = std::make_shared<SafeArray>(std::vector<SafeArray::Bound>{{0, 3}},
                                             automation::VarType::Byte);
    (*bytes)[0] = Variant(uint8_t(0));
    (*bytes)[1] = Variant(uint8_t(0x81));
    (*bytes)[2] = Variant(uint8_t(255));
    // Two by two elements, with lower bounds 1 and -1. Flat index 2 is left unset on purpose and
    // has to appear as Empty in the text.
    auto grid = std::make_shared<SafeArray>(std::vector<SafeArray::Bound>{{1, 2}, {-1, 2}});
    (*grid)[0] = Variant("a");
    (*grid)[1] = Variant(int32_t(2));
    (*grid)[3] = Variant::null();

    struct Case {
        const char* key;
        Variant value;
        const char* text;  // the stored line's value, where its form matters to readers
    };
    // The suffix carries the numeric type: % Integer, & Long, ! Single, # Double, @ Currency.
    // Longs are normally decimal, even negative ones such as -123456, while 0x8000000F and
    // 0x80000008 are written in hexadecimal. 0x0080C0FF gives 8438015. Currency counts in
    // ten-thousandths, so raw -123456789 is -12345.6789.
    const Case cases[] = {
        {"Caption", Variant("氏名"), "\"氏名\""},
        {"Tricky", Variant(QStringLiteral("say \"hi\"\\\nline 2\ttab\r")), nullptr},
        {"Lone", Variant(QString(QChar(0xD800)) + QStringLiteral("x\x01")), nullptr},
        {"Emoji", Variant(QStringLiteral("😀")), "\"😀\""},
        {"Empty text", Variant(""), "\"\""},
        {"Alignment", Variant(int16_t(-2)), "-2%"},
        {"KeyNo", Variant(int32_t(-123456)), "-123456&"},
        {"BackColor", Variant(int32_t(0x8000000F)), "&H8000000F&"},
        {"ForeColor", Variant(int32_t(0x80000008)), "&H80000008&"},
        {"Fixed colour", Variant(int32_t(0x0080C0FF)), "8438015&"},
        {"Single", Variant(1.1f), "1.1!"},
        {"Double", Variant(0.1), "0.1#"},
        {"Tiny", Variant(5e-324), nullptr},
        {"Currency", Variant(Currency::fromRaw(-123456789)), "-12345.6789@"},
        {"Decimal", Variant(Decimal(0, 0, 1250, 2, false)), "Decimal(12.50)"},
        {"Big decimal", Variant(Decimal(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 28, true)), nullptr},
        {"Date", Variant::date(38168.58690972222), nullptr},
        {"Byte", Variant(uint8_t(200)), "Byte(200)"},
        {"Enabled", Variant(false), "False"},
        {"IsHilight", Variant(true), "True"},
        {"Value", Variant(), "Empty"},
        {"Null", Variant::null(), "Null"},
        {"Table", Variant::nothing(), "Nothing"},
        {"Missing", Variant::missing(), nullptr},
        {"Font", Variant(ObjectRef(bold)), nullptr},
        {"Binary", Variant(automation::ArrayRef(bytes)), nullptr},
        {"Grid", Variant(automation::ArrayRef(grid)),
         "Array<Variant>[1:2, -1:2]{\"a\", 2&, Empty, Null}"},
    };
    PropertyBag bag;
    // No row has the value 12345, so none equals its default and every one is stored. A row that
    // did would be left out of the text and upset the line count at the end.
    for (const Case& c : cases)
        bag.WriteProperty(QString::fromLatin1(c.key), c.value, Variant(int32_t(12345)));
    QString text = bag.toText();
    PropertyBag back = PropertyBag::fromText(text);
    EXPECT_EQ(back.keys(), bag.keys());
    for (const Case& c : cases) {
        QString key = QString::fromLatin1(c.key);
        Variant v = back.ReadProperty(key);
        // The type needs its own check because sameSetting treats numbers of different subtypes as
        // equal and would not notice an Integer that came back as a Long.
        EXPECT_EQ(v.type(), c.value.type()) << c.key;
        // The Table row holds no object and falls through to the last branch. Every font is
        // compared with `bold`, so a second font row would need its own expected font.
        if (c.value.isObject() && c.value.objectValue())
            EXPECT_TRUE(dynamic_cast<Font*>(v.objectValue().get())->sameAs(*bold)) << c.key;
        else if (c.value.isArray())
            EXPECT_TRUE(PropertyBag::sameSetting(v, c.value)) << c.key;
        else
            EXPECT_TRUE(v.sameAs(c.value))
                << c.key << " read back as " << settingToText(v).toStdString();
        if (c.text) {
            // The newline at the end of the searched text makes the value reach the end of its
            // line; anything written after it fails the match.
            EXPECT_TRUE(
                text.contains(key + QLatin1String(" = ") + QString::fromUtf8(c.text) + u'\n'))
                << c.key << " in\n"
                << text.toStdString();
        }
    }
    // One line per key: nothing inside a value breaks a line.
    EXPECT_EQ(text.count(u'\n'), static_cast<int>(std::size(cases)));
}

TEST(PropertyBag, MalformedTextIsRefusedNamingTheLine) {
    // One mistake per entry: 5 has no type suffix, 99999% is beyond the Integer maximum of 32767,
    // and [0:2] announces two elements where only one is given.
    const char* bad[] = {
        "Caption = \"open",
        "Size = 5",
        "Size = 99999%",
        "= 5&",
        "Font = Font(Name=\"x\", Colour=1&)",
        "Caption \"a\"",
        "Grid = Array<Variant>[0:2]{1&}",
        "Value = Decimal(1.2.3)",
        "Value = Widget(1)",
        "Size = 5& 6&",
    };
    for (const char* line : bad) {
        try {
            PropertyBag::fromText(
                QStringLiteral("Caption = \"ok\"\n\n%1\n").arg(QString::fromUtf8(line)));
            ADD_FAILURE() << "accepted: " << line;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 380) << line;
            EXPECT_TRUE(e.description().startsWith(QLatin1String("line 3")))
                << line << ": " << e.description().toStdString();
        }
    }
}
