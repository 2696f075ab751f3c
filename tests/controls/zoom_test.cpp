// The zoom window opened by a real field's Zoom, driven while it is shown modally: its size and
// places with and without a size given, the resize rule, its caption and tab order, txtTEXT set
// up from the zoomed field, and what OK, Cancel and Escape do to the field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "controls/frmzoom.h"
#include "controls_test_support.h"

using namespace yflControls;
using automation::Variant;
using automation::VarType;

// Opens the zoom window through the script method of a field and inspects it from a callback,
// because the call does not return before the window is closed. A timer set beforehand starts that
// callback inside the modal event loop. Expected places are in units of which 15 make a pixel, so
// many checks compare both measures. Each callback has to close the window itself, and what
// happened to the zoomed field is checked after the call returns. PrintTo makes failed comparisons
// show strings as readable text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class Zoom : public controlstest::ShownDocumentTest {
protected:
    // Names follow the running number, so the first field of a test is txt1, and tests rely on
    // that when they zoom by name. Each field sits 10 lower than the one before and is 8 high, so
    // they do not overlap. The type is set before the value, so the value is shown in that type's
    // format.
    std::shared_ptr<yField> field(int32_t type, const Variant& value) {
        const QString name = QStringLiteral("txt%1").arg(++placed);
        auto f = doc.addField(name);
        doc.extender(name)->move(5, 5 + 10 * placed, 40, 8);
        doc.extender(name)->setVisible(true);
        f->SetFieldType(type);
        f->SetSize(10);
        f->SetValue(value);
        return f;
    }

    // Calls Zoom as a script does (omitted arguments are missing) and runs `inside` while the
    // window is shown; `inside` must close it. A window left open fails the test and is closed.
    void zoom(const QString& name, std::vector<Variant> args,
              const std::function<void(frmZoom&)>& inside) {
        // Stays false if the timer finds no zoom window, so a call that returns without showing
        // one cannot pass unnoticed.
        bool ran = false;
        // Has to be queued before the call below, which blocks in its own event loop; the timer
        // then fires in that loop, with the window already up.
        QTimer::singleShot(0, [&] {
            auto* z = qobject_cast<frmZoom*>(QApplication::activeModalWidget());
            ASSERT_NE(z, nullptr);
            ran = true;
            // Key presses and focus checks in the callback depend on the window being active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(z));
            inside(*z);
            if (z->isVisible()) {
                ADD_FAILURE() << "the zoom window is still open";
                // Without this the modal loop would go on and the whole test run would hang. It
                // also covers a callback that an ASSERT left early, before its closing step.
                z->done(0);
            }
        });
        automation::Object& e = *doc.extender(name);
        e.invoke(u"Zoom", automation::CallKind::Method, automation::Args(args.data(), args.size()));
        EXPECT_TRUE(ran);
    }
};

// Tab as the keyboard gives it: the release goes to where the focus went.
void pressTab(QWidget* w) {
    QTest::keyPress(w, Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace

TEST_F(Zoom, WindowTakesTheGivenSizeAboveItsMinimumAndLaysOutItsChildren) {
    struct Case {
        // In the order in which Zoom takes its arguments; one without a value is passed as
        // missing.
        std::optional<int32_t> top, left, width, height;
        double windowWidth, windowHeight, textWidth, textHeight, buttonLeft;
    };
    const Variant missing = Variant::missing();
    // The window is at least 5895 by 1515, and each side is raised on its own: a width of 7000
    // with no height gives 7000 by 1515. The text box is 1635 narrower and 540 lower than the
    // window, and the buttons start 1470 before its right edge. For 8000 by 4000 that makes 6365,
    // 3460 and 6530.
    const std::vector<Case> cases = {
        {{}, {}, {}, {}, 5895, 1515, 4260, 975, 4425},
        {{}, {}, 8000, 4000, 8000, 4000, 6365, 3460, 6530},
        {{}, {}, 100, 100, 5895, 1515, 4260, 975, 4425},
        {1500, 3000, 7000, {}, 7000, 1515, 5365, 975, 5530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        field(eftChar, QStringLiteral("abc"));
        std::vector<Variant> args;
        for (const std::optional<int32_t>& a : {c.top, c.left, c.width, c.height})
            args.push_back(a ? Variant(*a) : missing);
        zoom(QStringLiteral("txt%1").arg(placed), args, [&](frmZoom& z) {
            EXPECT_EQ(z.Width(), c.windowWidth);
            EXPECT_EQ(z.Height(), c.windowHeight);
            // For the smallest window 5895 / 15 is 393 pixels; 8000 / 15 is rounded to 533.
            EXPECT_EQ(z.width(), qRound(c.windowWidth / 15));
            const ui::ExtenderRef& text = z.txtTEXTPlace();
            EXPECT_EQ(text->left(), 60);
            EXPECT_EQ(text->top(), 45);
            EXPECT_EQ(text->width(), c.textWidth);
            EXPECT_EQ(text->height(), c.textHeight);
            for (QPushButton* b : {z.btnOK(), z.btnCancel()}) {
                EXPECT_EQ(z.ButtonPlace(b).left(), c.buttonLeft);
                EXPECT_EQ(z.ButtonPlace(b).width(), 1215);
                EXPECT_EQ(b->x(), qRound(c.buttonLeft / 15));
            }
            EXPECT_EQ(z.ButtonPlace(z.btnOK()).top(), 120);
            EXPECT_EQ(z.ButtonPlace(z.btnCancel()).top(), 600);
            // A row that gives a top has to give a left as well, since both are dereferenced here.
            if (c.top) {
                EXPECT_EQ(z.Top(), *c.top);
                EXPECT_EQ(z.Left(), *c.left);
                // 3000 / 15 and 1500 / 15, the left and top of the one row that sets them. Another
                // row with a position would need its own numbers here.
                EXPECT_EQ(z.pos(), QPoint(200, 100));
            } else {
                // Centred on the window of the field.
                const QPoint middle = z.frameGeometry().center();
                // One pixel of tolerance, because halving an odd size or difference rounds.
                EXPECT_LE(std::abs(middle.x() - doc.widget->frameGeometry().center().x()), 1);
                EXPECT_LE(std::abs(middle.y() - doc.widget->frameGeometry().center().y()), 1);
            }
            z.btnCancel()->click();
        });
    }
}

TEST_F(Zoom, ShrinkingSnapsBackAndTheWindowLooksAsDesigned) {
    auto f = field(eftChar, QStringLiteral("abc"));
    // Starts well above the minimum, so that the later shrinking has something to take away.
    zoom(QStringLiteral("txt1"), {Variant::missing(), Variant::missing(), 9000, 3000},
         [&](frmZoom& z) {
             EXPECT_EQ(z.windowTitle(), QStringLiteral("ズーム"));
             EXPECT_TRUE(z.windowFlags() & Qt::Tool);
             EXPECT_FALSE(z.windowFlags() & Qt::WindowCloseButtonHint);
             EXPECT_FALSE(z.windowFlags() & Qt::WindowMinMaxButtonsHint);
             EXPECT_EQ(z.btnOK()->text(), "OK");
             EXPECT_EQ(z.btnCancel()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
             EXPECT_TRUE(z.btnOK()->isDefault());

             // The user drags it smaller than it may be.
             z.resize(100, 40);
             // The corrected size is only read once pending events have been handled.
             QCoreApplication::processEvents();
             // The minimum in pixels: 5895 / 15 and 1515 / 15. The properties and the children
             // follow it, with the same numbers as a window opened at its smallest.
             EXPECT_EQ(z.size(), QSize(393, 101));
             EXPECT_EQ(z.Width(), 5895);
             EXPECT_EQ(z.txtTEXTPlace()->width(), 4260);
             EXPECT_EQ(z.ButtonPlace(z.btnOK()).left(), 4425);
             // Larger by the user: measured from its pixels.
             z.resize(600, 200);
             // 600 pixels times 15 give 9000, from which the text box loses its fixed 1635.
             EXPECT_EQ(z.txtTEXTPlace()->width(), 9000 - 1635);
             // The 1470 units kept free for the buttons on the right are 98 pixels.
             EXPECT_EQ(z.btnOK()->x(), 600 - 98);

             // txtTEXT keeps its own settings besides what the field hands it.
             yField& t = z.txtTEXT();
             EXPECT_EQ(t.Font()->name(), QStringLiteral("ＭＳ Ｐゴシック"));
             EXPECT_EQ(t.Font()->size(), 9);
             EXPECT_EQ(t.Font()->charset(), 128);
             EXPECT_EQ(t.BackColor(), 0xFFFFFFu);
             EXPECT_EQ(t.Precision(), 0);
             EXPECT_EQ(t.PressENTER(), 1);
             EXPECT_TRUE(t.IsHilight());
             EXPECT_FALSE(t.MultiLine());

             // The focus starts on OK and goes round OK, Cancel, txtTEXT.
             EXPECT_EQ(QApplication::focusWidget(), z.btnOK());
             // Each key goes to the widget that should have the focus by now, and the third Tab
             // closes the circle back to OK.
             pressTab(z.btnOK());
             EXPECT_EQ(QApplication::focusWidget(), z.btnCancel());
             pressTab(z.btnCancel());
             EXPECT_EQ(QApplication::focusWidget(), t.TextBox());
             pressTab(t.TextBox());
             EXPECT_EQ(QApplication::focusWidget(), z.btnOK());
             z.btnCancel()->click();
         });
    EXPECT_EQ(f->Text(), "abc");
}

TEST_F(Zoom, OkWritesTheEditedValueKeepingModifiedAndCancelOrEscapeLeaveTheField) {
    enum class Close { OkClick, OkByEnter, CancelClick, Escape };
    struct Case {
        Close close;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {Close::OkClick, "xyz"},
        {Close::OkByEnter, "xyz"},
        {Close::CancelClick, "abc"},
        {Close::Escape, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.close));
        auto f = field(eftChar, QStringLiteral("abc"));
        // Set beforehand so that the end can show that neither way of closing clears it.
        f->SetModified(true);
        // Attached to the zoomed field, not to txtTEXT, and after its first value was written, so
        // it sees only what the zoom window does to it.
        controlstest::EventLog log(*f);
        zoom(QStringLiteral("txt%1").arg(placed), {}, [&](frmZoom& z) {
            yField& t = z.txtTEXT();
            EXPECT_EQ(t.FieldType(), eftChar);
            EXPECT_EQ(t.Text(), "abc");
            // OK has the focus at the start, so two Tabs lead over Cancel into the text box.
            pressTab(z.btnOK());
            pressTab(z.btnCancel());
            ASSERT_EQ(QApplication::focusWidget(), t.TextBox());
            // The result is "xyz" and not "abcxyz", so tabbing into the box has to leave its old
            // text selected for the typing to replace.
            QTest::keyClicks(t.TextBox(), QStringLiteral("xyz"));
            switch (c.close) {
                case Close::OkClick:
                    // Leaving txtTEXT for the button checks and stores its text first.
                    QTest::mouseClick(z.btnOK(), Qt::LeftButton);
                    break;
                case Close::OkByEnter:
                    // Enter moves on to OK as Tab does; Enter there presses it.
                    QTest::keyClick(t.TextBox(), Qt::Key_Return);
                    // The focus is checked only after pending events have run. The first Enter
                    // must not close the window yet; only the second one, on the button, does.
                    QCoreApplication::processEvents();
                    ASSERT_EQ(QApplication::focusWidget(), z.btnOK());
                    EXPECT_TRUE(z.isVisible());
                    QTest::keyClick(z.btnOK(), Qt::Key_Return);
                    break;
                case Close::CancelClick:
                    QTest::mouseClick(z.btnCancel(), Qt::LeftButton);
                    break;
                case Close::Escape:
                    // Sent to the text box, which has the focus, yet it closes the whole window
                    // and drops the typed text.
                    QTest::keyClick(t.TextBox(), Qt::Key_Escape);
                    break;
            }
            EXPECT_FALSE(z.isVisible());
        });
        EXPECT_EQ(f->Value().stringValue(), QString::fromLatin1(c.expected));
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(f->Modified());
        // The event proves that OK writes through Value, with EncodeValue raised on the field, and
        // that the other two ways do not write at all.
        const bool written = QString::fromLatin1(c.expected) == u"xyz";
        EXPECT_EQ(log.events.contains("EncodeValue(xyz)"), written);
    }
    EXPECT_TRUE(dialogs->failures().isEmpty());
}

TEST_F(Zoom, TxtTextEditsByTheZoomedFieldsTypeButWithoutItsPrecision) {
    // A date: type, format and value are copied, and the mask editing works in the window.
    auto d = field(eftDate, Variant::date(*automation::dateFromParts(2004, 6, 30)));
    zoom(QStringLiteral("txt1"), {}, [&](frmZoom& z) {
        yField& t = z.txtTEXT();
        EXPECT_EQ(t.FieldType(), eftDate);
        EXPECT_EQ(t.FieldFormat(), "yyyy/mm/dd");
        EXPECT_EQ(t.Text(), "2004/06/30");
        EXPECT_EQ(t.Value().type(), VarType::Date);
        pressTab(z.btnOK());
        pressTab(z.btnCancel());
        QTest::keyClicks(t.TextBox(), QStringLiteral("1999"));
        // The four digits replace the whole selected date, and the rest of the mask shows the
        // places still to fill.
        EXPECT_EQ(t.Text(), "1999/__/__");
        QTest::keyClick(t.TextBox(), Qt::Key_Escape);
    });

    // A number with Precision 2: txtTEXT has none, so its fraction takes nothing more.
    auto n = field(eftNumeric, *automation::Decimal::parse(u"12.5"));
    n->SetPrecision(2);
    n->SetSize(5);
    zoom(QStringLiteral("txt2"), {}, [&](frmZoom& z) {
        yField& t = z.txtTEXT();
        EXPECT_EQ(t.Precision(), 0);
        EXPECT_EQ(t.Size(), 5);
        pressTab(z.btnOK());
        pressTab(z.btnCancel());
        // The fraction is shown in full although Precision is 0 here; the value is not cut to fit.
        EXPECT_EQ(t.Text(), "12.5");
        // Position 4 is the end of "12.5". There a further digit and a second point are both
        // ignored.
        t.SetSelStart(4);
        QTest::keyClicks(t.TextBox(), QStringLiteral("7."));
        EXPECT_EQ(t.Text(), "12.5");
        QTest::keyClick(t.TextBox(), Qt::Key_Escape);
    });

    // A disabled field zooms into a disabled box.
    auto off = field(eftChar, QStringLiteral("abc"));
    off->SetEnabled(false);
    zoom(QStringLiteral("txt3"), {}, [&](frmZoom& z) {
        // The disabled state is handed over as well, so the value can be looked at but not edited.
        EXPECT_FALSE(z.txtTEXT().Enabled());
        z.btnCancel()->click();
    });
}

TEST_F(Zoom, RefusedTextIsReportedAndTheWindowOpensOnTheStoredValue) {
    auto f = field(eftDate, Variant());
    f->TextBox()->setFocus(Qt::TabFocusReason);
    // The mask skips the slash: 2004 fills the year and the last 0 the first place of the month,
    // which leaves an incomplete date that the check refuses.
    QTest::keyClicks(f->TextBox(), QStringLiteral("20040"));
    ASSERT_EQ(f->Text(), "2004/0_/__");
    // Queued before the call, because the message comes up before the zoom window does; the
    // callback already finds it recorded.
    dialogs->answerMessageBox();
    zoom(QStringLiteral("txt1"), {}, [&](frmZoom& z) {
        ASSERT_EQ(dialogs->calls().size(), 1u);
        EXPECT_EQ(dialogs->calls()[0].text, QStringLiteral("正しい日付を入力してください。"));
        // The window starts from Value, which is still Empty because the refused text was never
        // stored, and not from the text on the field.
        EXPECT_TRUE(z.txtTEXT().Value().isEmpty());
        EXPECT_EQ(z.txtTEXT().Text(), "");
        z.btnCancel()->click();
    });
    // Cancel leaves the half-typed date on the field, so the user can go on correcting it there.
    EXPECT_EQ(f->Text(), "2004/0_/__");
    EXPECT_TRUE(dialogs->failures().isEmpty());
}
