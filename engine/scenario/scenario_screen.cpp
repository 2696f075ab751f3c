// The Screen object of a scenario: its steps on the shown document, the message record, the
// live controls handed to the scenario, and its checks.
#include "scenario_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/error.h"
#include "automation/operations.h"
#include "scenario_dialogs.h"
#include "scenario_keys.h"
#include "script/script_error.h"
#include "ui/surface.h"
#include "ui/user_control.h"
#include "yengine.h"

namespace engine::scenario {

using automation::Args;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

const Variant& arg(Args a, size_t i) {
    if (a.size() <= i || a[i].isMissing()) throw Error(errc::WrongNumberOfArguments);
    return a[i];
}
QString textArg(Args a, size_t i) {
    return automation::toText(arg(a, i));
}
// An argument left out and one passed as "" both come back as "". Expect and Check treat either as
// no explanation given.
QString optionalText(Args a, size_t i) {
    return a.size() > i && !a[i].isMissing() ? automation::toText(a[i]) : QString();
}

// One message box as the scenario reads it.
class MessageRecord : public automation::Object {
public:
    // The record keeps its own copy of the message, so a Message the scenario holds on to stays
    // valid while later boxes make the recorded vector grow and reallocate.
    explicit MessageRecord(ScenarioDialogs::Message m) : m_(std::move(m)) {}
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<MessageRecord>;
        // The member table is built on the first call and shared by the records after it, so its
        // lambdas capture nothing and get the record as their argument.
        static const automation::ClassInfo info(
            QStringLiteral("Message"),
            {M::property(
                 QStringLiteral("Text"), [](MessageRecord& r) { return Variant(r.m_.text); }, {},
                 true),
             M::property(QStringLiteral("Title"),
                         [](MessageRecord& r) { return Variant(r.m_.title); }),
             M::property(QStringLiteral("Icon"),
                         [](MessageRecord& r) { return Variant(int32_t(r.m_.icon)); }),
             M::property(QStringLiteral("Buttons"),
                         [](MessageRecord& r) { return Variant(int32_t(r.m_.buttons)); })});
        return info;
    }

private:
    ScenarioDialogs::Message m_;
};

// Every message box shown so far, from 1, in the order they appeared.
class MessageList : public automation::Object {
public:
    // Only a reference is kept: Count, Item and a running loop see boxes that appear later, and
    // the dialogs object must outlive the list.
    explicit MessageList(const ScenarioDialogs& dialogs) : dialogs_(dialogs) {}
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<MessageList>;
        static const automation::ClassInfo info(
            QStringLiteral("Messages"),
            {M::property(
                 QStringLiteral("Count"),
                 [](MessageList& l) { return Variant(int32_t(l.dialogs_.messages().size())); }),
             M::method(
                 QStringLiteral("Item"),
                 [](MessageList& l, Args a) {
                     return Variant(l.item(automation::toLong(arg(a, 0))));
                 },
                 0, automation::CallKind::Method | automation::CallKind::Get, true)});
        return info;
    }
    // The enumerator holds a plain pointer to the list, so the list must stay alive for as long as
    // the loop runs.
    std::unique_ptr<automation::Enumerator> enumerate() override {
        struct Walk : automation::Enumerator {
            MessageList* list;
            int next_ = 1;
            explicit Walk(MessageList* l) : list(l) {}
            bool next(Variant& out) override {
                // The size is read again at each step, so a box put up by the loop's own body is
                // visited too. With two boxes next_ yields 1 and 2, and the third call ends the
                // loop.
                if (next_ > int(list->dialogs_.messages().size())) return false;
                out = Variant(list->item(next_++));
                return true;
            }
        };
        return std::make_unique<Walk>(this);
    }

private:
    ObjectRef item(int index) const {
        const auto& all = dialogs_.messages();
        if (index < 1 || index > int(all.size()))
            throw Error(errc::SubscriptOutOfRange,
                        QStringLiteral("Messages(%1): %2 message box(es) were shown")
                            .arg(index)
                            .arg(all.size()));
        // A new record is made for each read, so Messages(1) read twice gives two objects with
        // equal contents, not one object.
        return std::make_shared<MessageRecord>(all[size_t(index - 1)]);
    }
    const ScenarioDialogs& dialogs_;
};

// A live control as the scenario holds it: every member is the control's own, and after each
// call the scenario learns whether the call put up a dialog it had not answered. An error of
// the screen's own scripts keeps its text but not its line, which belongs to another text.
class ControlProxy : public automation::Object {
public:
    ControlProxy(ObjectRef target, const Screen& screen)
        : target_(std::move(target)), screen_(screen) {}
    const automation::ClassInfo& classInfo() const override { return target_->classInfo(); }
    QString typeName() const override { return target_->typeName(); }
    // Lookup and call both go to the target, so the ids found here are the target's own and invoke
    // can pass them on unchanged.
    int findMember(QStringView name) const override { return target_->findMember(name); }
    uint32_t byRefMask(int id) const override { return target_->byRefMask(id); }
    std::unique_ptr<automation::Enumerator> enumerate() override { return target_->enumerate(); }
    Variant invoke(int id, automation::CallKind kind, Args args) override {
        Variant result;
        try {
            // An automation::Error from the control passes through as it is; only a ScriptError is
            // rewritten, because it may carry a position in the screen's scripts.
            result = target_->invoke(id, kind, args);
        } catch (const script::ScriptError& e) {
            QString text = e.description();
            if (e.hasPosition())
                text += QStringLiteral(" (line %1 of the screen's scripts)").arg(e.line());
            // The number and source survive, and the line moves into the description. Left as a
            // position, it would be read as a line of the scenario.
            throw Error(e.number(), text, e.source());
        }
        // Reached only when the call returned normally. If the call raised an error, that error is
        // reported first and a dialog failure waits for the next check.
        screen_.checkDialogs();
        return result;
    }
    using Object::invoke;

private:
    ObjectRef target_;
    const Screen& screen_;
};

// A control of a modal window that is a plain widget (a button, the month calendar), as the
// scenario reads it: its caption, whether it is enabled, and a calendar's date as Value.
class WindowWidget : public automation::Object {
public:
    explicit WindowWidget(QWidget* widget) : widget_(widget) {}
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<WindowWidget>;
        static const automation::ClassInfo info(
            QStringLiteral("WindowControl"),
            {M::property(QStringLiteral("Name"),
                         [](WindowWidget& w) { return Variant(w.live()->objectName()); }),
             M::property(QStringLiteral("Caption"),
                         [](WindowWidget& w) {
                             // A widget that is not a button has no caption of its own, so its
                             // window title is given instead.
                             auto* b = qobject_cast<QAbstractButton*>(w.live());
                             return Variant(b ? b->text() : w.live()->windowTitle());
                         }),
             M::property(QStringLiteral("Enabled"),
                         [](WindowWidget& w) { return Variant(w.live()->isEnabled()); }),
             M::property(
                 QStringLiteral("Value"),
                 [](WindowWidget& w) {
                     auto* c = qobject_cast<QCalendarWidget*>(w.live());
                     if (!c) throw Error(errc::NotSupported);
                     const QDate d = c->selectedDate();
                     // A date that cannot be converted reads as the date value 0 instead of
                     // raising an error.
                     return Variant::date(
                         automation::dateFromParts(d.year(), d.month(), d.day()).value_or(0));
                 },
                 {}, true)});
        return info;
    }

private:
    QWidget* live() const {
        // Screen::fail throws, so the return below is reached only with a widget that still
        // exists. The accessors go through live() for this reason: the scenario may hold the
        // object after its window has closed.
        if (!widget_) Screen::fail(QStringLiteral("the window's control is gone"));
        return widget_;
    }
    QPointer<QWidget> widget_;
};

// The text a failed Expect shows of a value: texts quoted, dates between #, with the subtype.
QString shown(const Variant& v) {
    // The subtype matters in the report: a text "10" is shown in quotes and a number 10 with its
    // type name, so a mismatch between the two does not read as "expected 10, got 10".
    switch (v.type()) {
        case VarType::Empty:
            return QStringLiteral("Empty");
        case VarType::Null:
            return QStringLiteral("Null");
        case VarType::String:
            return QStringLiteral("\"%1\"").arg(v.stringValue());
        case VarType::Date:
            return QStringLiteral("#%1#").arg(automation::toText(v));
        case VarType::Object:
            // An object variable that refers to nothing is shown as Nothing, since there is no
            // object whose type could be named.
            return v.objectValue() ? automation::typeName(v) : QStringLiteral("Nothing");
        case VarType::Array:
            return QStringLiteral("an array");
        default:
            break;
    }
    // A value without a text form falls back to its type name, so that writing the failure message
    // does not replace the failure with a conversion error.
    try {
        return QStringLiteral("%1 (%2)").arg(automation::toText(v), automation::typeName(v));
    } catch (const Error&) {
        return automation::typeName(v);
    }
}

// Values of one family compare by value (10 as Long equals 10 as Decimal); Empty, Null, texts,
// numbers, dates and Booleans never equal one of another family, so that an empty field is not
// taken for "" or 0.
bool sameValue(const Variant& a, const Variant& b) {
    // The code 100 stands for the numeric types together; the others keep their own type number.
    // It must stay different from the VarType values, or a number would match a value of that
    // type's family.
    auto family = [](const Variant& v) {
        if (v.isNumber()) return 100;
        return int(v.type());
    };
    if (family(a) != family(b)) return false;
    // Two Empty or two Null values count as equal here, before compare is asked. Expect can
    // therefore test a field for Null, which an ordinary comparison with Null could not confirm.
    if (a.isEmpty() || a.isNull()) return true;
    // Objects match by identity, not by contents. Expect passes Nothing on unchanged, so this is
    // the case that compares it.
    if (a.isObject()) return automation::sameObject(a, b);
    if (a.isArray()) return a.sameAs(b);
    return automation::compare(a, b) == automation::Ordering::Equal;
}

}  // namespace

// The message list is created once here, so Screen.Messages hands out the same object at each
// read. The document and the dialogs are held by reference and must outlive the Screen.
Screen::Screen(YEngine& document, ScenarioDialogs& dialogs)
    : document_(document), dialogs_(dialogs), messages_(std::make_shared<MessageList>(dialogs)) {}

Screen::~Screen() = default;

const automation::ClassInfo& Screen::classInfo() const {
    using M = automation::Members<Screen>;
    const uint8_t method = uint8_t(automation::CallKind::Method);
    // The steps return nothing, while the member table needs a function that returns a Variant;
    // the wrapper runs the step and gives back an empty one.
    auto step = [](auto f) {
        return [f](Screen& s, Args a) {
            f(s, a);
            return Variant();
        };
    };
    static const automation::ClassInfo info(
        QStringLiteral("Screen"),
        {
            M::method(QStringLiteral("Type"),
                      step([](Screen& s, Args a) { s.Type(textArg(a, 0), textArg(a, 1)); }), 0,
                      method),
            M::method(QStringLiteral("Click"),
                      step([](Screen& s, Args a) { s.Click(textArg(a, 0)); }), 0, method),
            M::method(QStringLiteral("Focus"),
                      step([](Screen& s, Args a) { s.Focus(textArg(a, 0)); }), 0, method),
            M::property(QStringLiteral("Focused"), [](Screen& s) { return Variant(s.Focused()); }),
            M::method(QStringLiteral("Control"),
                      [](Screen& s, Args a) { return Variant(s.Control(textArg(a, 0))); }),
            M::method(QStringLiteral("Answer"),
                      step([](Screen& s, Args a) { s.Answer(textArg(a, 0), arg(a, 1)); }), 0,
                      method),
            M::objectProperty(QStringLiteral("Messages"),
                              [](Screen& s) { return Variant(s.Messages()); }),
            M::method(QStringLiteral("PrintTo"),
                      step([](Screen& s, Args a) { s.PrintTo(textArg(a, 0)); }), 0, method),
            M::method(QStringLiteral("Shot"),
                      step([](Screen& s, Args a) { s.Shot(textArg(a, 0)); }), 0, method),
            M::property(QStringLiteral("Folder"), [](Screen& s) { return Variant(s.Folder()); }),
            M::method(QStringLiteral("Expect"), step([](Screen& s, Args a) {
                          s.Expect(arg(a, 0), arg(a, 1), optionalText(a, 2));
                      }),
                      0, method),
            M::method(QStringLiteral("Check"), step([](Screen& s, Args a) {
                          s.Check(automation::toBool(arg(a, 0)), optionalText(a, 1));
                      }),
                      0, method),
            M::method(QStringLiteral("Within"), step([](Screen& s, Args a) {
                          const Variant& proc = arg(a, 1);
                          // Checked when the visit is announced, so a procedure name without
                          // GetRef fails on the Within line and not later, when the window opens.
                          if (!proc.isObject() || !proc.objectValue())
                              throw Error(errc::ObjectRequired,
                                          QStringLiteral("Within needs a procedure: "
                                                         "GetRef(\"Name\")"));
                          s.Within(textArg(a, 0), proc.objectValue());
                      }),
                      0, method),
        });
    return info;
}

// This never returns. The failure carries its own error number, by which runWithin tells a failed
// check from an ordinary script error and leaves out the "error N" prefix.
void Screen::fail(const QString& reason) {
    throw script::ScriptError::interrupt(kScenarioFailure, reason);
}

// The failure is not cleared after it is thrown, so once a dialog has gone unanswered each later
// check throws the same reason again.
void Screen::checkDialogs() const {
    if (!dialogs_.failure().isEmpty()) fail(dialogs_.failure());
}

ui::ExtenderRef Screen::find(const QString& name) const {
    ui::ExtenderRef ext = document_.controls()->find(name);
    if (!ext) fail(QStringLiteral("the screen has no control named \"%1\"").arg(name));
    return ext;
}

// The widget behind a name, guaranteed to be visible. Within a window only that window's widgets
// are searched, so a control of the document with the same name is not reached from there.
QWidget* Screen::surfaceOf(const QString& name) const {
    if (within_) {
        QWidget* w = windowControl(name);
        if (!w)
            fail(QStringLiteral("the window \"%1\" has no control named \"%2\"")
                     .arg(windowName(within_), name));
        if (!w->isVisible()) fail(QStringLiteral("\"%1\" is not shown").arg(name));
        return w;
    }
    ui::ExtenderRef ext = find(name);
    // A control without a surface may exist in the document all the same. It must be ruled out
    // before surface() is called, and it can still be read through Control.
    if (!ext->control()->hasSurface())
        fail(QStringLiteral("\"%1\" has nothing on the screen").arg(name));
    QWidget* surface = ext->control()->surface();
    // A widget also counts as not visible when one of its parents is hidden, so a control on a
    // hidden container fails here although it was never hidden itself.
    if (!surface->isVisible()) fail(QStringLiteral("\"%1\" is not shown").arg(name));
    return surface;
}

QWidget* Screen::focusLikeClick(QWidget* surface, QPoint* at) const {
    // The press lands on the innermost widget in the middle of the control; the focus goes to
    // the first widget from there outwards that takes it on a click, as the toolkit gives it.
    const QPoint middle = surface->rect().center();
    QWidget* hit = surface->childAt(middle);
    // childAt gives null where no child covers the point; the control then takes the press itself.
    // The position is handed back in the hit widget's coordinates: for a surface of 100 by 20 the
    // middle is (49, 9), and a child placed at (40, 2) gets (9, 7).
    if (!hit) hit = surface;
    *at = hit->mapFrom(surface, middle);
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        // Disabled widgets and those that refuse click focus are passed over, so a click on a
        // label inside a field can still focus the field.
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            if (!w->hasFocus()) w->setFocus(Qt::MouseFocusReason);
            break;
        }
        // Tested after the window itself had its chance at the focus. Without the stop the walk
        // would go on from a dialog into the window that owns it.
        if (w->isWindow()) break;
    }
    return hit;
}

// A null widget runs neither loop and gives "", so Focused can pass on the focus widget without a
// test.
QString Screen::controlNameOf(const QWidget* widget) const {
    if (within_) {
        // The outermost named widget below the window: a field's inner box answers for the
        // field, the calendar's day grid for the calendar.
        QString name;
        for (const QWidget* w = widget; w && w != within_; w = w->parentWidget()) {
            // A separate window between the widget and the visited one, such as a popup, or a
            // widget of another window altogether, belongs to no control here.
            if (w->isWindow()) return {};
            auto* surface = qobject_cast<const ui::Surface*>(w);
            // Each named level overwrites the one before, which leaves the outermost name. An
            // inner box "qt_edit" inside "amount" is skipped for its prefix, and "amount" is the
            // answer.
            if (surface && surface->owner() && surface->owner()->extender())
                name = surface->owner()->extender()->name();
            else if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                name = w->objectName();
        }
        return name;
    }
    // The innermost control whose surface holds the widget: a field inside the drawing
    // surface answers for itself, not for the surface.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const auto& ext : document_.controls()->controls())
            if (ext->control()->hasSurface() && ext->control()->surface() == w) return ext->name();
    return {};
}

// A refused move does not fail this step by itself, only an unanswered dialog does. The scenario
// can read Focused to learn where the focus ended up.
void Screen::Focus(const QString& name) {
    QWidget* surface = surfaceOf(name);
    QPoint at;
    focusLikeClick(surface, &at);
    settle();
    checkDialogs();
}

void Screen::Type(const QString& name, const QString& keys) {
    // The keys are parsed before anything on the screen is touched, so a malformed text raises its
    // error with the focus still where it was.
    const std::vector<KeyStroke> strokes = parseKeys(keys);
    QWidget* surface = surfaceOf(name);
    QPoint at;
    focusLikeClick(surface, &at);
    settle();
    checkDialogs();
    // Keys meant for one control never go to another: a move that the control losing the
    // focus refused (its check failed) stops the step.
    QWidget* focus = QApplication::focusWidget();
    // Focus on a widget inside the surface counts as well, because a field may hand its focus to
    // an inner box.
    if (!focus || (focus != surface && !surface->isAncestorOf(focus))) {
        const QString holder = controlNameOf(focus);
        fail(QStringLiteral("\"%1\" did not get the focus; it stayed %2")
                 .arg(name, holder.isEmpty() ? QStringLiteral("nowhere")
                                             : QStringLiteral("in \"%1\"").arg(holder)));
    }
    // The guard above runs once, before the first stroke. Each stroke then goes to whatever has
    // the focus at that moment: "12{TAB}3" types 12 here and 3 in the next control.
    for (const KeyStroke& stroke : strokes) {
        if (!sendStroke(stroke))
            fail(QStringLiteral("typing \"%1\": no control has the focus").arg(keys));
        checkDialogs();
    }
}

void Screen::Click(const QString& name) {
    QWidget* surface = surfaceOf(name);
    QPoint at;
    // Guarded, because the focus change and the press can run scripts that destroy the widget. The
    // remaining mouse events are then dropped.
    QPointer<QWidget> hit = focusLikeClick(surface, &at);
    settle();
    checkDialogs();
    // A click whose focus move was refused is swallowed by the validation rule, as it is for
    // a person.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        if (!hit) return;
        QMouseEvent e(type, QPointF(at), QPointF(hit->mapTo(hit->window(), at)),
                      QPointF(hit->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        // If the handler opens a modal window, this call returns only after that window has
        // closed. Its answers and its Within must therefore be queued before the Click.
        QCoreApplication::sendEvent(hit, &e);
        settle();
        checkDialogs();
    };
    // The buttons argument is the state after the event, as Qt defines it: the left button is down
    // after the press, and none is down after the release.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

QString Screen::Focused() const {
    return controlNameOf(QApplication::focusWidget());
}

QWidget* Screen::windowControl(const QString& name) const {
    for (QWidget* w : within_->findChildren<QWidget*>()) {
        auto* surface = qobject_cast<ui::Surface*>(w);
        const QString own = surface && surface->owner() && surface->owner()->extender()
                                ? surface->owner()->extender()->name()
                                : w->objectName();
        // The first match in findChildren order wins, whether it is shown or not; surfaceOf tests
        // the visibility afterwards.
        if (!own.startsWith(u"qt_") && own.compare(name, Qt::CaseInsensitive) == 0) return w;
    }
    return nullptr;
}

ObjectRef Screen::Control(const QString& name) {
    if (within_) {
        QWidget* w = surfaceOf(name);
        // Objects for a window's controls are made anew at each call and not kept in proxies_,
        // since the window lasts only until it is closed.
        if (auto* surface = qobject_cast<ui::Surface*>(w); surface && surface->owner())
            return std::make_shared<ControlProxy>(surface->owner()->extender(), *this);
        return std::make_shared<WindowWidget>(w);
    }
    ui::ExtenderRef ext = find(name);
    // The key is the control's own name in lower case, so "Total" and "TOTAL" give the same proxy
    // object. Visibility is not asked for here: a hidden control of the document can still be
    // read.
    ObjectRef& proxy = proxies_[ext->name().toLower()];
    if (!proxy) proxy = std::make_shared<ControlProxy>(ext, *this);
    return proxy;
}

// The answer is checked completely before it is queued at the end. An error on the way leaves the
// queue as it was, so later answers do not shift to other dialogs.
void Screen::Answer(const QString& kind, const Variant& value) {
    ScenarioDialogs::Answer a;
    const bool isCancel =
        value.isString() && value.stringValue().compare(u"cancel", Qt::CaseInsensitive) == 0;
    const QString k = kind.toLower();
    if (k == u"file") {
        a.kind = ScenarioDialogs::Kind::File;
        a.cancel = isCancel;
        if (!a.cancel) a.text = automation::toText(value);
        if (!a.cancel && a.text.isEmpty())
            throw Error(errc::InvalidProcedureCall, QStringLiteral("a file answer needs a path"));
    } else if (k == u"print") {
        a.kind = ScenarioDialogs::Kind::Print;
        a.cancel = isCancel;
        if (!a.cancel) {
            a.number = automation::toLong(value);
            if (a.number < 1)
                throw Error(errc::InvalidProcedureCall,
                            QStringLiteral("a print answer is 1 or more copies, or \"cancel\""));
        }
    } else if (k == u"message") {
        // There is no "cancel" for a message box: its Cancel button is an ordinary answer, number
        // 2.
        a.kind = ScenarioDialogs::Kind::Message;
        a.number = automation::toLong(value);
        if (a.number < 1 || a.number > 7)
            throw Error(
                errc::InvalidProcedureCall,
                QStringLiteral("a message answer is a button number, vbOK (1) to vbNo (7)"));
    } else if (k == u"input") {
        a.kind = ScenarioDialogs::Kind::Input;
        // Null is the cancel of an input box, because any text, the word "cancel" included, may be
        // what the scenario wants to enter.
        a.cancel = value.isNull();
        if (!a.cancel) a.text = automation::toText(value);
    } else if (k == u"script") {
        a.kind = ScenarioDialogs::Kind::Script;
        const QString choice = automation::toText(value).toLower();
        if (choice != u"stop" && choice != u"wait")
            throw Error(errc::InvalidProcedureCall,
                        QStringLiteral("a script answer is \"stop\" or \"wait\""));
        // The cancel flag means "keep waiting" for this kind, so "stop" is the answer without it.
        a.cancel = choice == u"wait";
    } else {
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("no answer kind \"%1\": \"file\", \"print\", \"message\", "
                                   "\"input\" or \"script\"")
                        .arg(kind));
    }
    dialogs_.queue(std::move(a));
}

ObjectRef Screen::Messages() {
    return messages_;
}

void Screen::PrintTo(const QString& path) {
    // Made absolute at once, so a change of the current folder before the printout does not send
    // it elsewhere.
    const QString target = QFileInfo(path).absoluteFilePath();
    // A file left from before would pass for the printout that did not happen.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw Error(errc::PermissionDenied, QStringLiteral("cannot replace \"%1\"").arg(target));
    dialogs_.setPrintTarget(target);
}

void Screen::Shot(const QString& path) {
    // Pending repaints run first; otherwise the picture could show the state before the last step.
    settle();
    const QFileInfo target(path);
    // The result is not looked at: a folder that could not be made shows up as the failed save
    // below.
    QDir().mkpath(target.absolutePath());
    const QPixmap picture = document_.grab();
    if (picture.isNull() || !picture.save(target.absoluteFilePath(), "PNG"))
        throw Error(
            errc::PathNotFound,
            QStringLiteral("cannot write the picture \"%1\"").arg(target.absoluteFilePath()));
}

QString Screen::Folder() const {
    return QDir::toNativeSeparators(document_.folder());
}

void Screen::Expect(const Variant& actual, const Variant& expected, const QString& what) {
    // Objects are compared by their values (a control's default member), as "=" would.
    auto value = [](const Variant& v) {
        // Nothing has no default member to read, so it stays an object. Both sides are reduced, so
        // a control can stand for its value on either one.
        return v.isObject() && v.objectValue() ? automation::valueOf(v) : v;
    };
    const Variant a = value(actual), e = value(expected);
    if (sameValue(a, e)) return;
    // With "total" as the explanation, the text "a" expected and an empty field found, this reads:
    // total: expected "a", got Empty.
    fail(QStringLiteral("%1expected %2, got %3")
             .arg(what.isEmpty() ? QString() : what + QStringLiteral(": "), shown(e), shown(a)));
}

void Screen::Check(bool condition, const QString& reason) {
    if (!condition) fail(reason.isEmpty() ? QStringLiteral("a check failed") : reason);
}

// Only queued here; the steps run when the window opens. Within must therefore come before the
// step that opens the window, and several visits must be given in the order of their windows.
void Screen::Within(const QString& window, ObjectRef procedure) {
    visits_.push_back({window, std::move(procedure)});
}

QString Screen::windowName(const QWidget* window) {
    if (!window->objectName().isEmpty()) return window->objectName();
    const QString cls = QString::fromLatin1(window->metaObject()->className());
    // The class name without its namespace: in "ui::Calendar" the last colon is at 3, so the name
    // starts at 4. Without a colon lastIndexOf gives -1 and the whole name is kept.
    return cls.mid(cls.lastIndexOf(u':') + 1);
}

// Only the front visit is compared. A window with another name leaves the queue untouched and gets
// false; true means the steps are scheduled, not that they have run.
bool Screen::windowOpened(QWidget* window) {
    if (visits_.empty() ||
        visits_.front().window.compare(windowName(window), Qt::CaseInsensitive) != 0)
        return false;
    // Taken out before pop_front, which destroys the visit together with its procedure.
    ObjectRef procedure = std::move(visits_.front().procedure);
    visits_.pop_front();
    QPointer<QWidget> target = window;
    // The steps run inside the window's own event loop, once it has started.
    QMetaObject::invokeMethod(
        window, [this, target, procedure] { runWithin(target, procedure); }, Qt::QueuedConnection);
    return true;
}

QStringList Screen::unusedVisits() const {
    QStringList out;
    for (const Visit& v : visits_) out << QStringLiteral("Within \"%1\"").arg(v.window);
    return out;
}

void Screen::runWithin(QPointer<QWidget> window, const ObjectRef& procedure) {
    if (!window) return;
    // Read now, because the failure texts below need the name when the window may already be
    // destroyed.
    const QString name = windowName(window);
    // A person works in the window once it is in front with the focus in it.
    window->activateWindow();
    window->raise();
    // Under a window manager the activation and the focus arrive in turn, some time after
    // the window shows: wait for both (a window that never gets them is worked as it is).
    auto focusedInside = [&window] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == window || window->isAncestorOf(focus));
    };
    QElapsedTimer waited;
    waited.start();
    // Both settle and the event processing can close the window, so it is tested again before each
    // use. The wait ends after five seconds at the latest.
    while (window && (QApplication::activeWindow() != window || !focusedInside()) &&
           waited.elapsed() < 5000) {
        settle();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    if (!window) return;
    // A visited window can open another one that has its own visit. The inner run then happens
    // during the outer one, and the outer window must be put back for the steps that follow.
    QPointer<QWidget> outer = within_;
    within_ = window;
    // The steps' failure cannot travel through the window's event loop: it is kept as the
    // scenario's failure, the window is closed, and the step that opened it then fails.
    QString failure;
    try {
        procedure->call(QString());
    } catch (const script::ScriptError& e) {
        const QString reason =
            e.number() == kScenarioFailure
                ? e.description()
                : QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
        failure = e.hasPosition() ? QStringLiteral("in the window \"%1\", line %2: %3")
                                        .arg(name)
                                        .arg(e.line())
                                        .arg(reason)
                                  : QStringLiteral("in the window \"%1\": %2").arg(name, reason);
    } catch (const Error& e) {
        failure = QStringLiteral("in the window \"%1\": error %2: %3")
                      .arg(name)
                      .arg(e.number())
                      .arg(e.description());
    } catch (...) {
        failure = QStringLiteral("in the window \"%1\": its steps ended the scenario").arg(name);
    }
    // Reached on each path, since the handlers above let no exception out. It comes before settle,
    // so that events run there already look up names in the outer window.
    within_ = outer;
    settle();
    // Only asked when the steps went through, so that the first cause is not hidden by the open
    // window it left behind. A destroyed or hidden window counts as closed.
    if (failure.isEmpty() && window && window->isVisible())
        failure = QStringLiteral(
                      "the window \"%1\" is still open after its steps; close it as "
                      "a person would (its OK or Cancel button, {ESC})")
                      .arg(name);
    if (failure.isEmpty()) return;
    // Recorded before the window is closed, so a question that appears on closing is dismissed
    // without using up an answer. The checkDialogs of the step that opened the window then throws
    // this text.
    dialogs_.fail(failure);
    if (!window) return;
    // reject ends the dialog's event loop with the result of a cancel; another kind of window can
    // only be asked to close.
    if (auto* d = qobject_cast<QDialog*>(window.data()))
        d->reject();
    else
        window->close();
}

}  // namespace engine::scenario
