// ADODB.Stream as save scripts use it: a data document saved as Shift-JIS and loaded back, the
// byte-order marks of UTF-8 and Unicode, binary streams with byte arrays, positions, lines,
// the save options, and the stream's errors.
#include "automation/text_codec.h"
#include "objects_test_support.h"

using namespace objects_test;

namespace {

// The tests drive an ADODB.Stream by member name through the create, let, get and call helpers and
// compare its answers with known bytes, texts and error numbers. A typical path sets Type and
// Charset, opens the stream, writes, saves, and then moves Position back to 0 before reading,
// because a write leaves the position behind the new data. Size and Position count bytes, while a
// count given to ReadText is in characters.
const int adTypeBinary = 1, adTypeText = 2;
const int adSaveCreateNotExist = 1, adSaveCreateOverWrite = 2;
// ReadText takes either a character count or adReadLine in the same argument, so the line request
// is a negative number that cannot be mistaken for a count.
const int adReadLine = -2, adWriteLine = 1;

// A data document text as the data file control hands it out for saving.
const QString kDocument = QString::fromUtf16(
    u"<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n"
    u"<?xml-stylesheet type=\"text/xsl\" href=\"demo.xsl\"?>\r\n"
    u"<DEPT deptno=\"10\"><deptno>10</deptno><dname>企画部①～㈱</dname>"
    u"<EMP><empno>7369</empno><ename>山田　太郎</ename></EMP></DEPT>");

// Type and Charset are set before Open, while the stream holds nothing, since changing them away
// from the start is error 3001. The stream comes back open, so a caller that opens it again gets
// error 3705.
ObjectRef textStream(const char* charset) {
    ObjectRef s = create("ADODB.Stream");
    let(s, "Type", Variant(int32_t(adTypeText)));
    let(s, "Charset", Variant(charset));
    call(s, "Open");
    return s;
}

TEST(AdodbStream, ShiftJisDataDocumentRoundTripsThroughAFile) {
    // The four spellings must select the same encoding. Each pass has its own scratch folder, so a
    // file from an earlier spelling cannot satisfy a later one.
    for (const char* charset : {"Shift_JIS", "shift-jis", "Windows-31J", "x-sjis"}) {
        Scratch dir;
        QString path = dir.path("dept10.xml");
        ObjectRef out = textStream(charset);
        call(out, "WriteText", {Variant(kDocument)});
        call(out, "SaveToFile", {Variant(path), Variant(int32_t(adSaveCreateOverWrite))});
        call(out, "Close");

        // The bytes on disk are code page 932, without a byte-order mark.
        QByteArray bytes = dir.read("dept10.xml");
        // The expected bytes come from the program's own encoder, so a mistake shared with the
        // stream would go unseen here. The literal byte pairs below pin three characters
        // independently of it.
        EXPECT_EQ(bytes, automation::cp932::encode(kDocument)) << charset;
        EXPECT_TRUE(bytes.startsWith("<?xml")) << charset;
        EXPECT_TRUE(bytes.contains("\x87\x40")) << "① in the NEC row";
        // Code page 932 pairs 81 60 with the fullwidth tilde U+FF5E, whereas other Shift-JIS
        // tables pair it with the wave dash U+301C. Mixing the two would break the comparison with
        // kDocument after loading.
        EXPECT_TRUE(bytes.contains("\x81\x60")) << "～ as code page 932 has it";
        EXPECT_TRUE(bytes.contains("\x87\x8A")) << "㈱";

        ObjectRef in = textStream(charset);
        call(in, "LoadFromFile", {Variant(path)});
        EXPECT_EQ(get(in, "Size").longValue(), bytes.size());
        EXPECT_EQ(text(call(in, "ReadText")), kDocument) << charset;
        // ReadText without a count reads to the end, which is what makes EOS true here.
        EXPECT_TRUE(get(in, "EOS").boolValue());
    }
}

TEST(AdodbStream, UnicodeAndUtf8StreamsBeginWithAByteOrderMark) {
    struct Case {
        const char* charset;
        // The lengths are given because the Unicode bytes contain a zero, where a plain C string
        // would end. UTF-8 has 3 bytes of mark, 1 for a and 3 for ①, making 7; Unicode has 2 + 2 +
        // 2 = 6. The literals are split after the mark because a following a would be read as
        // another hex digit of the escape.
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF"
                             "a\xE2\x91\xA0",
                             7)},
        {"Unicode", QByteArray("\xFF\xFE"
                               "a\0\x60\x24",
                               6)},
    };
    for (const Case& c : cases) {
        Scratch dir;
        ObjectRef s = textStream(c.charset);
        call(s, "WriteText", {Variant(u"a①")});
        // The mark is already counted after the first write, not added when the file is saved.
        EXPECT_EQ(get(s, "Size").longValue(), c.bytes.size()) << c.charset;
        EXPECT_EQ(get(s, "Position").longValue(), c.bytes.size()) << c.charset;
        call(s, "SaveToFile", {Variant(dir.path("t.txt"))});
        EXPECT_EQ(dir.read("t.txt"), c.bytes) << c.charset;

        // Reading from the start passes over the mark; writing there again keeps one mark.
        let(s, "Position", Variant(int32_t(0)));
        EXPECT_EQ(text(call(s, "ReadText")), QString::fromUtf16(u"a①")) << c.charset;
        let(s, "Position", Variant(int32_t(0)));
        // In both encodings b is as wide as a, so it replaces exactly that character and ① behind
        // it survives. A second mark or a damaged first one would show up in the text read back.
        call(s, "WriteText", {Variant("b")});
        let(s, "Position", Variant(int32_t(0)));
        EXPECT_EQ(text(call(s, "ReadText")), QString::fromUtf16(u"b①")) << c.charset;
    }
    EXPECT_EQ(text(get(create("ADODB.Stream"), "Charset")), "Unicode");  // the default
}

TEST(AdodbStream, LinesAndCountedReads) {
    ObjectRef s = textStream("Shift_JIS");
    call(s, "WriteText", {Variant(u"一行目"), Variant(int32_t(adWriteLine))});
    call(s, "WriteText", {Variant("second"), Variant(int32_t(adWriteLine))});
    call(s, "WriteText", {Variant("x")});
    // Three double-byte characters take 6 bytes and each CR LF takes 2. The final x was written
    // without adWriteLine, so nothing follows it and the total is 17.
    EXPECT_EQ(get(s, "Size").longValue(), 6 + 2 + 6 + 2 + 1);
    let(s, "Position", Variant(int32_t(0)));
    EXPECT_EQ(text(call(s, "ReadText", {Variant(int32_t(adReadLine))})),
              QString::fromUtf16(u"一行目"));
    EXPECT_EQ(get(s, "Position").longValue(), 8);  // bytes, past the CR LF
    // A counted read may stop inside a line: it starts at byte 8 and leaves the position at 11,
    // before the rest of "second".
    EXPECT_EQ(text(call(s, "ReadText", {Variant(int32_t(3))})), "sec");
    // SkipLine discards "ond" and its CR LF, moving from byte 11 to 16, where x begins.
    call(s, "SkipLine");
    // The last line has no separator behind it, so the end of the stream ends it.
    EXPECT_EQ(text(call(s, "ReadText", {Variant(int32_t(adReadLine))})), "x");
    EXPECT_EQ(text(call(s, "ReadText")), "");

    // Another line separator.
    ObjectRef lf = textStream("UTF-8");
    let(lf, "LineSeparator", Variant(int32_t(10)));
    call(lf, "WriteText", {Variant("a\r\nb"), Variant(int32_t(adWriteLine))});
    let(lf, "Position", Variant(int32_t(0)));
    // With LF alone as separator, the CR in front of it is ordinary text and stays in the line.
    // The byte-order mark at position 0 is not part of the line either.
    EXPECT_EQ(text(call(lf, "ReadText", {Variant(int32_t(adReadLine))})), "a\r");
}

TEST(AdodbStream, BinaryStreamsReadAndWriteByteArrays) {
    Scratch dir;
    // The length 4 is needed because the data starts with a zero byte, which would otherwise make
    // it an empty string.
    QString path = dir.write("raw.bin", QByteArray("\x00\x81\x60\xFF", 4));
    ObjectRef s = create("ADODB.Stream");
    let(s, "Type", Variant(int32_t(adTypeBinary)));
    call(s, "Open");
    call(s, "LoadFromFile", {Variant(path)});
    Variant bytes = call(s, "Read", {Variant(int32_t(3))});
    ASSERT_TRUE(bytes.isArray());
    EXPECT_EQ(automation::typeName(bytes), "Byte()");
    ASSERT_EQ(bytes.arrayValue()->size(), 3u);
    EXPECT_EQ((*bytes.arrayValue())[1].byteValue(), 0x81);
    EXPECT_EQ(get(s, "Position").longValue(), 3);
    // Read without a count takes the one byte left, FF, so the next call starts at the end.
    call(s, "Read");
    EXPECT_TRUE(call(s, "Read").isNull());  // reading at the end gives Null

    // Writing overwrites at the position and extends the stream; SetEOS cuts it.
    let(s, "Position", Variant(int32_t(1)));
    // The three bytes 00 81 60 go to offsets 1 to 3 of a four-byte stream. They end exactly at its
    // old end, so Size stays 4 and the content becomes 00 00 81 60.
    call(s, "Write", {bytes});
    EXPECT_EQ(get(s, "Size").longValue(), 4);
    let(s, "Position", Variant(int32_t(3)));
    // SetEOS cuts at the current position, so with 3 set above the last byte, 60, is dropped.
    call(s, "SetEOS");
    call(s, "SaveToFile", {Variant(path), Variant(int32_t(adSaveCreateOverWrite))});
    EXPECT_EQ(dir.read("raw.bin"), QByteArray("\x00\x00\x81", 3));

    // Text written can be taken back as bytes by changing Type at the start.
    ObjectRef t = textStream("Shift_JIS");
    call(t, "WriteText", {Variant(u"～")});
    // Position must be 0 before Type may change. Shift_JIS writes no mark, so the bytes read
    // afterwards are just the two of the character.
    let(t, "Position", Variant(int32_t(0)));
    let(t, "Type", Variant(int32_t(adTypeBinary)));
    Variant sjis = call(t, "Read");
    ASSERT_EQ(sjis.arrayValue()->size(), 2u);
    EXPECT_EQ((*sjis.arrayValue())[0].byteValue(), 0x81);
    EXPECT_EQ((*sjis.arrayValue())[1].byteValue(), 0x60);
}

TEST(AdodbStream, SaveOptions) {
    Scratch dir;
    QString path = dir.write("d.xml", "old");
    ObjectRef s = textStream("Shift_JIS");
    call(s, "WriteText", {Variant("new")});
    // Without an option a stream only creates: an existing file stays and the error names it.
    for (Variant option : {Variant(), Variant(int32_t(adSaveCreateNotExist))}) {
        std::vector<Variant> args{Variant(path)};
        // For the Empty option the argument is left out altogether, so the first pass tests the
        // default and the second the same rule asked for by number.
        if (!option.isEmpty()) args.push_back(option);
        automation::Error e = errorOf([&] { call(s, "SaveToFile", args); });
        EXPECT_EQ(e.number(), 58);
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        EXPECT_EQ(dir.read("d.xml"), "old");
    }
    // This is the same stream whose saves failed above, so it also shows that a refused save
    // leaves the content ready for another attempt.
    call(s, "SaveToFile", {Variant(path), Variant(int32_t(adSaveCreateOverWrite))});
    EXPECT_EQ(dir.read("d.xml"), "new");
    // The whole stream is saved wherever the position stands.
    let(s, "Position", Variant(int32_t(1)));
    call(s, "SaveToFile", {Variant(dir.path("e.xml"))});
    EXPECT_EQ(dir.read("e.xml"), "new");
    // A missing folder on the way to the target is error 76, while a missing file to load is error
    // 53.
    EXPECT_EQ(errorOf([&] { call(s, "SaveToFile", {Variant(dir.path("no/e.xml"))}); }).number(),
              76);
    EXPECT_EQ(errorOf([&] { call(s, "LoadFromFile", {Variant(dir.path("none.xml"))}); }).number(),
              53);
    EXPECT_EQ(text(call(s, "ReadText")), "ew");  // a failed load leaves the stream as it was
}

TEST(AdodbStream, Errors) {
    ObjectRef closed = create("ADODB.Stream");
    // This local hides the text() helper for the rest of the test, so results here are compared as
    // numbers.
    ObjectRef text = textStream("Shift_JIS");
    ObjectRef binary = create("ADODB.Stream");
    let(binary, "Type", Variant(int32_t(adTypeBinary)));
    call(binary, "Open");
    // Writing "abc" leaves both Size and Position at 3. The cases for Type and Charset away from
    // the start depend on that position, and Position 4 is the first value past the end.
    call(text, "WriteText", {Variant("abc")});
    struct Case {
        const char* what;
        // The lambdas hold references to the three streams and run one after another, so a case
        // that changed a stream would disturb those behind it.
        std::function<void()> run;
        int number;
    } cases[] = {
        {"WriteText on a closed stream", [&] { call(closed, "WriteText", {Variant("x")}); }, 3704},
        {"Size of a closed stream", [&] { get(closed, "Size"); }, 3704},
        {"Close of a closed stream", [&] { call(closed, "Close"); }, 3704},
        {"Open of an open stream", [&] { call(text, "Open"); }, 3705},
        {"WriteText on a binary stream", [&] { call(binary, "WriteText", {Variant("x")}); }, 3219},
        {"Read on a text stream", [&] { call(text, "Read"); }, 3219},
        {"Write of a text", [&] { call(binary, "Write", {Variant("x")}); }, 3001},
        {"an unknown character set", [&] { let(closed, "Charset", Variant("klingon")); }, 3001},
        {"Type 3", [&] { let(closed, "Type", Variant(int32_t(3))); }, 3001},
        {"Type away from the start", [&] { let(text, "Type", Variant(int32_t(1))); }, 3001},
        {"Charset away from the start", [&] { let(text, "Charset", Variant("UTF-8")); }, 3001},
        {"Position past the end", [&] { let(text, "Position", Variant(int32_t(4))); }, 3001},
        {"SaveToFile option 3",
         [&] {
             call(text, "SaveToFile", {Variant("/tmp/x"), Variant(int32_t(3))});
         },
         3001},
        {"a character outside code page 932",
         [&] { call(text, "WriteText", {Variant(u"\u00e9")}); }, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.run).number(), c.number) << c.what;
    // Size is still 3, so the character that code page 932 cannot hold added no bytes, and the
    // refused calls left both streams open or closed as they were.
    EXPECT_EQ(get(text, "Size").longValue(), 3);
    EXPECT_EQ(get(text, "State").longValue(), 1);
    EXPECT_EQ(get(closed, "State").longValue(), 0);
}

}  // namespace
