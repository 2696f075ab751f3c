// The validation rule on real widgets receiving real key and mouse events: a cancel keeps the
// focus for Tab, for a click and for EnterToTab, the receiving widget sees nothing of a cancelled
// move, a widget that does not cause validation is reached without it; and EnterToTab moves the
// focus exactly as Tab does.
#include "ui/validation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/keyboard.h"
#include "ui_test_support.h"

using namespace ui;

namespace {

// Counts the focus events a widget gets, and which kind of move they were.
class FocusCounter : public QObject {
public:
    int in = 0, out = 0;
    explicit FocusCounter(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && validation::isFocusMove(static_cast<QFocusEvent*>(e)))
            ++in;
        if (e->type() == QEvent::FocusOut && validation::isFocusMove(static_cast<QFocusEvent*>(e)))
            ++out;
        return false;
    }
};

// A window with a field that validates, a second field, a button, and a field that does not
// cause validation, in that tab order.
struct Form {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* next = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    QLineEdit* help = new QLineEdit(&window);
    bool refuse = false;
    int validations = 0;
    int clicks = 0;
    FocusCounter fieldFocus{field}, nextFocus{next}, buttonFocus{button};

    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(next),
                           static_cast<QWidget*>(button), static_cast<QWidget*>(help)})
            layout->addWidget(w);
        button->setFocusPolicy(Qt::StrongFocus);
        validation::setHandler(field, [this](bool& cancel) {
            ++validations;
            cancel = refuse;
        });
        validation::setCausesValidation(help, false);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), field);
        fieldFocus.in = fieldFocus.out = 0;
    }
};

}  // namespace

TEST(Validation, CancelKeepsTheFocusForTabAndTheTargetSeesNothing) {
    Form f;
    f.refuse = true;
    QTest::keyClick(f.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    EXPECT_EQ(f.validations, 1);
    EXPECT_EQ(f.fieldFocus.out, 0);
    EXPECT_EQ(f.nextFocus.in, 0);
    EXPECT_EQ(f.nextFocus.out, 0);

    // Once the handler accepts, the same key moves on, with one focus-out and one focus-in.
    f.refuse = false;
    QTest::keyClick(f.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.next);
    EXPECT_EQ(f.validations, 2);
    EXPECT_EQ(f.fieldFocus.out, 1);
    EXPECT_EQ(f.nextFocus.in, 1);

    // Leaving a widget without a handler validates nothing; going back is a plain move.
    QTest::keyClick(f.next, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    EXPECT_EQ(f.validations, 2);
}

TEST(Validation, CancelKeepsTheFocusForAClickWhichIsNotDelivered) {
    Form f;
    f.refuse = true;
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    EXPECT_EQ(f.validations, 1);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.buttonFocus.in, 0);
    EXPECT_FALSE(f.button->isDown());

    f.refuse = false;
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.button);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.buttonFocus.in, 1);
}

TEST(Validation, AWidgetThatDoesNotCauseValidationIsReachedWithoutIt) {
    Form f;
    f.refuse = true;
    QTest::mouseClick(f.help, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.help);
    EXPECT_EQ(f.validations, 0);
    EXPECT_FALSE(validation::causesValidation(f.help));
    EXPECT_TRUE(validation::causesValidation(f.next));
}

TEST(Validation, CodeThatMovesTheFocusIsValidatedToo) {
    Form f;
    f.refuse = true;
    f.next->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    f.refuse = false;
    f.next->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f.next);
    EXPECT_EQ(f.validations, 2);
}

TEST(Validation, AFailingHandlerKeepsTheFocus) {
    Form f;
    validation::setHandler(f.field, [](bool&) { throw std::runtime_error("broken check"); });
    QTest::keyClick(f.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}

TEST(Validation, ValidateControlsRunsThePendingValidationOfTheFocusedWidget) {
    Form f;
    f.refuse = true;
    EXPECT_FALSE(validation::validateFocused(&f.window));
    EXPECT_FALSE(validation::validateFocused(nullptr));
    EXPECT_EQ(f.validations, 2);
    // Outside the scope nothing is pending.
    EXPECT_TRUE(validation::validateFocused(f.next));
    f.refuse = false;
    EXPECT_TRUE(validation::validateFocused(f.field));
    EXPECT_EQ(f.validations, 3);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}

// EnterToTab lands where a typed Tab lands, from every widget of the form and after it wraps.
TEST(Keyboard, EnterToTabMovesTheFocusExactlyAsTab) {
    Form f;
    validation::setHandler(f.field, {});
    for (QWidget* start : {static_cast<QWidget*>(f.field), static_cast<QWidget*>(f.next),
                           static_cast<QWidget*>(f.button), static_cast<QWidget*>(f.help)}) {
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Tab);
        QWidget* byTab = QApplication::focusWidget();

        start->setFocus();
        Keyboard::EnterToTab(13);
        // Posted like a keystroke in the input queue: nothing moves before it is processed.
        EXPECT_EQ(QApplication::focusWidget(), start);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), byTab) << start->metaObject()->className();
        EXPECT_NE(byTab, start);
    }
    // Any other key code does nothing.
    f.field->setFocus();
    Keyboard::EnterToTab(9);
    Keyboard::EnterToTab(65);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}

TEST(Keyboard, EnterToTabIsValidatedLikeTab) {
    Form f;
    f.refuse = true;
    Keyboard::EnterToTab(13);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.field);
    EXPECT_EQ(f.validations, 1);
    f.refuse = false;
    Keyboard::EnterToTab(13);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.next);
}
