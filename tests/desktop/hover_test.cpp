// The mouse over command buttons that their surfaces still paint, with real pointer motion on a
// real X server: a button made under the mouse shows the mouse over it, and stops showing it,
// exactly as a plain push button in the same window does: the mouse leaving it, going straight
// on to the next button, coming in from outside the window, and a modal window that the click
// puts up, with the mouse resting or moving on while it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <ostream>
#include <vector>

#include "automation/conversions.h"
#include "desktop_support.h"

using namespace desktoptest;

namespace {

// Three of the sample's buttons side by side (クリア asks a question), and above them, over the
// sample's empty rows of fields, three plain push buttons with the same captions, fonts and sizes,
// the last of which asks the same question.
const char* const kButtons[] = {"btnLoad", "btnSave", "btnClear"};
constexpr int kCount = 3;
constexpr int kAsks = 2;

// What one button shows on the screen: whether it is under the mouse, and whether it looks as
// it did with the mouse away (the style draws the mouse over a button).
struct Look {
    bool underMouse = false;
    bool atRest = true;
    bool operator==(const Look&) const = default;
};
using Looks = std::vector<Look>;

std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << (l.underMouse ? "under the mouse" : "not under the mouse") << " and "
              << (l.atRest ? "drawn at rest" : "drawn otherwise");
}

// Where the pointer goes, or the click that puts up the question, or the key that answers it.
struct Step {
    enum Kind { Onto, Away, Outside, Click, Answer } kind;
    int button = -1;
};

QString describe(const Step& s) {
    switch (s.kind) {
        case Step::Onto:
            return QStringLiteral("onto button %1").arg(s.button);
        case Step::Away:
            return QStringLiteral("away");
        case Step::Outside:
            return QStringLiteral("out of the window");
        case Step::Click:
            return QStringLiteral("click, the question up");
        case Step::Answer:
            return QStringLiteral("the question answered");
    }
    return {};
}

// The last pointer event the demo window had: the test waits for the window to have seen each
// move before it looks.
class PointerSeen : public QObject {
public:
    QPoint at{-1, -1};
    bool left = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
            at = static_cast<QSinglePointEvent*>(e)->globalPosition().toPoint();
            left = false;
        } else if (e->type() == QEvent::Leave) {
            left = true;
        }
        return false;
    }
};

// One row of buttons on a fresh sample screen, driven through the steps.
class Row {
public:
    Row(Screen& screen, bool plain) : screen_(screen) {
        for (int i = 0; i < kCount; ++i) {
            QWidget* surface = screen.widget(QString::fromLatin1(kButtons[i]));
            EXPECT_EQ(surface->findChild<QPushButton*>(), nullptr) << kButtons[i] << " is made";
            if (!plain) {
                buttons_[i] = surface;
                continue;
            }
            auto* b = new QPushButton(
                automation::toText(
                    screen.control(QString::fromLatin1(kButtons[i])).get(u"Caption")),
                surface->parentWidget());
            b->setFont(surface->font());
            b->setGeometry(surface->geometry().translated(0, -2 * surface->height()));
            b->show();
            b->raise();
            buttons_[i] = b;
        }
        if (plain)
            QObject::connect(static_cast<QPushButton*>(buttons_[kAsks].data()),
                             &QPushButton::clicked, buttons_[kAsks], [this] {
                                 screen_.eval(QStringLiteral(
                                     "MsgBox(\"画面の入力内容を消去しますか？\", vbQuestion + "
                                     "vbOKCancel, \"クリア\")"));
                             });
        QWidget* window = screen.window();
        window->windowHandle()->installEventFilter(&seen_);
        away_ = window->mapToGlobal(QPoint(20, 20));
        const QRect frame = window->frameGeometry();
        outside_ = QPoint(frame.right() + 40, frame.bottom() + 40);
        if (!window->screen()->geometry().contains(outside_))
            outside_ = QPoint(frame.left() - 40, frame.top() - 40);
        moveTo(away_);
        for (int i = 0; i < kCount; ++i) rest_[i] = shown(i);
    }

    // The looks after each step.
    std::vector<Looks> run(const std::vector<Step>& steps) {
        std::vector<Looks> out;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].kind != Step::Click) {
                take(steps[i]);
                out.push_back(looks());
                continue;
            }
            // The question's own event loop runs the steps up to its answer.
            size_t answer = i;
            while (answer < steps.size() && steps[answer].kind != Step::Answer) ++answer;
            bool answered = false;
            whenever([] { return qobject_cast<QMessageBox*>(activeModal()) != nullptr; },
                     [&, i, answer] {
                         settle();
                         EXPECT_FALSE(modalCovers()) << "the question covers the buttons";
                         out.push_back(looks());
                         for (size_t j = i + 1; j < answer; ++j) {
                             take(steps[j]);
                             out.push_back(looks());
                         }
                         key(QStringLiteral("Escape"));
                         answered = true;
                     });
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            EXPECT_TRUE(waitUntil([&] { return answered && !QApplication::activeModalWidget(); }))
                << "the question did not come up and go";
            settle();
            out.push_back(looks());
            i = answer;
        }
        return out;
    }

private:
    void take(const Step& s) {
        switch (s.kind) {
            case Step::Onto:
                return moveTo(centre(s.button));
            case Step::Away:
                return moveTo(away_);
            case Step::Outside:
                xdotool({QStringLiteral("mousemove"), QString::number(outside_.x()),
                         QString::number(outside_.y())});
                EXPECT_TRUE(waitUntil([&] { return seen_.left; }))
                    << "the window never saw the pointer leave";
                return settle();
            case Step::Click:
            case Step::Answer:
                return;
        }
    }

    QPoint centre(int i) const { return buttons_[i]->mapToGlobal(buttons_[i]->rect().center()); }

    // A real pointer move; behind a modal window the demo window sees none.
    void moveTo(const QPoint& at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        if (!QApplication::activeModalWidget()) {
            EXPECT_TRUE(waitUntil([&] { return seen_.at == at; }))
                << "the window never saw the pointer at " << at.x() << "," << at.y();
        }
        settle();
    }

    // Lets what the X server and the window manager send on a change arrive, and the buttons
    // repaint.
    static void settle() {
        waitUntil([] { return false; }, 200);
    }

    // The button as the X server shows it.
    QImage shown(int i) const {
        const QRect r(buttons_[i]->mapToGlobal(QPoint(0, 0)), buttons_[i]->size());
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .toImage();
    }

    bool modalCovers() const {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return false;
        for (int i = 0; i < kCount; ++i)
            if (modal->frameGeometry().intersects(
                    QRect(buttons_[i]->mapToGlobal(QPoint(0, 0)), buttons_[i]->size())))
                return true;
        return false;
    }

    Looks looks() const {
        Looks out;
        for (int i = 0; i < kCount; ++i) {
            // A painted button is under the mouse as the button made in it is.
            QWidget* w = buttons_[i];
            if (auto* made = w->findChild<QPushButton*>()) w = made;
            out.push_back({w->underMouse(), shown(i) == rest_[i]});
        }
        return out;
    }

    Screen& screen_;
    QPointer<QWidget> buttons_[kCount];
    QImage rest_[kCount];
    PointerSeen seen_;
    QPoint away_;
    QPoint outside_;
};

class Hover : public ::testing::Test {
protected:
    void SetUp() override {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
    }
};

// Each case on a fresh screen, whose buttons are all still painted: the plain row first, then
// the sample's own; after every step both rows show the same.
TEST_F(Hover, AButtonMadeUnderTheMouseShowsItAsAPlainButtonDoes) {
    using S = Step;
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the mouse leaves the button", {{S::Onto, 0}, {S::Away}, {S::Onto, 0}, {S::Away}}},
        {"straight on to the next button",
         {{S::Onto, 0}, {S::Onto, 1}, {S::Onto, 2}, {S::Onto, 1}, {S::Away}}},
        {"in from outside the window",
         {{S::Outside}, {S::Onto, 1}, {S::Outside}, {S::Onto, 1}, {S::Away}}},
        {"the click puts up a question",
         {{S::Onto, kAsks}, {S::Click}, {S::Answer}, {S::Away}, {S::Onto, kAsks}, {S::Away}}},
        {"the mouse moves on while the question is up",
         {{S::Onto, kAsks}, {S::Click}, {S::Onto, 0}, {S::Answer}, {S::Onto, 1}, {S::Away}}},
        {"the mouse leaves the window while the question is up",
         {{S::Onto, kAsks}, {S::Click}, {S::Outside}, {S::Answer}, {S::Onto, kAsks}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Looks> byRow[2];
        for (int row = 0; row < 2; ++row) {
            // Off every button of the screen to come, which would be made if it came up under
            // the mouse.
            const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
            xdotool({QStringLiteral("mousemove"), QString::number(corner.x()),
                     QString::number(corner.y())});
            Screen screen;
            byRow[row] = Row(screen, row == 0).run(c.steps);
        }
        ASSERT_EQ(byRow[0].size(), c.steps.size());
        ASSERT_EQ(byRow[1].size(), c.steps.size());
        bool asking = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(QStringLiteral("step %1: %2").arg(i + 1).arg(describe(s)).toStdString());
            asking = s.kind == Step::Click || (asking && s.kind != Step::Answer);
            for (int b = 0; b < kCount; ++b) {
                const Look& plain = byRow[0][i][b];
                EXPECT_EQ(byRow[1][i][b], plain)
                    << "button " << b << " (a plain one is " << plain << ")";
                // While the question is up no button shows the mouse; before, the plain one that
                // the mouse is on does, so that a button drawn otherwise is seen.
                if (asking) {
                    EXPECT_EQ(plain, (Look{false, true})) << "plain button " << b;
                } else if (s.kind == Step::Onto && s.button == b) {
                    EXPECT_EQ(plain, (Look{true, false})) << "plain button " << b;
                }
            }
        }
    }
}

}  // namespace
