// LoadLayout on real layout files: what lands in Pages and Controls, the letter-case rules,
// the failures with their numbers and the state they leave, and the sample folder's layout.
#include <QRegularExpression>

#include "automation/error.h"
#include "automation/limits.h"
#include "model_test_support.h"

namespace model_tests {
namespace {

namespace errc = automation::errc;

// Lists the names in collection order. itemAt counts from 1, so the loop ends at Count()
// inclusive. Comparing the result with a literal list checks names, their letter case, order and
// number at once.
QStringList keysOf(const yControls& controls) {
    QStringList keys;
    for (int i = 1; i <= controls.Count(); ++i) keys << controls.itemAt(i)->Name();
    return keys;
}

// Properties come back spelled as the layout wrote them, such as "Caption", although look-ups
// ignore letter case. A comparison with this list is therefore stricter than fetching each
// property by its key.
QStringList namesOf(const yProperties& properties) {
    QStringList names;
    for (int i = 1; i <= properties.Count(); ++i) names << properties.itemAt(i)->Name();
    return names;
}

// Loads one ordinary layout and follows it through every level of the model: the two collections,
// a control's own numbers, then its Properties and Scripts with their links back to the control.
TEST(LayoutLoader, ReadsPagesControlsPropertiesAndScripts) {
    auto parser = yParser::create();
    parser->LoadLayout(Variant(fixture("layout_basic.xml")));
    ASSERT_TRUE(parser->Controls());
    // Name() is the key that joins the control's name and its occurrence, so "deptno" with
    // occurrence 1 becomes "deptno_1". The line control has no properties, hence no occurrence,
    // and keeps its bare name.
    EXPECT_EQ(keysOf(*parser->Controls()),
              (QStringList{"lblDeptno_1", "deptno_1", "empno_1", "line1"}));
    auto pages = parser->Pages();
    ASSERT_EQ(pages->Count(), 2);
    // Page values are stored as doubles, unlike the control properties further down. sameAs is
    // given a double for that reason, and the two spellings of the keys show that a look-up
    // ignores letter case.
    EXPECT_TRUE(pages->itemByKey(QStringLiteral("pageheight"))->Value().sameAs(Variant(180.0)));
    EXPECT_TRUE(pages->itemByKey(QStringLiteral("PAGEWIDTH"))->Value().sameAs(Variant(250.5)));

    // Scripts write p.Controls(1) and p.Pages("pagewidth"): the arguments go to Item.
    EXPECT_EQ(parser->get(u"Controls", {Variant(int32_t(2))}).objectValue(),
              parser->Controls()->itemByKey(QStringLiteral("deptno_1")));
    // The first get passes its argument on and yields the page object; the second, with an empty
    // member name, reads that object's default member, which is its value.
    EXPECT_TRUE(parser->get(u"Pages", {Variant("pagewidth")})
                    .objectValue()
                    ->get(u"")
                    .sameAs(Variant(250.5)));

    auto label = parser->Controls()->itemAt(1);
    EXPECT_EQ(label->ControlType(), ect_Label);
    EXPECT_EQ(label->Properties()->itemByKey(QStringLiteral("caption"))->Value().stringValue(),
              u"部門番号");

    auto deptno = parser->Controls()->itemByKey(QStringLiteral("deptno_1"));
    EXPECT_EQ(deptno->ControlType(), ect_TextBox);
    // The place and size come from attributes of the control and are converted to numbers on
    // loading. They have members of their own and do not show up in Properties, as the list of
    // names below confirms.
    EXPECT_EQ(deptno->Top(), 10);
    EXPECT_EQ(deptno->Left(), 40);
    EXPECT_EQ(deptno->Height(), 6);
    EXPECT_EQ(deptno->Width(), 20.25);
    // The occurrence stays among the properties even though it has already been used to build the
    // control's key.
    EXPECT_EQ(namesOf(*deptno->Properties()), (QStringList{"occurrence", "fieldtype", "size"}));
    auto size = deptno->Properties()->itemByKey(QStringLiteral("size"));
    EXPECT_TRUE(size->Value().sameAs(Variant("2")));  // stored as text
    EXPECT_EQ(size->Parent(), deptno);
    ASSERT_EQ(deptno->Scripts()->Count(), 1);
    auto script = deptno->Scripts()->itemByKey(QStringLiteral("deptno_events"));
    // The line break inside the script must survive loading as a line feed, because the script
    // engine needs the statements on separate lines.
    EXPECT_EQ(script->Text(), u"Sub deptno_1_Change()\nEnd Sub");
    EXPECT_EQ(script->Parent(), deptno);

    auto line = parser->Controls()->itemAt(4);
    EXPECT_EQ(line->ControlType(), ect_Line);
    EXPECT_EQ(line->Width(), 230);
    EXPECT_EQ(line->Properties()->Count(), 0);
}

TEST(LayoutLoader, FindsTheFirstAreaAndComparesNamesInLowerCase) {
    auto parser = yParser::create();
    parser->LoadLayout(Variant(fixture("layout_edge_cases.xml")));
    ASSERT_TRUE(parser->Controls());
    // The nested area, not AREA and not the second one.
    EXPECT_EQ(keysOf(*parser->Controls()), (QStringList{"Ename_3", "combo_1", "untyped"}));

    auto ename = parser->Controls()->itemAt(1);
    EXPECT_EQ(ename->ControlType(), ect_TextBox);  // Type="TextBox"
    EXPECT_EQ(ename->ControlName(), u"Ename");     // NAME
    EXPECT_EQ(ename->Top(), 12.5);
    EXPECT_EQ(namesOf(*ename->Properties()), (QStringList{"Caption", "occurrence"}));
    // The look-up finds the property under the lower-case key, while Name() still returns the
    // spelling of the layout.
    EXPECT_EQ(ename->Properties()->itemByKey(QStringLiteral("caption"))->Name(), u"Caption");
    ASSERT_EQ(ename->Scripts()->Count(), 2);
    EXPECT_EQ(ename->Scripts()->itemByKey(QStringLiteral("first"))->Text(), u"If a < b Then x = 1");
    // A script's name is its first attribute, whatever that attribute is called.
    EXPECT_EQ(ename->Scripts()->itemAt(2)->Name(), u"first attribute wins");

    auto combo = parser->Controls()->itemAt(2);
    // A type that the loader does not recognise is no failure. The control is added with
    // ect_Unknown, and so is the one below that is named "untyped".
    EXPECT_EQ(combo->ControlType(), ect_Unknown);
    EXPECT_EQ(namesOf(*combo->Properties()),
              (QStringList{"caption", "occurrence"}));  // yfl:caption
    EXPECT_EQ(parser->Controls()->itemAt(3)->ControlType(), ect_Unknown);

    // A page's name is its first attribute too; the empty "extras" adds nothing.
    auto pages = parser->Pages();
    ASSERT_EQ(pages->Count(), 2);
    // Pages keep the order in which the layout lists them, so positions can be checked as well as
    // keys.
    EXPECT_TRUE(pages->itemAt(1)->Value().sameAs(Variant(210.0)));
    EXPECT_EQ(pages->itemAt(1)->Name(), u"pagewidth");
    EXPECT_EQ(pages->itemAt(2)->Name(), u"pageheight");
}

TEST(LayoutLoader, DocumentsWithoutAnAreaChangeNothing) {
    // The end tag of the area is missing, so the text is not well-formed XML and yields no
    // document. The next file is well-formed, but its element is AREA, which the search for "area"
    // does not match.
    TempFile malformed("<screen><area></screen>");
    TempFile upperCaseArea("<screen><AREA><extras/></AREA></screen>");
    TempFile emptyFile("");
    // Each entry is a different way to end up without an area: no file, unreadable XML, the wrong
    // letter case, zero bytes, and an Empty or Null argument. None of them may raise an error.
    const Variant sources[] = {
        Variant(fixture("layout_missing.xml")),
        Variant(malformed.path()),
        Variant(upperCaseArea.path()),
        Variant(emptyFile.path()),
        Variant(QStringLiteral("c:\\qorda\\demo.xml")),
        Variant(),
        Variant::null(),
    };
    for (const Variant& source : sources) {
        // On a new parser the collections stay null, which differs from an area without controls:
        // that gives a collection whose Count() is 0.
        auto fresh = yParser::create();
        fresh->LoadLayout(source);
        EXPECT_FALSE(fresh->Controls());  // how the engine sees a layout that cannot be read
        EXPECT_FALSE(fresh->Pages());

        // The same source is now tried on a parser that already holds a layout. Comparing the
        // pointers proves that the old collections were kept, not rebuilt with equal contents, and
        // the count proves that they were not emptied.
        auto loaded = yParser::create();
        loaded->LoadLayout(Variant(fixture("layout_basic.xml")));
        auto controls = loaded->Controls();
        auto pages = loaded->Pages();
        loaded->LoadLayout(source);
        EXPECT_EQ(loaded->Controls(), controls);
        EXPECT_EQ(loaded->Pages(), pages);
        EXPECT_EQ(controls->Count(), 4);
    }
}

// A layout that declares entities is refused with an error that names the file, and the
// layout loaded before stays.
TEST(LayoutLoader, ALayoutThatDeclaresEntitiesIsRefused) {
    TempFile declaring(R"(<!DOCTYPE s [<!ENTITY t "x">]><s xmlns:yfl="urn:x"><area>)"
                       R"(<yfl:control type="label" name="a"><caption>&t;</caption></yfl:control>)"
                       R"(</area></s>)");
    auto parser = yParser::create();
    parser->LoadLayout(Variant(fixture("layout_basic.xml")));
    auto controls = parser->Controls();
    QString description;
    // No failure is reported inside the try block if LoadLayout returns normally. That case is
    // still caught, because description then stays empty and both contains checks below fail.
    try {
        parser->LoadLayout(Variant(declaring.path()));
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), errc::InvalidProcedureCall);
        description = e.description();
    }
    EXPECT_TRUE(description.contains(declaring.path())) << description.toStdString();
    EXPECT_TRUE(description.contains(u"the entity \"t\"")) << description.toStdString();
    EXPECT_EQ(parser->Controls(), controls);
}

// The first attribute of a page or script element is the first one written: a namespace
// declaration before it does not count.
TEST(LayoutLoader, NamespaceDeclarationsAreNoAttributes) {
    // On the page, xmlns stands before name, and on the script xmlns:v stands before event. If
    // declarations counted as attributes, the names read would come from them instead of
    // "pageheight" and "Change".
    TempFile file(R"(<s xmlns:yfl="urn:x"><area><extras>)"
                  R"(<page xmlns="urn:y" name="pageheight">10</page></extras>)"
                  R"(<yfl:control type="textbox" name="a"><occurrence>1</occurrence>)"
                  R"(<yfl:script xmlns:v="urn:v" event="Change">x = 1</yfl:script></yfl:control>)"
                  R"(</area></s>)");
    auto parser = yParser::create();
    parser->LoadLayout(Variant(file.path()));
    ASSERT_TRUE(parser->Pages());
    EXPECT_EQ(parser->Pages()->itemAt(1)->Name(), u"pageheight");
    EXPECT_EQ(parser->Controls()->itemAt(1)->Scripts()->itemAt(1)->Name(), u"Change");
}

TEST(LayoutLoader, EachLoadStartsFromNewCollections) {
    // The page element is called p here and page elsewhere: the loader takes the children of
    // extras as pages whatever their element name.
    TempFile empty(R"(<area><extras><p n="pagewidth">100</p></extras></area>)");
    auto parser = yParser::create();
    parser->LoadLayout(Variant(fixture("layout_basic.xml")));
    auto oldControls = parser->Controls();
    parser->LoadLayout(Variant(empty.path()));  // the area may be the root
    ASSERT_TRUE(parser->Controls());
    EXPECT_NE(parser->Controls(), oldControls);
    EXPECT_EQ(parser->Controls()->Count(), 0);  // present and empty
    EXPECT_EQ(parser->Pages()->Count(), 1);
    EXPECT_EQ(oldControls->Count(), 4);  // whoever still holds the old model keeps it whole
}

TEST(LayoutLoader, FailuresStopTheLoadAndKeepWhatWasAdded) {
    // Each document has a good control "a" first; the failure comes after it.
    const char* good = R"(<yfl:control type="textbox" name="a"/>)";
    // One row describes one failing document. pages lists what had been added before the error:
    // with "w" = 1 followed by "W" = 2, the second clashes because keys ignore letter case, so "w"
    // alone remains.
    struct Case {
        const char* what;
        const char* rest;  // after control a
        int error;
        QStringList pages;  // page names present afterwards
    } cases[] = {
        {"a size that is not a number",
         R"(<yfl:control name="b" top="abc"/>)",
         errc::TypeMismatch,
         {}},
        {"an empty number", R"(<yfl:control name="b" width=""/>)", errc::TypeMismatch, {}},
        {"a page value that is not a number",
         R"(<extras><p name="pageheight">1</p><p name="w">wide</p></extras>)",
         errc::TypeMismatch,
         {"pageheight"}},
        {"two pages of one name",
         R"(<extras><p name="w">1</p><p name="W">2</p></extras>)",
         errc::DuplicateKey,
         {"w"}},
        {"a page without attributes", R"(<extras><p>1</p></extras>)", errc::MissingObject, {}},
        {"a comment among the pages", R"(<extras><!-- x --></extras>)", errc::MissingObject, {}},
        {"two controls of one name", R"(<yfl:control name="A"/>)", errc::DuplicateKey, {}},
        {"two properties of one name",
         R"(<yfl:control name="b"><occurrence>1</occurrence><Occurrence>2</Occurrence></yfl:control>)",
         errc::DuplicateKey,
         {}},
        {"two scripts of one name",
         R"(<yfl:control name="b"><yfl:script name="s">x</yfl:script><yfl:script name="S">y</yfl:script></yfl:control>)",
         errc::DuplicateKey,
         {}},
        {"a script without attributes",
         R"(<yfl:control name="b"><yfl:script>x</yfl:script></yfl:control>)",
         errc::MissingObject,
         {}},
        {"an empty script",
         R"(<yfl:control name="b"><yfl:script name="s"/></yfl:control>)",
         errc::MissingObject,
         {}},
        {"an empty property",
         R"(<yfl:control name="b"><caption/><occurrence>1</occurrence></yfl:control>)",
         errc::MissingObject,
         {}},
        {"a comment in a control",
         R"(<yfl:control name="b"><!-- c --></yfl:control>)",
         errc::MissingObject,
         {}},
        {"text in a control",
         R"(<yfl:control name="b">stray</yfl:control>)",
         errc::MissingObject,
         {}},
        {"a caption without occurrence",
         R"(<yfl:control name="b"><caption>c</caption></yfl:control>)",
         errc::NotFound,
         {}},
    };
    // Each document is control "a", then the faulty part, then control "never". Finding "a" but
    // not "never" shows that the area's children are handled in document order and that the first
    // error ends the load.
    for (const Case& c : cases) {
        TempFile file(QByteArray(R"(<root xmlns:yfl="urn:x"><area>)") + good + c.rest +
                      R"(<yfl:control name="never"/></area></root>)");
        auto parser = yParser::create();
        // A good layout is loaded first so that the old contents could be noticed. Once an area is
        // found, new collections take their place, so after the failure the keys are just "a",
        // without the four earlier controls.
        parser->LoadLayout(Variant(fixture("layout_basic.xml")));
        EXPECT_EQ(errorOf([&] { parser->LoadLayout(Variant(file.path())); }), c.error) << c.what;
        ASSERT_TRUE(parser->Controls()) << c.what;
        // The faulty control "b" is missing too: a control joins the collection after its
        // attributes and children have been read, so a half-read one is not left behind.
        EXPECT_EQ(keysOf(*parser->Controls()), QStringList{"a"}) << c.what;
        QStringList pages;
        for (int i = 1; i <= parser->Pages()->Count(); ++i)
            pages << parser->Pages()->itemAt(i)->Name();
        EXPECT_EQ(pages, c.pages) << c.what;
    }
}

TEST(LayoutLoader, TheSampleLayoutHasWhatTheScreenNeeds) {
    auto parser = yParser::create();
    parser->LoadLayout(Variant(demoFile("demo.xml")));
    ASSERT_TRUE(parser->Controls());
    const auto& controls = *parser->Controls();
    EXPECT_TRUE(
        parser->Pages()->itemByKey(QStringLiteral("pageheight"))->Value().sameAs(Variant(160.0)));
    EXPECT_TRUE(
        parser->Pages()->itemByKey(QStringLiteral("pagewidth"))->Value().sameAs(Variant(250.0)));

    // Counts the controls of each type. operator[] creates a missing entry with 0, so the check
    // for ect_Unknown works even when no such control was met.
    QMap<ControlTypeName, int> kinds;
    QStringList buttons;
    for (int i = 1; i <= controls.Count(); ++i) {
        auto c = controls.itemAt(i);
        ++kinds[c->ControlType()];
        auto has = [&](const char* key) {
            return c->Properties()->items().containsKey(QString::fromUtf8(key));
        };
        if (c->ControlType() == ect_Label || c->ControlType() == ect_CommandButton) {
            EXPECT_TRUE(has("caption")) << c->Name().toStdString();
        }
        if (c->ControlType() == ect_TextBox) {
            // This has to be an ASSERT, since the next statement fetches fieldtype and uses its
            // value. A size is demanded just for fields whose type is "text".
            ASSERT_TRUE(has("fieldtype")) << c->Name().toStdString();
            if (c->Properties()->itemByKey(QStringLiteral("fieldtype"))->Value().stringValue() ==
                u"text") {
                EXPECT_TRUE(has("size")) << c->Name().toStdString();
            }
        }
        if (c->ControlType() == ect_CommandButton) {
            buttons << c->ControlName();
            // Each button's script defines the procedure its Click runs.
            ASSERT_EQ(c->Scripts()->Count(), 1);
            // MultilineOption lets ^ match at the start of any line, so other code may come before
            // the procedure. For btnLoad the pattern looks for "Sub btnLoad_Click()", built from
            // ControlName and not from the key.
            QRegularExpression sub(QStringLiteral("^Sub %1_Click\\(\\)").arg(c->ControlName()),
                                   QRegularExpression::MultilineOption);
            EXPECT_TRUE(sub.match(c->Scripts()->itemAt(1)->Text()).hasMatch())
                << c->ControlName().toStdString();
        }
    }
    // Ten rows of five fields, checked below, account for 50 of these, and dname_1 is another.
    // Adding a field or row to the sample layout means changing this number.
    EXPECT_EQ(kinds[ect_TextBox], 52);
    EXPECT_EQ(kinds[ect_Line], 2);
    EXPECT_EQ(kinds[ect_Unknown], 0);
    EXPECT_EQ(buttons, (QStringList{"btnLoad", "btnSave", "btnClear", "btnPrint", "btnDbLoad", "btnDbSave"}));
    for (int k = 1; k <= 10; ++k)
        for (const char* f : {"empno", "ename", "job", "mgr", "hiredate"})
            EXPECT_EQ(controls.itemByKey(QStringLiteral("%1_%2").arg(QString::fromUtf8(f)).arg(k))
                          ->ControlType(),
                      ect_TextBox);
    EXPECT_EQ(controls.itemByKey(QStringLiteral("dname_1"))->ControlType(), ect_TextBox);
}

}  // namespace

// A place or size is a number as the conversion rules read it, whether it is plain digits
// (the common case) or anything else they accept, under either locale.
TEST(LayoutLoader, PlacesAreReadAsTheConversionRulesReadThem) {
    // The list mixes plain digits with signs, blanks, an exponent, full-width digits, a thousands
    // separator and a hexadecimal form. 4294967296 is 2 to the power 32, so it would not fit a
    // 32-bit integer.
    const char* texts[] = {"0",    "7",     "007",  "30",   "999999999", "1234567890",
                           "12.5", " 12",   "12 ",  "+3",   "-4",        "1e2",
                           "１２", "1,234", "&H1F", "12.0", "4294967296"};
    // The current locale is shared by the whole program. It is remembered here and set again after
    // the loops, so that later tests do not run under the last one tried.
    const automation::Locale& before = automation::Locale::current();
    for (const automation::Locale* locale :
         {&automation::Locale::japanese(), &automation::Locale::enUS()}) {
        automation::Locale::setCurrent(*locale);
        for (const char* text : texts) {
            const QString value = QString::fromUtf8(text);
            // An ampersand must be escaped inside an attribute: "&H1F" is written as "&amp;H1F"
            // and the XML reader turns it back before the number is converted.
            TempFile layout(
                "<s xmlns:yfl=\"urn:l\"><area><yfl:control type=\"line\" name=\"l\" top=\"" +
                QByteArray(text).replace("&", "&amp;") + "\"/></area></s>");
            auto parser = yParser::create();
            double expected = 0;
            int expectedError = 0;
            try {
                expected = automation::toDouble(Variant(value));
            } catch (const automation::Error& e) {
                expectedError = e.number();
            }
            EXPECT_EQ(errorOf([&] { parser->LoadLayout(Variant(layout.path())); }), expectedError)
                << locale->lcid << " " << text;
            ASSERT_NE(parser->Controls(), nullptr) << text;
            // After a failed conversion the collection exists but is empty, since the line was its
            // first control, so there is no Top() to compare.
            if (expectedError == 0)
                EXPECT_EQ(parser->Controls()->itemAt(1)->Top(), expected)
                    << locale->lcid << " " << text;
        }
    }
    automation::Locale::setCurrent(before);
}

TEST(LayoutLoader, ALayoutWithMoreControlsThanAScreenHoldsIsRefusedWhole) {
    // All the controls share the name "l". Were they added one by one, the second would already
    // fail as a duplicate key, so the error expected below shows that they are counted before any
    // is added.
    auto layoutOf = [](int controls) {
        QByteArray body;
        body.reserve(controls * 48);
        for (int i = 0; i < controls; ++i)
            body += "<yfl:control type=\"line\" name=\"l\" top=\"1\" left=\"1\"/>";
        return "<screen xmlns:yfl=\"urn:l\"><area>" + body + "</area></screen>";
    };
    TempFile tooMany(layoutOf(automation::limits::kMaxControls + 1));
    auto parser = yParser::create();
    parser->LoadLayout(Variant(fixture("layout_basic.xml")));
    auto controls = parser->Controls();
    try {
        parser->LoadLayout(Variant(tooMany.path()));
        ADD_FAILURE() << "the layout was read";
    } catch (const automation::Error& e) {
        // The message must give the number of controls found, one above the limit, which tells
        // this refusal apart from other errors.
        EXPECT_TRUE(e.description().contains(QString::number(automation::limits::kMaxControls + 1)))
            << e.description().toStdString();
    }
    // Unlike an error in the middle of a load, this refusal comes before the collections are
    // replaced, so the parser still holds the very same object with its four controls.
    EXPECT_EQ(parser->Controls(), controls);
    EXPECT_EQ(controls->Count(), 4);
}

}  // namespace model_tests
