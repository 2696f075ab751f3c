// Hosting controls: creation by class identifier, names, lifecycle notifications, extender
// placement in the container's unit, members through the extender, ObjectEvent relay.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "automation/error.h"
#include "ui/class_registry.h"
#include "ui/control_container.h"
#include "ui/line_shape.h"
#include "ui/picture_box.h"
#include "ui_test_support.h"

using namespace ui;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
using uitest::Probe;

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

Probe& probeOf(const ExtenderRef& e) {
    return dynamic_cast<Probe&>(*e->control());
}

struct Document {
    QWidget window;
    std::shared_ptr<ControlContainer> controls;
    explicit Document(ScaleMode unit)
        : controls(std::make_shared<ControlContainer>(&window, unit)) {
        window.resize(800, 600);
    }
};

}  // namespace

TEST(ControlContainer, CreatesByClassIdentifierHiddenWithItsNotifications) {
    Document doc(ScaleMode::Millimeters);
    ExtenderRef e = doc.controls->add(QStringLiteral("TEST.probe"), QStringLiteral("txt1"));
    EXPECT_FALSE(e->visible());
    EXPECT_EQ(e->control()->surface()->parentWidget(), &doc.window);
    EXPECT_EQ(probeOf(e).log, QStringList({"Initialize", "InitProperties", "Resize"}));
    EXPECT_EQ(e->control()->ambient().displayName, "txt1");

    // Saved settings are read instead of the new-control defaults.
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("saved"), QStringLiteral("new"));
    ExtenderRef loaded = doc.controls->add(Probe::kClass, QStringLiteral("txt2"), {}, &bag);
    EXPECT_EQ(probeOf(loaded).log, QStringList({"Initialize", "ReadProperties", "Resize"}));
    EXPECT_EQ(loaded->get(QStringLiteral("Caption")).stringValue(), "saved");

    // Saving runs WriteProperties and gives the settings back.
    PropertyBag saved = doc.controls->saveSettings(QStringLiteral("TXT2"));
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("Caption")).stringValue(), "saved");
    EXPECT_EQ(probeOf(loaded).log.last(), "WriteProperties");
}

TEST(ControlContainer, NamesAreUniqueWithoutRegardToCaseAndFoundAgain) {
    Document doc(ScaleMode::Twips);
    ExtenderRef a = doc.controls->add(Probe::kClass, QStringLiteral("btnSave"));
    EXPECT_EQ(errorOf([&] { doc.controls->add(Probe::kClass, QStringLiteral("BTNSAVE")); }), 727);
    EXPECT_EQ(errorOf([&] { doc.controls->add(kLineClass, QStringLiteral("btnsave")); }), 727);
    EXPECT_EQ(errorOf([&] { doc.controls->add(Probe::kClass, QStringLiteral("  ")); }), 380);
    EXPECT_EQ(errorOf([&] {
                  doc.controls->add(QStringLiteral("yflControls.yNothing"), QStringLiteral("x"));
              }),
              automation::errc::CannotCreateObject);
    EXPECT_EQ(doc.controls->count(), 1);

    EXPECT_EQ(doc.controls->find(QStringLiteral("BtnSave")), a);
    EXPECT_EQ(doc.controls->find(QStringLiteral("other")), nullptr);
    EXPECT_EQ(errorOf([&] { doc.controls->item(QStringLiteral("other")); }), 730);

    // Scripts reach the same through the collection's members: Controls("name"), Controls(0).
    Variant name[1] = {Variant("BTNSAVE")};
    Variant byName = doc.controls->invoke(QStringLiteral(""), automation::CallKind::Get, name);
    EXPECT_EQ(byName.objectValue(), a);
    EXPECT_EQ(doc.controls->get(QStringLiteral("Count")).longValue(), 1);
    Variant added =
        doc.controls->call(QStringLiteral("Add"), {Variant(Probe::kClass), Variant("lbl_1")});
    EXPECT_EQ(automation::typeName(added), "Probe");
    EXPECT_EQ(doc.controls->get(QStringLiteral("Item"), {Variant(int32_t(1))}).objectValue(),
              added.objectValue());
}

TEST(ControlContainer, RemoveAndDestructionTerminateLastCreatedFirst) {
    Probe::terminated.clear();
    {
        Document doc(ScaleMode::Twips);
        for (const char* n : {"a", "b", "c"})
            doc.controls->add(Probe::kClass, QString::fromLatin1(n));
        doc.controls->remove(QStringLiteral("B"));
        EXPECT_EQ(Probe::terminated, QStringList({"b"}));
        EXPECT_EQ(doc.controls->count(), 2);
        EXPECT_EQ(errorOf([&] { doc.controls->remove(QStringLiteral("b")); }), 730);
        // The name is free again.
        doc.controls->add(Probe::kClass, QStringLiteral("b"));
    }
    EXPECT_EQ(Probe::terminated, QStringList({"b", "b", "c", "a"}));
}

// A control's widgets outlive it for a moment: a removed control's surface goes once the event
// loop runs, hidden and with its children's signals reaching nobody; at the end of a document
// that ends with its widget, the surfaces go with that widget at once.
TEST(ControlContainer, AControlsWidgetsAreSilentOnceItIsGone) {
    Document doc(ScaleMode::Twips);
    doc.controls->setEndsWithSurface(true);
    doc.window.show();
    int clicks = 0;
    auto withButton = [&](const QString& name) {
        ExtenderRef e = doc.controls->add(Probe::kClass, name);
        e->setVisible(true);
        auto* button = new QPushButton(e->control()->surface());
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        return std::make_pair(QPointer<QWidget>(e->control()->surface()), QPointer(button));
    };
    auto [removedSurface, removedButton] = withButton(QStringLiteral("removed"));
    auto [keptSurface, keptButton] = withButton(QStringLiteral("kept"));

    doc.controls->remove(QStringLiteral("removed"));
    ASSERT_TRUE(removedSurface);
    EXPECT_TRUE(removedSurface->isHidden());
    removedButton->click();
    EXPECT_EQ(clicks, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(removedSurface);

    doc.controls.reset();
    ASSERT_TRUE(keptSurface) << "the document's widget takes it";
    keptButton->click();
    EXPECT_EQ(clicks, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keptSurface) << "not queued for deletion of its own";
}

TEST(ControlContainer, AControlHeldPastItsDocumentStillAnswers) {
    ExtenderRef kept;
    {
        Document doc(ScaleMode::Millimeters);
        kept = doc.controls->add(Probe::kClass, QStringLiteral("p"));
        kept->move(20, 30, 50, 10);
    }
    // The window went with the document: the control refuses calls, nothing dangles.
    EXPECT_EQ(kept->get(QStringLiteral("Parent")).objectValue(), nullptr);
    EXPECT_EQ(kept->control()->container(), nullptr);
    EXPECT_EQ(errorOf([&] { kept->let(QStringLiteral("Caption"), Variant("x")); }), 398);
    probeOf(kept).setCaption(QStringLiteral("still"));  // PropertyChanged reaches no old host
    EXPECT_EQ(kept->unit(), ScaleMode::Millimeters);
}

TEST(ControlContainer, AFailingStartLeavesNoControlBehind) {
    struct Failing : Probe {
        void InitProperties() override { throw Error(automation::errc::TypeMismatch); }
    };
    ClassRegistry::registerClass(QStringLiteral("test.Failing"),
                                 [] { return std::make_shared<Failing>(); });
    Document doc(ScaleMode::Twips);
    EXPECT_EQ(
        errorOf([&] { doc.controls->add(QStringLiteral("test.Failing"), QStringLiteral("f")); }),
        automation::errc::TypeMismatch);
    EXPECT_EQ(doc.controls->count(), 0);
    EXPECT_NE(doc.controls->add(Probe::kClass, QStringLiteral("f")), nullptr);
}

// Identifiers compare without regard to letter case and surrounding spaces, however often a
// class is registered again under another spelling: the latest factory answers every spelling.
TEST(ClassRegistry, AnySpellingFindsTheLatestRegistration) {
    struct First : Probe {};
    struct Second : Probe {};
    ClassRegistry::registerClass(QStringLiteral("test.Spelled"),
                                 [] { return std::make_shared<First>(); });
    EXPECT_NE(dynamic_cast<First*>(ClassRegistry::create(QStringLiteral("test.Spelled")).get()),
              nullptr);
    ClassRegistry::registerClass(QStringLiteral(" TEST.spelled "),
                                 [] { return std::make_shared<Second>(); });
    for (const char* spelling :
         {"test.Spelled", "TEST.spelled", "  Test.SPELLED\t", "test.spelled"}) {
        const QString id = QString::fromUtf8(spelling);
        EXPECT_TRUE(ClassRegistry::isRegistered(id)) << spelling;
        EXPECT_NE(dynamic_cast<Second*>(ClassRegistry::create(id).get()), nullptr) << spelling;
    }
    EXPECT_EQ(ClassRegistry::classIds().count(QStringLiteral("TEST.spelled")), 1);
    EXPECT_FALSE(ClassRegistry::classIds().contains(QStringLiteral("test.Spelled")));
    EXPECT_FALSE(ClassRegistry::isRegistered(QStringLiteral("test.Spelled2")));
    EXPECT_EQ(errorOf([] { ClassRegistry::create(QStringLiteral("test.Spelled2")); }),
              automation::errc::CannotCreateObject);
}

// A control's surface is made where the control goes, so that it is never a window on the way
// there; a control that makes one of its own while it is made, or one made outside a document,
// gets a window of its own as before.
TEST(ControlContainer, ASurfaceIsMadeWhereItsControlGoes) {
    struct Born : Probe {
        QWidget* bornIn = nullptr;
        std::shared_ptr<UserControl> inner;
        Born() : bornIn(surface()->parentWidget()), inner(ClassRegistry::create(Probe::kClass)) {}
    };
    ClassRegistry::registerClass(QStringLiteral("test.Born"),
                                 [] { return std::make_shared<Born>(); });
    auto bornIn = [](const ExtenderRef& e) { return dynamic_cast<Born&>(*e->control()).bornIn; };
    Document doc(ScaleMode::Twips);
    ExtenderRef sub = doc.controls->add(kPictureBoxClass, QStringLiteral("SubForm"));
    sub->let(QStringLiteral("BorderStyle"), Variant(int16_t(0)));
    QWidget* client = sub->control()->surface();

    ExtenderRef first = doc.controls->add(QStringLiteral("test.Born"), QStringLiteral("b0"));
    EXPECT_EQ(bornIn(first), &doc.window);
    EXPECT_EQ(first->control()->surface()->parentWidget(), &doc.window);
    EXPECT_TRUE(dynamic_cast<Born&>(*first->control()).inner->surface()->isWindow());
    EXPECT_TRUE(ClassRegistry::create(QStringLiteral("test.Born"))->surface()->isWindow());

    // Inside a container, and past the number of controls one widget holds, in a tile.
    const Variant container{ObjectRef(sub)};
    std::vector<ExtenderRef> placed;
    for (int i = 0; i < 300; ++i)
        placed.push_back(doc.controls->add(QStringLiteral("test.Born"),
                                           QStringLiteral("c%1").arg(i), container));
    EXPECT_EQ(bornIn(placed.front()), client);
    QWidget* tile = placed.back()->control()->surface()->parentWidget();
    EXPECT_EQ(bornIn(placed.back()), tile);
    EXPECT_EQ(tile->parentWidget(), client);
    EXPECT_FALSE(placed.back()->visible());
    placed.back()->move(15, 30, 150, 60);
    placed.back()->setVisible(true);
    EXPECT_EQ(placed.back()->control()->surface()->geometry(), QRect(1, 2, 10, 4));

    // What cannot be made or placed fails as before and leaves no widget behind.
    const int children = client->children().size() + tile->children().size();
    EXPECT_EQ(errorOf([&] {
                  doc.controls->add(QStringLiteral("test.NoSuchClass"), QStringLiteral("x"),
                                    container);
              }),
              automation::errc::CannotCreateObject);
    EXPECT_EQ(errorOf([&] {
                  doc.controls->add(QStringLiteral("test.Born"), QStringLiteral("y"),
                                    Variant(ObjectRef(first)));
              }),
              380);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(client->children().size() + tile->children().size(), children);
}

// The container's unit on the way in and out: millimetres at 96 dpi (a layout's values), twips
// at 15 to the pixel (a form's values); values read back as set, in single precision.
TEST(Extender, PlacesInTheContainersUnit) {
    struct Case {
        ScaleMode unit;
        double left, top, width, height;
        QRect pixels;
    };
    const Case cases[] = {
        {ScaleMode::Millimeters, 20, 30, 50, 10, QRect(76, 113, 189, 38)},
        {ScaleMode::Millimeters, 10.5, 25.25, 230, 0, QRect(40, 95, 869, 0)},
        {ScaleMode::Twips, 1500, 300, 4260, 975, QRect(100, 20, 284, 65)},
        {ScaleMode::Twips, 7, 8, 22, 23, QRect(0, 1, 2, 1)},
    };
    for (const Case& c : cases) {
        Document doc(c.unit);
        ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("p"));
        // Set one by one, in the order the engine does, through late binding.
        e->let(QStringLiteral("Top"), Variant(c.top));
        e->let(QStringLiteral("Left"), Variant(c.left));
        e->let(QStringLiteral("Height"), Variant(c.height));
        e->let(QStringLiteral("Width"), Variant(c.width));
        EXPECT_EQ(e->control()->surface()->geometry(), c.pixels) << c.left;
        EXPECT_EQ(e->get(QStringLiteral("Left")).singleValue(), static_cast<float>(c.left));
        EXPECT_EQ(e->get(QStringLiteral("Top")).singleValue(), static_cast<float>(c.top));
        EXPECT_EQ(e->get(QStringLiteral("Width")).singleValue(), static_cast<float>(c.width));
        EXPECT_EQ(e->get(QStringLiteral("Height")).singleValue(), static_cast<float>(c.height));
    }
}

TEST(Extender, FollowsTheControlWhenItSizesItself) {
    Document doc(ScaleMode::Millimeters);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("p"));
    e->move(10, 10, 40, 8);
    probeOf(e).log.clear();
    // A control sizes itself in twips: 1500 twips = 100 px = 26.458 mm.
    e->control()->setHeight(1500);
    EXPECT_NEAR(e->height(), 26.458, 0.001);
    EXPECT_FLOAT_EQ(static_cast<float>(e->width()), 40.0f);
    EXPECT_EQ(probeOf(e).log, QStringList({"Resize"}));
    // The control fits its child to the new size, in its own twips.
    EXPECT_EQ(probeOf(e).edit->height(), 100);
    EXPECT_DOUBLE_EQ(e->control()->scaleHeight(), 1500);
}

TEST(Extender, VisibleAndNegativeSizes) {
    Document doc(ScaleMode::Twips);
    doc.window.show();
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("p"));
    EXPECT_FALSE(e->control()->surface()->isVisible());
    e->let(QStringLiteral("Visible"), Variant(true));
    EXPECT_TRUE(e->control()->surface()->isVisible());
    EXPECT_EQ(e->get(QStringLiteral("Visible")).boolValue(), true);
    EXPECT_EQ(errorOf([&] { e->let(QStringLiteral("Width"), Variant(-1.0)); }), 380);
}

TEST(Extender, InsideAPictureBoxTheChildrenUseItsScale) {
    Document doc(ScaleMode::Twips);
    ExtenderRef sub = doc.controls->add(kPictureBoxClass, QStringLiteral("SubForm"));
    sub->let(QStringLiteral("BorderStyle"), Variant(int16_t(0)));
    sub->let(QStringLiteral("ScaleMode"), Variant(int16_t(6)));
    sub->move(135, 1035, 6315, 3885);
    EXPECT_EQ(sub->control()->surface()->geometry(), QRect(9, 69, 421, 259));

    Variant container{ObjectRef(sub)};
    ExtenderRef child = doc.controls->add(Probe::kClass, QStringLiteral("lbl_1"), container);
    EXPECT_EQ(child->control()->surface()->parentWidget(), sub->control()->surface());
    EXPECT_EQ(child->unit(), ScaleMode::Millimeters);
    child->move(20, 30, 50, 10);
    EXPECT_EQ(child->control()->surface()->geometry(), QRect(76, 113, 189, 38));
    EXPECT_EQ(child->get(QStringLiteral("Container")).objectValue(), sub);

    // A control that holds no controls is not a container.
    EXPECT_EQ(errorOf([&] {
                  doc.controls->add(Probe::kClass, QStringLiteral("x"), Variant(ObjectRef(child)));
              }),
              380);
}

TEST(Extender, AnswersTheControlsMembersAndItsOwn) {
    Document doc(ScaleMode::Twips);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("deptno_1"));
    e->let(QStringLiteral("caption"), Variant("氏名"));
    EXPECT_EQ(probeOf(e).caption, "氏名");
    EXPECT_EQ(e->get(QStringLiteral("NAME")).stringValue(), "deptno_1");
    EXPECT_EQ(e->typeName(), "Probe");
    EXPECT_EQ(e->get(QStringLiteral("Object")).objectValue(), e->control());
    EXPECT_EQ(errorOf([&] { e->get(QStringLiteral("NoSuchMember")); }),
              automation::errc::NotSupported);
    // The control's default member is the extender's default member.
    EXPECT_EQ(e->invoke(QStringLiteral(""), automation::CallKind::Get, {}).stringValue(), "氏名");
    // The host sees which properties changed, to save them later.
    EXPECT_EQ(doc.controls->changedProperties(QStringLiteral("deptno_1")),
              QStringList({"Caption"}));
}

TEST(Extender, RelaysEveryEventAsObjectEventWithArgumentsByReference) {
    Document doc(ScaleMode::Twips);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("deptno_1"));
    QStringList seen;
    ObjectRef kept;
    e->connectEvents([&](const QString& event, automation::Args args) {
        ASSERT_EQ(event, "ObjectEvent");
        ASSERT_EQ(args.size(), 1u);
        automation::Object& info = automation::objectOf(args[0]);
        kept = args[0].objectValue();
        seen << info.get(QStringLiteral("Name")).stringValue();
        Variant params = info.get(QStringLiteral("EventParameters"));
        automation::Object& p = automation::objectOf(params);
        EXPECT_EQ(p.get(QStringLiteral("Count")).longValue(), 2);
        EXPECT_EQ(p.get(QStringLiteral("Item"), {Variant(int32_t(0))}).stringValue(), "typed");
        // Writing a parameter, as a script handler would: Info.EventParameters(1) = True.
        Variant write[2] = {Variant(int32_t(1)), Variant(true)};
        p.invoke(QStringLiteral(""), automation::CallKind::Let, write);
        Variant replace[2] = {Variant(int32_t(0)), Variant("changed")};
        p.invoke(QStringLiteral("Item"), automation::CallKind::Let, replace);
    });
    auto [value, cancel] = probeOf(e).raiseChange(Variant("typed"));
    EXPECT_EQ(seen, QStringList({"Change"}));
    EXPECT_EQ(value.stringValue(), "changed");
    EXPECT_TRUE(cancel.boolValue());
    // The arguments belong to the event: kept past it, they cannot be reached.
    Variant params = automation::objectOf(Variant(kept)).get(QStringLiteral("EventParameters"));
    EXPECT_EQ(errorOf([&] { automation::objectOf(params).get(QStringLiteral("Count")); }), 5);
}

// A listener that can tell an event is nothing to it by its name (the forwarder to procedures)
// is not delivered it, and no event object is made, but only while it is the only listener.
TEST(Extender, AnEventItsOnlyListenerJudgesIgnoredIsNotDelivered) {
    struct Judge : ui::EventJudge {
        int asked = 0;
        bool ignores(const QString& event) override {
            ++asked;
            return event == u"Change";
        }
    };
    Document doc(ScaleMode::Twips);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("deptno_1"));
    int judged = 0, other = 0;
    const int id = e->connectEvents([&](const QString&, automation::Args) { ++judged; });
    auto judge = std::make_shared<Judge>();
    e->setEventJudge(id, judge);
    const struct {
        const char* when;
        std::function<void()> before;
        int asked, judged, other;
    } steps[] = {
        {"judged alone", [] {}, 1, 0, 0},
        {"with another listener",
         [&] { e->connectEvents([&](const QString&, automation::Args) { ++other; }); }, 0, 1,
         1},  // not asked: the other one may want it
        {"the judge gone", [&] { judge.reset(); }, 0, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        step.before();
        const int asked = judge ? judge->asked : 0, judgedBefore = judged, otherBefore = other;
        probeOf(e).raiseChange(Variant("typed"));
        EXPECT_EQ((judge ? judge->asked : 0) - asked, step.asked);
        EXPECT_EQ(judged - judgedBefore, step.judged);
        EXPECT_EQ(other - otherBefore, step.other);
    }
}

TEST(LineShape, EndPointsInTheContainersUnit) {
    Document doc(ScaleMode::Millimeters);
    ExtenderRef line = doc.controls->add(kLineClass, QStringLiteral("line1"));
    // The horizontal line of a layout: from (10, 25) to (240, 25) mm.
    line->let(QStringLiteral("X1"), Variant(10.0));
    line->let(QStringLiteral("X2"), Variant(240.0));
    line->let(QStringLiteral("Y1"), Variant(25.0));
    line->let(QStringLiteral("Y2"), Variant(25.0));
    auto& shape = dynamic_cast<LineShape&>(*line->control());
    QLineF inDocument = shape.pixelLine().translated(shape.surface()->pos());
    EXPECT_EQ(inDocument, QLineF(38, 94, 907, 94));
    EXPECT_EQ(line->get(QStringLiteral("X2")).singleValue(), 240.0f);
    EXPECT_EQ(errorOf([&] { line->let(QStringLiteral("BorderWidth"), Variant(int16_t(0))); }), 380);
}

TEST(Extender, ChangedPropertiesAreRecordedOnceAndAgainAfterEachSave) {
    Document doc(ScaleMode::Twips);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("deptno_1"));
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        for (const char* caption : {"a", "b", "c"})
            e->let(QStringLiteral("Caption"), Variant(caption));
        EXPECT_EQ(doc.controls->changedProperties(QStringLiteral("deptno_1")),
                  QStringList({"Caption"}));
        doc.controls->saveSettings(QStringLiteral("deptno_1"));
        EXPECT_TRUE(doc.controls->changedProperties(QStringLiteral("deptno_1")).isEmpty());
    }
    // Reports the container has stopped hearing still reach a listener that comes later.
    e->let(QStringLiteral("Caption"), Variant("d"));
    e->let(QStringLiteral("Caption"), Variant("e"));
    QStringList heard;
    e->control()->connectPropertyChanged([&](const QString& name) { heard << name; });
    e->let(QStringLiteral("Caption"), Variant("f"));
    EXPECT_EQ(heard, QStringList({"Caption"}));
}

TEST(Extender, ChangedPropertiesKeepTheOrderAndLettersOfTheirFirstReport) {
    Document doc(ScaleMode::Twips);
    ExtenderRef e = doc.controls->add(Probe::kClass, QStringLiteral("deptno_1"));
    UserControl& control = *e->control();
    for (const char* name : {"Value", "Caption", "VALUE", "value", "Caption", "Font"})
        control.PropertyChanged(QString::fromLatin1(name));
    EXPECT_EQ(doc.controls->changedProperties(QStringLiteral("DEPTNO_1")),
              QStringList({"Value", "Caption", "Font"}));
    doc.controls->saveSettings(QStringLiteral("deptno_1"));
    control.PropertyChanged(QStringLiteral("caption"));
    EXPECT_EQ(doc.controls->changedProperties(QStringLiteral("deptno_1")),
              QStringList({"caption"}));

    // A control out of its document keeps no record.
    doc.controls->remove(QStringLiteral("deptno_1"));
    control.PropertyChanged(QStringLiteral("Value"));
    EXPECT_TRUE(control.changedProperties().isEmpty());
}
