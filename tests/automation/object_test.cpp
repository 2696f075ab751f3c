// Late binding through member tables, by-reference arguments, events, and reference counting.
#include <gtest/gtest.h>

#include <utility>

#include "automation/error.h"
#include "automation/object.h"

using namespace automation;

namespace {

class Counter : public Object {
public:
    int value = 0;
    QString label = QStringLiteral("start");
    ObjectRef child;
    std::weak_ptr<Object> parent;

    // The table is a function static, built on the first call and shared by all Counters, so the
    // lambdas capture nothing and get their instance as a parameter. The flag after the setter of
    // Value makes it the default member, the one the empty name finds.
    const ClassInfo& classInfo() const override {
        using M = Members<Counter>;
        static const ClassInfo info(
            QStringLiteral("Counter"),
            {M::property(
                 QStringLiteral("Value"), [](Counter& c) { return Variant(c.value); },
                 [](Counter& c, const Variant& v) { c.value = v.longValue(); }, true),
             M::property(QStringLiteral("Label"), [](Counter& c) { return Variant(c.label); }),
             M::property(QStringLiteral("List"), [](Counter&) {
                 return Variant(SafeArray::fromVector({Variant(10), Variant(20), Variant(30)}));
             }),
             M::objectProperty(
                 QStringLiteral("Child"), [](Counter& c) { return Variant(c.child); },
                 [](Counter& c, const Variant& v) { c.child = v.objectValue(); }),
             // Doubles its by-reference argument and returns the old value.
             M::method(
                 QStringLiteral("Twice"),
                 [](Counter&, Args a) {
                     // The copy must be taken before the next line writes through a[0], which is
                     // the caller's own variable: 21 comes back as the result while the argument
                     // becomes 42.
                     Variant old = a[0];
                     a[0] = Variant(a[0].longValue() * 2);
                     return old;
                 },
                 0b1),
             // An indexed property with get and let: Cell(i) holds i * 10 unless set.
             M::raw(QStringLiteral("Cell"), CallKind::Get | CallKind::Let,
                    [](Counter& c, CallKind k, Args a) -> Variant {
                        // For a Let, the assigned value follows the index in the same argument
                        // list. The sum shows that both arrived: Cell(4) = 3 leaves 7 in value.
                        if (k == CallKind::Let) {
                            c.value = a[0].longValue() + a[1].longValue();
                            return {};
                        }
                        return Variant(a[0].longValue() * 10);
                    }),
             // Raises Changing(NewValue, Cancel); a listener may cancel by reference.
             M::method(QStringLiteral("Bump"), [](Counter& c, Args) {
                 // The arguments live in this frame and are passed as a view, so what a listener
                 // writes is here when fire returns. Both are read back after it: args[1] decides
                 // whether the change happens, and args[0] supplies the value, so a listener could
                 // replace that too.
                 Variant args[2] = {Variant(c.value + 1), Variant(false)};
                 c.fire(QStringLiteral("Changing"), args);
                 if (!args[1].boolValue()) c.value = args[0].longValue();
                 return Variant();
             })});
        return info;
    }
    void fire(const QString& name, Args a) { raiseEvent(name, a); }
};

}  // namespace

// The id that find returns is the position in the vector given to the constructor, so the expected
// numbers follow from the order of insertion: Add is 0, the long name 3, Item 4, ITEM 5, and
// Field0 to Field39 take 6 to 45.
TEST(ClassInfoTest, FindsMembersWithoutRegardToCase) {
    // Names in plain ASCII, with letters beyond it (lowered as QString lowers them), longer
    // than a short name, many members (the table grows), and two members of one name, where
    // the later one answers.
    std::vector<Member> members;
    const QString longName = QStringLiteral("Value").repeated(20);
    for (const QString& n :
         {QStringLiteral("Add"), QStringLiteral("Exists"), QStringLiteral("\u00C4rger"), longName,
          QStringLiteral("Item"), QStringLiteral("ITEM")}) {
        Member m;
        m.name = n;
        members.push_back(m);
    }
    for (int i = 0; i < 40; ++i) {
        Member m;
        m.name = QStringLiteral("Field%1").arg(i);
        members.push_back(m);
    }
    // Must come before the move below, which hands the members to the table. Exists becomes the
    // default, so the null QString among the cases finds id 1.
    members[1].isDefault = true;
    ClassInfo info(QStringLiteral("Table"), std::move(members));
    const struct {
        QString name;
        int id;
    } cases[] = {
        {QStringLiteral("add"), 0},        {QStringLiteral("ADD"), 0},
        {QStringLiteral("eXists"), 1},     {QString(), 1},
        {QStringLiteral("\u00E4RGER"), 2}, {QStringLiteral("\u00C4rger"), 2},
        {longName.toUpper(), 3},           {longName.left(longName.size() - 1), -1},
        {QStringLiteral("item"), 5},       {QStringLiteral("field0"), 6},
        {QStringLiteral("FIELD39"), 45},   {QStringLiteral("Field40"), -1},
        {QStringLiteral("Ad"), -1},        {QStringLiteral("Add "), -1},
        {QStringLiteral("Arger"), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(info.find(c.name), c.id) << c.name.toStdString();
}

TEST(Object, MembersAreFoundWithoutRegardToLetterCase) {
    auto c = std::make_shared<Counter>();
    c->let(u"VALUE", Variant(41));
    EXPECT_EQ(c->get(u"value").longValue(), 41);
    EXPECT_EQ(c->get(u"").longValue(), 41) << "the empty name is the default member";
    EXPECT_EQ(c->get(u"label").stringValue(), QStringLiteral("start"));
    EXPECT_EQ(c->typeName(), QStringLiteral("Counter"));
    EXPECT_EQ(typeName(Variant(ObjectRef(c))), QStringLiteral("Counter"));
    EXPECT_EQ(typeName(Variant::nothing()), QStringLiteral("Nothing"));
}

TEST(Object, MemberNamesOfEveryLengthAndScriptAreLookedUpLikeLowerCase) {
    auto c = std::make_shared<Counter>();
    struct Case {
        QString name;
        int expected;  // the member's id, or -1 for none
    } cases[] = {
        {QStringLiteral("vAlUe"), c->findMember(u"value")},
        {QStringLiteral("LABEL"), c->findMember(u"label")},
        {QStringLiteral("valu"), -1},
        {QStringLiteral("value") + QString(70, u'x'), -1},  // past the short-name buffer
        {QString(70, u'V'), -1},
        {QStringLiteral("välue"), -1},
        {QStringLiteral("\uFF36\uFF41\uFF4C\uFF55\uFF45"), -1},  // full-width letters
        {QStringLiteral("V\u00C4LUE"), -1},
    };
    // The expected ids come from the very lookup being tested, so both must be real first. If
    // lower case found nothing either, -1 would equal -1 and the loop would prove nothing.
    ASSERT_GE(cases[0].expected, 0);
    ASSERT_GE(cases[1].expected, 0);
    for (const auto& k : cases) EXPECT_EQ(c->findMember(k.name), k.expected) << qPrintable(k.name);
}

// FAIL returns from the test, so reaching it means that the call before it raised nothing. An
// unknown name and a known name without the requested kind of access give the same number.
TEST(Object, UnknownMemberAndWrongKindGive438) {
    auto c = std::make_shared<Counter>();
    try {
        c->get(u"NoSuchThing");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 438);
    }
    // Label has no setter.
    try {
        c->let(u"Label", Variant("x"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

TEST(Object, ByReferenceArgumentIsChangedByTheCallee) {
    auto c = std::make_shared<Counter>();
    Variant arg(21);
    Variant result = c->invoke(u"Twice", CallKind::Method, Args(&arg, 1));
    EXPECT_EQ(result.longValue(), 21);
    EXPECT_EQ(arg.longValue(), 42);
    // Bit 0 of the mask stands for the first argument, which Twice declares by reference with 0b1.
    EXPECT_EQ(c->byRefMask(c->findMember(u"twice")), 1u);
}

TEST(Object, IndexedPropertyGetAndLet) {
    auto c = std::make_shared<Counter>();
    EXPECT_EQ(c->get(u"Cell", {Variant(4)}).longValue(), 40);
    Variant args[2] = {Variant(4), Variant(3)};
    c->invoke(u"Cell", CallKind::Let, args);
    EXPECT_EQ(c->value, 7);
}

TEST(Object, EventHandlerChangesByReferenceArgument) {
    auto c = std::make_shared<Counter>();
    QStringList seen;
    int id = c->connectEvents([&](const QString& name, Args a) {
        seen << name;
        a[1] = Variant(true);  // cancel
    });
    c->call(u"Bump");
    EXPECT_EQ(c->value, 0) << "the listener cancelled the change";
    c->disconnectEvents(id);
    c->call(u"Bump");
    EXPECT_EQ(c->value, 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Changing")});
}

TEST(Object, ListenersChangedDuringAnEventTakeEffectFromTheNextOne) {
    auto c = std::make_shared<Counter>();
    QStringList seen;
    // Zero means not connected, for second and third alike, so the test relies on connectEvents
    // giving ids other than 0.
    int second = 0;
    int third = 0;
    c->connectEvents([&](const QString&, Args) {
        seen << QStringLiteral("first");
        // Taking the second away and adding a third: this event still reaches the second
        // (kept alive although disconnected), the third only hears the next one.
        if (second) c->disconnectEvents(std::exchange(second, 0));
        if (!third) third = c->connectEvents([&](const QString&, Args) { seen << "third"; });
    });
    // Listeners are called in the order of connection, so on the first Bump this one runs after it
    // has been disconnected. The closure keeps the string alive: were it destroyed at the
    // disconnect, *tag would read freed memory.
    second = c->connectEvents(
        [&, tag = std::make_shared<QString>("second")](const QString&, Args) { seen << *tag; });
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(seen, QStringList({"first", "second", "first", "third"}));
}

// The running count in heard tells which raises were delivered. When no listener wants an event,
// later raises of that name on this object are skipped until eventRoutesChanged is called or a
// listener is added.
TEST(Object, AnEventEveryListenerIgnoredIsNotRaisedAgainUntilARouteChanges) {
    auto c = std::make_shared<Counter>();
    int heard = 0;
    bool ignoring = true;
    c->connectEvents([&](const QString& name, Args) {
        ++heard;
        if (ignoring && name == u"Changing") automation::ignoreEvent();
    });
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(heard, 1) << "the ignored event is raised once";
    Variant args[1] = {Variant(1)};
    c->fire(QStringLiteral("Other"), args);
    EXPECT_EQ(heard, 2) << "another event of the same object is still raised";

    // Whatever a listener's decision rests on announces its change.
    ignoring = false;
    automation::eventRoutesChanged();
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(heard, 4);

    // A new listener hears an event that all the earlier ones ignored.
    ignoring = true;
    // No route change is needed here: the event was accepted last time, so nothing is remembered
    // against it. The first Bump is heard and ignored, the second is skipped, and heard goes from
    // 4 to 5.
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(heard, 5);
    int late = 0;
    // This listener accepts by not calling ignoreEvent, so the first one is called on both Bumps
    // as well, although it still ignores them: heard goes from 5 to 7.
    const int id = c->connectEvents([&](const QString&, Args) { ++late; });
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(late, 2) << "one listener that hears it is enough for it to be raised";
    EXPECT_EQ(heard, 7);

    // Nothing found while the routes change during the event is kept.
    c->disconnectEvents(id);
    // Both remaining listeners ignore the event, yet it is raised twice: the route change made
    // during a raise voids what that raise found out. heard goes from 7 to 9.
    c->connectEvents([&](const QString&, Args) {
        automation::ignoreEvent();
        automation::eventRoutesChanged();
    });
    c->call(u"Bump");
    c->call(u"Bump");
    EXPECT_EQ(heard, 9);
}

// However many events an object has that nobody handles, each is raised once, and a route
// change lets every one of them through again.
TEST(Object, EveryIgnoredEventOfAnObjectIsRememberedUntilARouteChanges) {
    auto c = std::make_shared<Counter>();
    QStringList heard;
    c->connectEvents([&](const QString& name, Args) {
        heard << name;
        automation::ignoreEvent();
    });
    const QStringList names = {"Change",   "EncodeValue", "DecodeValue", "KeyDown",
                               "KeyPress", "KeyUp",       "Click"};
    // Whole rounds, not each name twice in a row: six other events come between two raises of one
    // name, so remembering just the last ignored name would let repeats through.
    auto raiseAllTwice = [&] {
        for (int round = 0; round < 2; ++round)
            for (const QString& name : names) c->fire(name, {});
    };
    raiseAllTwice();
    EXPECT_EQ(heard, names);
    heard.clear();
    automation::eventRoutesChanged();
    raiseAllTwice();
    EXPECT_EQ(heard, names);
}

TEST(Object, ObjectPropertySetAndWeakBackLink) {
    auto parent = std::make_shared<Counter>();
    auto child = std::make_shared<Counter>();
    parent->set(u"Child", Variant(ObjectRef(child)));
    child->parent = parent;
    EXPECT_EQ(parent->get(u"Child").objectValue(), child);
    // Watches the object without holding it. parent is its single owner, so reset destroys it,
    // while child lives on in its own variable and can still be asked about its link.
    std::weak_ptr<Counter> watch = parent;
    parent.reset();
    EXPECT_TRUE(watch.expired()) << "a back link must not keep its target alive";
    EXPECT_TRUE(child->parent.expired());
}

TEST(Object, ObjectOfDistinguishesNothingFromNonObjects) {
    try {
        objectOf(Variant(3));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 424);
    }
    try {
        objectOf(Variant::nothing());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
}

TEST(Object, ArgumentsOfAPlainPropertyIndexWhatItGives) {
    auto parent = std::make_shared<Counter>();
    auto child = std::make_shared<Counter>();
    parent->set(u"Child", Variant(ObjectRef(child)));
    // List takes no arguments of its own, so the argument becomes a subscript, counted from 0,
    // into the array it returns.
    EXPECT_EQ(parent->get(u"List", {Variant(1)}).longValue(), 20);
    // Child(4): the child's default member (Cell is not default; Value is, and takes none).
    try {
        // The argument passes on to the child's default member, Value, which accepts none, hence
        // 450 and not the 438 of a missing member.
        parent->get(u"Child", {Variant(4)});
        FAIL() << "Value of the child takes no argument";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 450);
    }
    try {
        parent->get(u"List", {Variant(7)});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}
