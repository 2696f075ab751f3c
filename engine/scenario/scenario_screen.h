// Screen: what a screen scenario drives and reads, as the script object "Screen". It works the
// shown document as a person would (the focus moved as a click moves it, real key and mouse
// events), answers the dialogs through the scenario's queue, and fails the scenario (an error
// no On Error can swallow) with the reason when a step cannot be done as written.
//
//   Type name, keys       focus the control as a click would, then type (SendKeys notation)
//   Click name            a left click in the middle of the control
//   Focus name            move the focus as a click would; a refused move is no failure
//   Focused               the name of the control that has the focus, "" for none
//   Control(name)         the live control (its properties and methods)
//   Answer kind, value    the next dialog's answer: "file" path|"cancel", "print" copies|"cancel",
//                         "message" button number, "input" text|Null, "script" "stop"|"wait"
//                         (the question at a script's time-out)
//   Messages              every message box shown: Count, Item(i) from 1 with Text, Title, Icon,
//                         Buttons
//   PrintTo path          the next printout goes to this PDF file
//   Shot path             a PNG picture of the page
//   Folder                the data folder
//   Expect actual, expected[, what]   fails unless both are the same value
//   Check condition[, reason]         fails unless the condition holds
//   Within window, GetRef("Steps")    when the modal window named so opens next, Steps runs
//                                     with the steps above working in that window
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <deque>
#include <memory>

#include "automation/object.h"
#include "ui/extender.h"

namespace engine {

class YEngine;

namespace scenario {

class ScenarioDialogs;

// The error number of a scenario's own failure (a step that could not be done, an unanswered
// dialog, an Expect that did not hold).
inline constexpr int kScenarioFailure = -2147220736;  // vbObjectError + 0x300

class Screen : public automation::Object {
public:
    Screen(YEngine& document, ScenarioDialogs& dialogs);
    ~Screen() override;

    const automation::ClassInfo& classInfo() const override;

    void Type(const QString& name, const QString& keys);
    void Click(const QString& name);
    void Focus(const QString& name);
    QString Focused() const;
    automation::ObjectRef Control(const QString& name);
    void Answer(const QString& kind, const automation::Variant& value);
    automation::ObjectRef Messages();
    void PrintTo(const QString& path);
    void Shot(const QString& path);
    QString Folder() const;
    void Expect(const automation::Variant& actual, const automation::Variant& expected,
                const QString& what);
    void Check(bool condition, const QString& reason);
    void Within(const QString& window, automation::ObjectRef procedure);

    // A modal window of the screen has just been shown: true when a queued Within takes it
    // (its procedure then runs as soon as the window's own event loop does).
    bool windowOpened(QWidget* window);
    // The windows queued with Within that never opened, described one by one.
    QStringList unusedVisits() const;
    // The name a modal window is addressed by: its object name, else its class name.
    static QString windowName(const QWidget* window);

    // Ends the scenario when a dialog went unanswered (or a modal window opened) during the
    // step that has just run.
    void checkDialogs() const;
    [[noreturn]] static void fail(const QString& reason);

private:
    ui::ExtenderRef find(const QString& name) const;
    // The control's surface, shown; the step fails for a control that is not on the screen.
    QWidget* surfaceOf(const QString& name) const;
    // Gives the focus as a press of the mouse in the middle of the control gives it; the
    // widget that the press lands on, and the press position in its coordinates.
    QWidget* focusLikeClick(QWidget* surface, QPoint* at) const;
    QString controlNameOf(const QWidget* widget) const;
    // Inside a window: the widget of the window's control of that name, or null.
    QWidget* windowControl(const QString& name) const;
    void runWithin(QPointer<QWidget> window, const automation::ObjectRef& procedure);

    struct Visit {
        QString window;
        automation::ObjectRef procedure;
    };
    std::deque<Visit> visits_;
    // The modal window the steps work in; null for the screen itself.
    QPointer<QWidget> within_;

    YEngine& document_;
    ScenarioDialogs& dialogs_;
    automation::ObjectRef messages_;
    QHash<QString, automation::ObjectRef> proxies_;  // by lower-case name: one object per control
};

}  // namespace scenario
}  // namespace engine
