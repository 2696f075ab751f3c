// The layout object model: suffixed names, the keyed collections, the members that read the
// live control, NullToDefault, and the creatable classes as scripts reach them (late bound).
#include <QMap>

#include "automation/datetime.h"
#include "model/registry.h"
#include "model/yfunction.h"
#include "model_test_support.h"

namespace model_tests {
namespace {

using automation::CallKind;
namespace errc = automation::errc;

// Runs a member by name through invoke, the late-bound path that scripts use. The arguments are
// taken by value, so invoke gets a list that belongs to this call alone. An empty member name with
// CallKind::Get reaches the default member.
Variant call(automation::Object& o, QStringView member, std::vector<Variant> args,
             CallKind kind = CallKind::Method) {
    return o.invoke(member, kind, args);
}

// A control has three separate strings: ControlName, the base that Name assigns, and the key it
// was added under. Reading Name joins the base and the occurrence property's value with an
// underscore, so the tests change one part at a time and check that the others stay.
TEST(ObjectModel, NameCarriesTheOccurrenceAndTheKeyStaysAsAdded) {
    Screen s;
    s.loadLayout(fixture("layout_basic.xml"));
    // The key is deptno_1 and the lookup is in capitals, so this also shows that keys match
    // without regard to case.
    auto deptno = s.control(QStringLiteral("DEPTNO_1"));
    EXPECT_EQ(deptno->get(u"ControlName").stringValue(), u"deptno");
    EXPECT_EQ(deptno->get(u"Name").stringValue(), u"deptno_1");

    // Assigning Name replaces the base and leaves the suffix to the occurrence: "x" reads back as
    // "x_1". The collection is not re-keyed, so the control is still found as deptno_1, and x_1
    // raises NotFound.
    deptno->let(u"Name", Variant("x"));
    EXPECT_EQ(deptno->Name(), u"x_1");
    EXPECT_EQ(deptno->ControlName(), u"deptno");
    EXPECT_EQ(s.control(QStringLiteral("deptno_1")), deptno);
    EXPECT_EQ(errorOf([&] { s.control(QStringLiteral("x_1")); }), errc::NotFound);

    EXPECT_EQ(s.control(QStringLiteral("line1"))->Name(), u"line1");  // no properties at all

    // A zero-length string, Null and Empty each give the bare base without an underscore. Other
    // values are turned into text, so the number 3 gives empno_3 and the string "12" gives
    // empno_12.
    struct Case {
        Variant occurrence;
        const char16_t* name;
    } cases[] = {
        {Variant(QString()), u"empno"},    {Variant::null(), u"empno"},  {Variant(), u"empno"},
        {Variant(int32_t(3)), u"empno_3"}, {Variant("12"), u"empno_12"},
    };
    for (const Case& c : cases) {
        // The control is built with occurrence "1" so that the property exists, then its value is
        // replaced. Had the old value been kept, the name would read empno_1 in every case.
        auto control = makeControl(ect_TextBox, QStringLiteral("empno"), QStringLiteral("1"));
        control->Properties()->itemByKey(QStringLiteral("OCCURRENCE"))->SetValue(c.occurrence);
        EXPECT_EQ(control->Name(), QString::fromUtf16(c.name));
    }

    // The name follows every change it depends on, after it was read once.
    auto control = makeControl(ect_TextBox, QStringLiteral("empno"), QStringLiteral("1"));
    EXPECT_EQ(control->Name(), u"empno_1");
    // Changing the property's value from outside the control must show in the next read of Name,
    // so a name read earlier cannot simply be reused.
    control->Properties()->itemByKey(QStringLiteral("occurrence"))->let(u"Value", Variant("2"));
    EXPECT_EQ(control->Name(), u"empno_2");
    control->SetName(QStringLiteral("ename"));
    EXPECT_EQ(control->Name(), u"ename_2");
    // This property is given no Name of its own. It still supplies the suffix, because the control
    // finds the occurrence by its key in the collection, here "Occurrence" with a capital.
    auto other = yProperty::create();
    other->SetValue(Variant("9"));
    control->Properties()->Remove(Variant("occurrence"));
    control->Properties()->Add(other, QStringLiteral("Occurrence"));
    EXPECT_EQ(control->Name(), u"ename_9");
    // An empty collection gives the bare name, but a collection that holds something without an
    // occurrence key raises NotFound. Adding a lone caption is therefore enough to turn a readable
    // name into an error.
    control->SetProperties(yProperties::create());
    EXPECT_EQ(control->Name(), u"ename");
    control->Properties()->Add(yProperty::create(), QStringLiteral("caption"));
    EXPECT_EQ(errorOf([&] { control->Name(); }), errc::NotFound);

    // Properties without one named occurrence: the name cannot be read.
    auto captionOnly = makeControl(ect_Label, QStringLiteral("lbl"));
    // makeControl adds no property when the occurrence is a null string, so the caption is the one
    // entry here. The late-bound read must raise the same error as the direct call above.
    auto caption = yProperty::create();
    caption->SetName(QStringLiteral("caption"));
    captionOnly->Properties()->Add(caption, caption->Name());
    EXPECT_EQ(errorOf([&] { captionOnly->get(u"Name"); }), errc::NotFound);
}

// Adds, finds, removes and walks items through the late-bound members, then checks the results
// through the typed ones. The steps build on each other: a, b and c end up at positions 1, 2 and
// 3, and the later position checks count on that.
TEST(ObjectModel, CollectionsFollowTheKeyedRules) {
    auto controls = yControls::create();
    auto a = makeControl(ect_TextBox, QStringLiteral("a"));
    auto b = makeControl(ect_TextBox, QStringLiteral("b"));
    auto c = makeControl(ect_TextBox, QStringLiteral("c"));
    Variant added =
        call(*controls, u"Add", {Variant(automation::ObjectRef(a)), Variant("empno_1")});
    EXPECT_EQ(added.objectValue(), a);                             // Add hands back the same item
    call(*controls, u"Add", {Variant(automation::ObjectRef(b))});  // no key: by position only
    // Keys that differ only in case are duplicates. The count of 2 afterwards shows that the
    // refused Add left nothing behind, and so c can be added again below.
    EXPECT_EQ(errorOf([&] {
                  call(*controls, u"Add", {Variant(automation::ObjectRef(c)), Variant("EMPNO_1")});
              }),
              errc::DuplicateKey);
    EXPECT_EQ(controls->get(u"Count").longValue(), 2);
    call(*controls, u"Add", {Variant(automation::ObjectRef(c)), Variant("")});  // "" is a key too

    EXPECT_EQ(call(*controls, u"Item", {Variant("Empno_1")}).objectValue(), a);
    // The default member is Item, and a number selects by position from 1. This is how b is
    // reached, since it was added without a key.
    EXPECT_EQ(call(*controls, u"", {Variant(int32_t(2))}, CallKind::Get).objectValue(), b);
    EXPECT_EQ(call(*controls, u"Item", {Variant("")}).objectValue(), c);
    // With three items the valid positions are 1 to 3, so 0 and 4 fall just outside either end.
    // The -1.0 shows that a floating-point number is also taken as a position, not as a key.
    for (Variant bad : {Variant(int32_t(0)), Variant(int32_t(4)), Variant(-1.0)})
        EXPECT_EQ(errorOf([&] { call(*controls, u"Item", {bad}); }), errc::OutOfRange);
    EXPECT_EQ(errorOf([&] { call(*controls, u"Item", {Variant("nokey")}); }), errc::NotFound);
    EXPECT_EQ(errorOf([&] { call(*controls, u"Remove", {Variant("nokey")}); }), errc::NotFound);
    // An object of another class and a value that is no object fail differently: a page raises
    // TypeMismatch, a string ObjectRequired. Neither is added, as the count of 2 after the removal
    // below confirms.
    EXPECT_EQ(errorOf([&] {
                  call(*controls, u"Add", {Variant(automation::ObjectRef(yPage::create()))});
              }),
              errc::TypeMismatch);
    EXPECT_EQ(errorOf([&] { call(*controls, u"Add", {Variant("text")}); }), errc::ObjectRequired);

    // Removing closes the gap; keys still find their items.
    call(*controls, u"Remove", {Variant(int32_t(1))});
    EXPECT_EQ(controls->Count(), 2);
    EXPECT_EQ(controls->itemAt(1), b);
    EXPECT_EQ(controls->itemByKey(QString()), c);
    EXPECT_EQ(errorOf([&] { controls->itemByKey(QStringLiteral("empno_1")); }), errc::NotFound);

    // Both for-each and NewEnum walk in insertion order.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass takes the walker from the collection itself, the second from the object
        // that NewEnum returns. In both, next fills the variant and returns false once no item is
        // left, which ends the loop.
        auto walker = pass == 0 ? controls->enumerate() : controls->NewEnum()->enumerate();
        std::vector<automation::ObjectRef> seen;
        for (Variant v; walker->next(v);) seen.push_back(v.objectValue());
        EXPECT_EQ(seen, (std::vector<automation::ObjectRef>{b, c}));
    }

    // yPages: a zero-length key adds without a key.
    auto pages = yPages::create();
    // Both calls pass the same zero-length key and both succeed, so no duplicate is seen. For the
    // same reason a lookup of "" finds nothing, whereas in yControls it found c.
    call(*pages, u"Add", {Variant(automation::ObjectRef(yPage::create())), Variant("")});
    call(*pages, u"Add", {Variant(automation::ObjectRef(yPage::create())), Variant("")});
    EXPECT_EQ(pages->Count(), 2);
    EXPECT_EQ(errorOf([&] { call(*pages, u"Item", {Variant("")}); }), errc::NotFound);
}

// A text box takes its content from the live control's Value or Text, a label from its Caption for
// every one of the three members. The shared log shows which member was read and how often.
TEST(ObjectModel, ValueTextAndXmlTextReadTheLiveControlByKind) {
    auto log = std::make_shared<QStringList>();
    // Content that is Null, Empty or zero-length gives a self-closed element after one read, and
    // other content takes two. The number 0 counts as content. Ampersands and less-than signs are
    // escaped, quotation marks are not, and a date is written as year/month/day.
    struct Case {
        ControlTypeName type;
        Variant value, caption;
        const char16_t* xmlText;
        int valueReadsForXmlText;  // reads of the member that holds the content
    } cases[] = {
        {ect_TextBox, Variant::null(), Variant(), u"<ename/>", 1},
        {ect_TextBox, Variant(), Variant(), u"<ename/>", 1},
        {ect_TextBox, Variant(QString()), Variant(), u"<ename/>", 1},
        {ect_TextBox, Variant("A & B"), Variant(), u"<ename>A &amp; B</ename>", 2},
        {ect_TextBox, Variant("say \"hi\""), Variant(), u"<ename>say \"hi\"</ename>", 2},
        {ect_TextBox, Variant::date(*automation::dateFromParts(2004, 6, 1)), Variant(),
         u"<ename>2004/06/01</ename>", 2},
        {ect_TextBox, Variant(int32_t(0)), Variant(), u"<ename>0</ename>", 2},
        {ect_Label, Variant(), Variant("A<B"), u"<ename>A&lt;B</ename>", 2},
        {ect_Label, Variant(), Variant(QString()), u"<ename/>", 1},
    };
    for (const Case& c : cases) {
        auto control = makeControl(c.type, QStringLiteral("ename"));
        auto live = RecordingEntity::create(QStringLiteral("e"), log);
        // The fields are set directly rather than through the members, so this leaves no entries
        // in the log.
        live->value = c.value;
        live->caption = c.caption;
        control->set(u"Entity", Variant(automation::ObjectRef(live)));
        // The log is shared by all the cases, so it must be emptied before each one or the counts
        // would add up.
        log->clear();
        EXPECT_EQ(control->get(u"XMLText").stringValue(), QString::fromUtf16(c.xmlText));
        QString member =
            c.type == ect_Label ? QStringLiteral("e.Caption?") : QStringLiteral("e.Value?");
        EXPECT_EQ(log->count(member), c.valueReadsForXmlText)
            << QString::fromUtf16(c.xmlText).toStdString();
        // The total equals the count for the expected member, so no other member was read and
        // nothing was written to the live control.
        EXPECT_EQ(log->size(), c.valueReadsForXmlText);
    }

    // Value, Text and Caption hold different contents, so a read of the wrong one shows at once:
    // the text box must give the number 42 for Value and the string "42.0" for Text.
    auto field = makeControl(ect_TextBox, QStringLiteral("f"));
    auto label = makeControl(ect_Label, QStringLiteral("l"));
    auto fieldLive = RecordingEntity::create(QStringLiteral("f"), log);
    fieldLive->value = Variant(int32_t(42));
    fieldLive->text = Variant("42.0");
    fieldLive->caption = Variant("not read");
    auto labelLive = RecordingEntity::create(QStringLiteral("l"), log);
    labelLive->caption = Variant("氏名");
    field->SetEntity(fieldLive);
    label->SetEntity(labelLive);
    EXPECT_TRUE(field->get(u"Value").sameAs(Variant(int32_t(42))));
    EXPECT_EQ(field->get(u"Text").stringValue(), u"42.0");
    EXPECT_EQ(label->get(u"Value").stringValue(), u"氏名");
    EXPECT_EQ(label->get(u"Text").stringValue(), u"氏名");

    // Buttons, lines and unknown kinds never touch Entity.
    for (ControlTypeName type : {ect_CommandButton, ect_Line, ect_Unknown}) {
        // No entity is set here. Reading one would raise MissingObject, as the labels and text
        // boxes below do, so the empty results prove that these kinds never ask for it.
        auto other = makeControl(type, QStringLiteral("o"));
        EXPECT_TRUE(other->get(u"Value").isEmpty());
        EXPECT_EQ(other->get(u"Text").stringValue(), u"");
        EXPECT_EQ(other->get(u"XMLText").stringValue(), u"");
    }
    // Labels and text boxes need it, and pass on a live control's missing member.
    for (ControlTypeName type : {ect_Label, ect_TextBox}) {
        auto unbound = makeControl(type, QStringLiteral("u"));
        for (const char16_t* member : {u"Value", u"Text", u"XMLText"})
            EXPECT_EQ(errorOf([&] { unbound->get(QStringView(member)); }), errc::MissingObject);
    }
    // A withdrawn name must be in lower case, because findMember lowers the requested name before
    // it looks it up. The lookup then gives -1, and the resulting NotSupported must come through
    // the model unchanged.
    fieldLive->withdrawn.insert(QStringLiteral("text"));
    EXPECT_EQ(errorOf([&] { field->Text(); }), errc::NotSupported);
    labelLive->withdrawn.insert(QStringLiteral("caption"));
    EXPECT_EQ(errorOf([&] { label->XMLText(); }), errc::NotSupported);
}

// A control's script collection is made when first asked for and is the same one afterwards;
// one set in its place, or Nothing, stays as set.
TEST(ObjectModel, ScriptsAreOneCollectionUntilReplaced) {
    auto control = yControl::create();
    EXPECT_FALSE(control->hasScripts());
    // Reading Scripts makes an empty collection, yet hasScripts stays false until a script is
    // added. Code that only wants to know whether there are scripts can ask hasScripts without
    // making the collection.
    const auto scripts = control->Scripts();
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(control->get(u"Scripts").objectValue(), scripts);
    EXPECT_FALSE(control->hasScripts());
    scripts->Add(yScript::create(), QStringLiteral("s"));
    EXPECT_TRUE(control->hasScripts());

    // Nothing is a state of its own, distinct from not yet made: if the two were merged, the next
    // read would make a new collection instead of returning Nothing.
    control->set(u"Scripts", Variant::nothing());
    EXPECT_FALSE(control->hasScripts());
    EXPECT_TRUE(control->get(u"Scripts").sameAs(Variant::nothing()));
    EXPECT_EQ(control->Scripts(), nullptr);

    // Nothing given before the first read is kept too.
    auto other = yControl::create();
    other->SetScripts(nullptr);
    EXPECT_TRUE(other->get(u"Scripts").sameAs(Variant::nothing()));
    auto given = yScripts::create();
    other->set(u"Scripts", Variant(automation::ObjectRef(given)));
    EXPECT_EQ(other->Scripts(), given);
}

// Only Null and Empty are replaced. A zero-length string, 0 and False are real values and are kept
// even when a default of 5 is given. With the default left out, the result is a zero-length
// string.
TEST(ObjectModel, NullToDefault) {
    struct Case {
        Variant value, def, expected;
    } cases[] = {
        {Variant::null(), Variant::missing(), Variant(QString())},
        {Variant(), Variant::missing(), Variant(QString())},
        {Variant(), Variant(int32_t(5)), Variant(int32_t(5))},
        {Variant::null(), Variant(int32_t(5)), Variant(int32_t(5))},
        {Variant(QString()), Variant(int32_t(5)), Variant(QString())},
        {Variant(int32_t(0)), Variant::missing(), Variant(int32_t(0))},
        {Variant(false), Variant(int32_t(5)), Variant(false)},
    };
    for (const Case& c : cases) EXPECT_TRUE(NullToDefault(c.value, c.def).sameAs(c.expected));
}

TEST(ObjectModel, CreatableClassesStartEmptyAndHoldWeakParents) {
    // registerClasses hands each identifier and its factory to a callback, so a map can collect
    // them here just as the script runtime does elsewhere.
    QMap<QString, ClassFactory> classes;
    registerClasses([&](const QString& id, ClassFactory f) { classes.insert(id, std::move(f)); });
    // Each class under its identifier, with its members in interface order.
    const QMap<QString, QStringList> members = {
        {QStringLiteral("yParser"), {"Controls", "Pages", "XML", "LoadXML", "LoadLayout"}},
        {QStringLiteral("yControl"),
         {"Scripts", "Properties", "Property", "ControlType", "ControlName", "Name", "Height",
          "Left", "Top", "Width", "Entity", "Value", "Text", "XMLText"}},
        {QStringLiteral("yProperty"), {"Name", "Parent", "Value"}},
        {QStringLiteral("yScript"), {"Name", "Parent", "Text"}},
        {QStringLiteral("yPage"), {"Name", "Value"}},
        {QStringLiteral("yControls"), {"Count", "Item", "NewEnum", "Add", "Remove"}},
        {QStringLiteral("yProperties"), {"Count", "Item", "NewEnum", "Add", "Remove"}},
        {QStringLiteral("yScripts"), {"Count", "Item", "NewEnum", "Add", "Remove"}},
        {QStringLiteral("yPages"), {"Count", "Item", "NewEnum", "Add", "Remove"}},
    };
    // Equal sizes, together with the lookup of each listed class below, show that no class is
    // registered beyond those in the table. A new creatable class needs a row here.
    ASSERT_EQ(classes.size(), members.size());
    for (auto it = members.begin(); it != members.end(); ++it) {
        // This is an assertion that ends the test, because the next line calls the factory that it
        // looks up.
        ASSERT_TRUE(classes.contains(QStringLiteral("YFLParser.") + it.key()))
            << it.key().toStdString();
        automation::ObjectRef o = classes[QStringLiteral("YFLParser.") + it.key()]();
        EXPECT_EQ(o->typeName(), it.key());
        QStringList names;
        for (const auto& m : o->classInfo().members()) names << m.name;
        EXPECT_EQ(names, it.value());
        EXPECT_NE(o, classes[QStringLiteral("YFLParser.") + it.key()]());  // a new object per call
    }

    // A new parser has no collections until a layout is loaded or they are set, whereas a new
    // control already offers empty Scripts and Properties. Its Property member, in contrast,
    // starts as Nothing.
    auto parser = classes[QStringLiteral("YFLParser.yParser")]();
    EXPECT_TRUE(parser->get(u"Controls").sameAs(Variant::nothing()));
    EXPECT_TRUE(parser->get(u"Pages").sameAs(Variant::nothing()));
    auto control = classes[QStringLiteral("YFLParser.yControl")]();
    EXPECT_EQ(control->get(u"Scripts").objectValue()->typeName(), u"yScripts");
    EXPECT_EQ(control->get(u"Properties").objectValue()->get(u"Count").longValue(), 0);
    EXPECT_TRUE(control->get(u"Property").sameAs(Variant::nothing()));
    EXPECT_TRUE(control->get(u"ControlType").sameAs(Variant(int32_t(ect_Unknown))));
    EXPECT_TRUE(control->get(u"Top").sameAs(Variant(0.0)));
    EXPECT_TRUE(
        classes[QStringLiteral("YFLParser.yPage")]()->get(u"Value").sameAs(Variant(QString())));
    EXPECT_TRUE(classes[QStringLiteral("YFLParser.yProperty")]()->get(u"Value").isEmpty());

    // Values are converted as they are assigned; object members want their own classes.
    control->let(u"Top", Variant("12.5"));
    EXPECT_EQ(std::static_pointer_cast<yControl>(control)->Top(), 12.5);
    control->let(u"ControlType", Variant(int16_t(2)));
    EXPECT_EQ(std::static_pointer_cast<yControl>(control)->ControlType(), ect_TextBox);
    EXPECT_EQ(errorOf([&] { control->let(u"Width", Variant("wide")); }), errc::TypeMismatch);
    EXPECT_EQ(errorOf([&] {
                  parser->set(u"Controls", Variant(automation::ObjectRef(yPages::create())));
              }),
              errc::TypeMismatch);
    // An object member accepts its own class or Nothing, and Nothing clears what was set before.
    parser->set(u"Pages", Variant(automation::ObjectRef(yPages::create())));
    parser->set(u"Pages", Variant::nothing());
    EXPECT_TRUE(parser->get(u"Pages").sameAs(Variant::nothing()));

    // Parent is a back link: the property does not keep its control alive.
    auto property = yProperty::create();
    {
        // The local variable holds the only lasting reference to the control, so it is destroyed
        // at the end of the block, and Parent then reads as Nothing instead of a dangling object.
        auto owner = yControl::create();
        property->set(u"Parent", Variant(automation::ObjectRef(owner)));
        EXPECT_EQ(property->Parent(), owner);
    }
    EXPECT_TRUE(property->get(u"Parent").sameAs(Variant::nothing()));
    EXPECT_EQ(
        errorOf([&] { property->set(u"Parent", Variant(automation::ObjectRef(yPage::create()))); }),
        errc::TypeMismatch);
}

}  // namespace
}  // namespace model_tests
