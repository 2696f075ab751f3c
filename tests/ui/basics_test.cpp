// Units, colours, fonts and the control surface.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include "automation/error.h"
#include "ui/colors.h"
#include "ui/font.h"
#include "ui/units.h"
#include "ui/user_control.h"

using namespace ui;
using automation::Variant;

// The expected values rest on 1440 twips and 96 pixels to the inch, so a pixel is 1440 / 96 = 15
// twips.
TEST(Units, FifteenTwipsAPixelAndNinetySixPixelsAnInch) {
    struct Case {
        double value;
        ScaleMode from, to;
        double expected;
    };
    // Worked rows: 5895 twips / 15 = 393 pixels, 25.4 millimetres is one inch and so 96 pixels,
    // and 72 points is also one inch and so 1440 twips.
    const Case cases[] = {
        {15, ScaleMode::Twips, ScaleMode::Pixels, 1},
        {1440, ScaleMode::Twips, ScaleMode::Millimeters, 25.4},
        {25.4, ScaleMode::Millimeters, ScaleMode::Pixels, 96},
        {5895, ScaleMode::Twips, ScaleMode::Pixels, 393},
        {72, ScaleMode::Points, ScaleMode::Twips, 1440},
        {1, ScaleMode::Centimeters, ScaleMode::Millimeters, 10},
        {1, ScaleMode::Inches, ScaleMode::Twips, 1440},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(convert(c.value, c.from, c.to), c.expected, 1e-9) << c.value;
    // Twips go exactly both ways.
    for (int px = 0; px < 2000; ++px) EXPECT_EQ(fromPixels(px, ScaleMode::Twips), px * 15.0);
    // Whole pixels are rounded to the nearest, not cut off: 22 / 15 is 1.47 and gives 1, 23 / 15
    // is 1.53 and gives 2.
    EXPECT_EQ(toWholePixels(22, ScaleMode::Twips), 1);
    EXPECT_EQ(toWholePixels(23, ScaleMode::Twips), 2);
    EXPECT_THROW(scaleModeFromNumber(4), automation::Error);
}

TEST(Colors, FixedAndSystemColours) {
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB hex order:
    // 0x0080C0FF is red FF, green C0, blue 80.
    EXPECT_EQ(toQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0x0080C0FF), QColor(0xFF, 0xC0, 0x80));
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x00563412);
    QPalette pal = QGuiApplication::palette();
    // System colours are looked up in the application's palette, so the expected values come from
    // there too and the test holds under any theme.
    EXPECT_EQ(toQColor(syscolor::WindowBackground), pal.color(QPalette::Base));
    EXPECT_EQ(toQColor(syscolor::ButtonFace), pal.color(QPalette::Button));
    EXPECT_EQ(toQColor(syscolor::WindowText), pal.color(QPalette::Text));
    EXPECT_TRUE(isSystemColor(syscolor::ButtonFace));
    EXPECT_FALSE(isSystemColor(kWhite));
    // What scripts pass: any whole number that is a colour; nothing else.
    EXPECT_EQ(colorFromVariant(Variant(16777215.0)), kWhite);
    EXPECT_EQ(colorFromVariant(Variant(int16_t(255))), 0xFF);
    // 0x01000000 is one past the largest 24-bit colour, 1.5 is not whole, and a Boolean is refused
    // although it could be converted to a number.
    for (Variant bad :
         {Variant(int32_t(0x01000000)), Variant(int32_t(0x80000019)), Variant(1.5), Variant(true)})
        EXPECT_THROW(colorFromVariant(bad), automation::Error);
    EXPECT_THROW(colorFromVariant(Variant("red")), automation::Error);
}

TEST(Fonts, TheLayoutsFontsAreSubstitutedByTheIpaFonts) {
    // QFontInfo names the font really matched, while QFont::family() only repeats the name asked
    // for; the substitution shows only through the former.
    EXPECT_EQ(QFontInfo(Font(QStringLiteral("ＭＳ ゴシック"), 14).toQFont()).family(), "IPAGothic");
    EXPECT_EQ(QFontInfo(Font(QStringLiteral("ＭＳ Ｐゴシック"), 9).toQFont()).family(),
              "IPAPGothic");
}

TEST(Fonts, ChangesInPlaceAreAnnounced) {
    auto f = Font::create(QStringLiteral("ＭＳ ゴシック"), 9.75, Font::kShiftJisCharset);
    QStringList changes;
    f->connectEvents([&](const QString& event, automation::Args args) {
        EXPECT_EQ(event, "FontChanged");
        changes << args[0].stringValue();
    });
    // As the engine does it: ctl.Font.Name = ..., ctl.Font.Size = 14.
    f->let(QStringLiteral("Name"), Variant("ＭＳ Ｐゴシック"));
    f->let(QStringLiteral("Size"), Variant(int16_t(14)));
    // The size was set as an integer and comes back as a double: the values are compared, not
    // their types.
    f->let(QStringLiteral("Size"), Variant(14.0));  // unchanged: no announcement
    f->let(QStringLiteral("Bold"), Variant(true));
    // Setting Bold is announced under the name Weight, and the repeated size adds no entry.
    EXPECT_EQ(changes, QStringList({"Name", "Size", "Weight"}));
    // A currency value is held as a whole number of ten-thousandths, so 14 reads as 140000.
    EXPECT_EQ(f->get(QStringLiteral("Size")).currencyValue().raw, 140000);
    EXPECT_EQ(f->toQFont().pointSizeF(), 14);
    EXPECT_TRUE(f->toQFont().bold());
    EXPECT_THROW(f->setSize(0), automation::Error);
    EXPECT_THROW(f->setName(QString()), automation::Error);
}

TEST(Fonts, NameAndSizeTogetherAreOneChange) {
    // What changes is announced once, by its name when only one of the two changed; a bad
    // value changes neither.
    struct Case {
        const char* name;
        double size;
        QStringList announced;
    };
    // The rows run in order on one font, each starting from what the row before left. An empty
    // name announces that both changed. 10.00001 equals 10 at four decimals, so the last row
    // announces nothing.
    const Case cases[] = {
        {"ＭＳ ゴシック", 14, {""}},
        {"ＭＳ ゴシック", 10, {"Size"}},
        {"ＭＳ 明朝", 10, {"Name"}},
        {"ＭＳ 明朝", 10.00001, {}},
    };
    auto f = Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, Font::kShiftJisCharset);
    QStringList changes;
    f->connectEvents(
        [&](const QString&, automation::Args args) { changes << args[0].stringValue(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        f->setNameAndSize(QString::fromUtf8(c.name), c.size);
        EXPECT_EQ(changes, c.announced);
        EXPECT_EQ(f->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(f->toQFont().family(), QString::fromUtf8(c.name));
        // The comparison counts as 1 or 0, so 14 is expected for the first row and 10 for the
        // rest.
        EXPECT_EQ(f->toQFont().pointSizeF(), 10 + 4 * (c.size == 14));
    }
    changes.clear();
    // Each call pairs one bad value with a good one that differs from the current state, so a
    // half-applied change would show in the name or the size below.
    EXPECT_THROW(f->setNameAndSize(QStringLiteral("ＭＳ ゴシック"), 0), automation::Error);
    EXPECT_THROW(f->setNameAndSize(QStringLiteral(" "), 12), automation::Error);
    EXPECT_EQ(f->name(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(f->size(), 10);
    EXPECT_TRUE(changes.isEmpty());
}

TEST(Fonts, FontsAlikeShareOneQFontAndEachStaysItsOwn) {
    auto a = Font::create(QStringLiteral("ＭＳ ゴシック"), 14);
    auto b = a->clone();
    // isCopyOf asks for shared data, which is stricter than two fonts comparing equal.
    EXPECT_TRUE(a->toQFont().isCopyOf(b->toQFont()));
    // Every mix of the attributes, each asked right after a font that differs from it in one
    // attribute only, with the fonts made before pushed out: it has the attributes asked for.
    auto mix = [](int i) {
        // Each bit of i picks one attribute, from name (1) to strikethrough (32): i = 5 is the
        // second name, size 9, bold.
        auto f = Font::create(i & 1 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック"),
                              i & 2 ? 12 : 9);
        f->setBold(i & 4);
        f->setItalic(i & 8);
        f->setUnderline(i & 16);
        f->setStrikethrough(i & 32);
        return f;
    };
    std::vector<std::shared_ptr<Font>> others;
    // Sizes 20 to 35 match no mix, which uses only 9 and 12.
    for (int i = 0; i < 16; ++i) others.push_back(Font::create(QStringLiteral("Sans"), 20 + i));
    for (int i = 0; i < 64; ++i)
        for (int bit = 1; bit < 64; bit <<= 1) {
            for (const auto& other : others) other->toQFont();
            // Flipping one bit gives the nearest neighbour: for i = 5 and bit = 4 it is the same
            // font without bold. A lookup that overlooked that attribute would hand back the
            // neighbour's QFont.
            mix(i ^ bit)->toQFont();
            const auto f = mix(i);
            const QFont q = f->toQFont();
            EXPECT_EQ(q.family(), f->name());
            EXPECT_EQ(q.pointSizeF(), f->size());
            EXPECT_EQ(q.bold(), f->bold());
            EXPECT_EQ(q.italic(), f->italic());
            EXPECT_EQ(q.underline(), f->underline());
            EXPECT_EQ(q.strikeOut(), f->strikethrough());
        }
    // A change to one of two alike fonts leaves the other's as it was.
    const QFont before = b->toQFont();
    a->setBold(true);
    EXPECT_TRUE(a->toQFont().bold());
    EXPECT_FALSE(b->toQFont().bold());
    EXPECT_EQ(b->toQFont(), before);
}

namespace {
struct Sized : UserControl {
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info(QStringLiteral("Sized"), {});
        return info;
    }
    // The surface is the child's Qt parent and deletes it, so no destructor is needed.
    QWidget* child = new QWidget(surface());
    int resizes = 0;
    // The scale sizes are those of the inner area, so the child fills whatever the border leaves.
    void Resize() override {
        ++resizes;
        placeChild(child, 0, 0, scaleWidth(), scaleHeight());
    }
};
}  // namespace

TEST(Surface, TheBorderNarrowsTheInnerAreaAndRefitsTheChildren) {
    auto c = std::make_shared<Sized>();
    c->sendInitialize();
    c->setSize(1500, 600);
    // The single call covers both sendInitialize and setSize; 1500 by 600 twips is 100 by 40
    // pixels.
    EXPECT_EQ(c->resizes, 1);
    EXPECT_EQ(c->child->geometry(), QRect(0, 0, 100, 40));
    // A 3-D single border is two pixels each side; a flat one, one.
    c->surface()->setBorderStyle(1);
    EXPECT_EQ(c->scaleWidth(), 1500 - 4 * 15);
    // The child's (0, 0) is the corner of the inner area, hence (2, 2) on the widget, and 100 - 4
    // by 40 - 4 pixels remain.
    EXPECT_EQ(c->child->geometry(), QRect(2, 2, 96, 36));
    c->surface()->setAppearance(0);
    EXPECT_EQ(c->child->geometry(), QRect(1, 1, 98, 38));
    // childGeometry answers in twips from the inner corner, so the border that shifts the Qt
    // geometry to (1, 1) does not appear here.
    EXPECT_EQ(c->childGeometry(c->child), QRectF(0, 0, 98 * 15, 38 * 15));
    EXPECT_THROW(c->surface()->setBackStyle(2), automation::Error);
    EXPECT_THROW(c->surface()->setBackColor(0x02000000), automation::Error);
}

TEST(UserControl, AControlWhoseWindowIsGoneRefusesCallsInsteadOfCrashing) {
    struct Named : UserControl {
        const automation::ClassInfo& classInfo() const override {
            using M = automation::Members<Named>;
            static const automation::ClassInfo info(
                QStringLiteral("Named"), {M::property(QStringLiteral("Width"), [](Named& n) {
                    return Variant(n.width());
                })});
            return info;
        }
    };
    auto c = std::make_shared<Named>();
    {
        QWidget window;
        // The window now owns the surface and deletes it at the end of this block, while the
        // shared pointer keeps the control itself alive.
        c->surface()->setParent(&window);
    }
    EXPECT_FALSE(c->hasSurface());
    try {
        c->get(QStringLiteral("Width"));
        // Reached only when the read returns normally, which would otherwise let the test pass
        // without any error raised.
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 398);
    }
}
