// The CP932 codec: the Windows forms of the marks that plain Shift-JIS maps differently, the NEC
// and IBM rows, byte lengths, and errors that name the character or the offset.
#include "automation/text_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "automation/error.h"

using namespace automation;
using namespace std::literals;

namespace {

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list) b.append(char(v));
    return b;
}

Error errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return Error(0);
}

}  // namespace

TEST(Cp932, RoundTripsTheWindowsForms) {
    struct Case {
        std::u16string_view text;
        QByteArray sjis;
    } cases[] = {
        {u"", {}},
        {u"～", bytes({0x81, 0x60})},  // U+FF5E, where plain Shift-JIS has the wave dash
        {u"－", bytes({0x81, 0x7C})},  // U+FF0D, where plain Shift-JIS has the minus sign
        {u"＼", bytes({0x81, 0x5F})},  // U+FF3C
        {u"∥", bytes({0x81, 0x61})},   // U+2225
        {u"￢", bytes({0x81, 0xCA})},  // U+FFE2
        {u"\\~", bytes({0x5C, 0x7E})},
        {u"①", bytes({0x87, 0x40})},
        {u"㈱", bytes({0x87, 0x8A})},
        {u"ⅰ", bytes({0xFA, 0x40})},       // IBM extension
        {u"\uE000", bytes({0xF0, 0x40})},  // the first user-defined character
        {u"山田ｱ", bytes({0x8E, 0x52, 0x93, 0x63, 0xB1})},
        {u"a\r\n\0b"sv, bytes({'a', '\r', '\n', 0, 'b'})},
    };
    for (const auto& c : cases) {
        const QString text = QStringView(c.text).toString();
        EXPECT_EQ(cp932::encode(text), c.sjis) << text.toStdString();
        EXPECT_EQ(cp932::decode(c.sjis), text) << text.toStdString();
        EXPECT_EQ(cp932::byteLength(text), c.sjis.size()) << text.toStdString();
        EXPECT_TRUE(cp932::canEncode(text));
    }
    EXPECT_EQ(cp932::byteLength(u"山田ｱ"), 5);
}

TEST(Cp932, HalfWidthKatakanaAreSingleBytes) {
    QByteArray all;
    QString expected;
    for (int b = 0xA1; b <= 0xDF; ++b) {
        all.append(char(b));
        expected.append(QChar(0xFF61 + (b - 0xA1)));
    }
    EXPECT_EQ(cp932::decode(all), expected);
    EXPECT_EQ(cp932::encode(expected), all);
    EXPECT_EQ(cp932::byteLength(expected), 63);
}

TEST(Cp932, OtherFormsOfTheSameMarksAreWrittenInTheWindowsForm) {
    // What an input method using the JIS table types is stored under the one CP932 code, and
    // reads back in the Windows form; duplicate NEC/IBM codes read as the same character.
    EXPECT_EQ(cp932::encode(u"\u301C"), bytes({0x81, 0x60}));
    EXPECT_EQ(cp932::encode(u"\u2212"), bytes({0x81, 0x7C}));
    EXPECT_EQ(cp932::decode(bytes({0x81, 0x60, 0x81, 0x7C})), QString::fromUtf16(u"～－"));
    EXPECT_EQ(cp932::decode(bytes({0xED, 0x40})), QString::fromUtf16(u"\u7E8A"));
    EXPECT_EQ(cp932::encode(u"\u7E8A"), bytes({0xFA, 0x5C}));
    EXPECT_EQ(cp932::decode(bytes({0x87, 0x90})), cp932::decode(bytes({0x81, 0xE0})));  // ≒
}

TEST(Cp932, UnmappableCharactersAreErrorsNamingThem) {
    struct Case {
        std::u16string_view text;
        const char* named;
    } cases[] = {
        {u"ab€", "U+20AC (\"€\") at position 3"},
        {u"x\U0001F600", "U+1F600"},
        {u"\xD800x", "U+D800 at position 1"},  // a lone surrogate is not a character
        {u"x\xDC00", "U+DC00 at position 2"},
        {u"x\xD83D", "U+D83D at position 2"},  // cut off after the first half of a pair
        {u"\u00A0", "U+00A0"},
        {u"\uFEFFa", "U+FEFF at position 1"},  // not taken for a byte-order mark
    };
    for (const auto& c : cases) {
        const QString text = QStringView(c.text).toString();
        Error e = errorOf([&] { cp932::encode(text); });
        EXPECT_EQ(e.number(), errc::InvalidProcedureCall);
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named)))
            << e.description().toStdString();
        EXPECT_EQ(errorOf([&] { cp932::byteLength(text); }).number(), errc::InvalidProcedureCall);
        EXPECT_FALSE(cp932::canEncode(text));
    }
}

TEST(Cp932, InvalidBytesAreErrorsNamingTheOffset) {
    struct Case {
        QByteArray data;
        const char* named;
    } cases[] = {
        {bytes({0x81}), "0x81 at offset 0"},
        {bytes({'a', 'b', 0x81}), "0x81 at offset 2"},
        {bytes({'a', 0xA0}), "0xA0 at offset 1"},
        {bytes({0x80}), "0x80 at offset 0"},
        {bytes({0x8E, 0x52, 0xFF}), "0xFF at offset 2"},
        {bytes({'a', 0x81, 0x7F}), "0x81 0x7F at offset 1"},
        {bytes({0x85, 0x40}), "0x85 0x40 at offset 0"},  // an empty row
        {bytes({0x81, 0x20, 'x'}), "0x81 0x20 at offset 0"},
    };
    for (const auto& c : cases) {
        Error e = errorOf([&] { cp932::decode(c.data); });
        EXPECT_EQ(e.number(), errc::InvalidProcedureCall);
        EXPECT_TRUE(e.description().contains(QLatin1String(c.named)))
            << c.named << ": " << e.description().toStdString();
    }
    // A failure leaves nothing behind for the next call.
    EXPECT_EQ(cp932::decode(bytes({0x82, 0xA0})), QString::fromUtf16(u"あ"));
}

TEST(Cp932, LongTextConvertsWhole) {
    QString text;
    for (int i = 0; i < 5000; ++i) text += QString::fromUtf16(u"漢ｶa");
    QByteArray sjis = cp932::encode(text);
    EXPECT_EQ(sjis.size(), 5000 * 4);
    EXPECT_EQ(cp932::decode(sjis), text);
}
