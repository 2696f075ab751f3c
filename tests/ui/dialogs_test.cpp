// The dialogs seam: scripted answers and the record of each call, the loud failure of a dialog
// nobody answered, and the file dialog component's remembered name, filter and cancel rule.
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "automation/error.h"
#include "automation/locale.h"
#include "ui/common_dialog.h"
#include "ui/scripted_dialogs.h"
#include "ui/startup.h"

using namespace ui;

TEST(ScriptedDialogs, RecordTheMessageBoxAndAnswerInTurn) {
    ScopedDialogs dialogs;
    dialogs->answerMessageBox(msgbox::No).answerMessageBox(msgbox::OK);
    // A style number splits into buttons, icon and default button.
    int style = msgbox::YesNo + msgbox::Exclamation + msgbox::DefaultButton2;
    EXPECT_EQ(Dialogs::current().messageBox(MessageBoxRequest::fromStyle(
                  QStringLiteral("保存しますか？"), style, QStringLiteral("確認"))),
              msgbox::No);
    EXPECT_EQ(Dialogs::current().messageBox(MessageBoxRequest::fromStyle(
                  QStringLiteral("コントロールが取得できません。"), msgbox::Exclamation)),
              msgbox::OK);
    ASSERT_EQ(dialogs->calls().size(), 2u);
    const auto& first = dialogs->calls()[0];
    EXPECT_EQ(first.kind, ScriptedDialogs::Kind::MessageBox);
    EXPECT_EQ(first.title, "確認");
    EXPECT_EQ(first.text, "保存しますか？");
    EXPECT_EQ(first.buttons, msgbox::YesNo);
    EXPECT_EQ(first.icon, msgbox::Exclamation);
    EXPECT_EQ(first.defaultButton, 1);
    EXPECT_EQ(dialogs->calls()[1].title, "");  // the program's default title
    EXPECT_EQ(dialogs->pendingAnswers(), 0);
}

TEST(ScriptedDialogs, ADialogWithoutItsAnswerFailsLoudly) {
    ScopedDialogs dialogs;
    EXPECT_THROW(Dialogs::current().messageBox(
                     MessageBoxRequest::fromStyle(QStringLiteral("unexpected"), 0)),
                 ScriptedDialogs::MissingAnswer);
    // An answer of another kind is no answer either, and stays queued.
    dialogs->answerPrint(1);
    EXPECT_THROW(Dialogs::current().openFile({}), ScriptedDialogs::MissingAnswer);
    EXPECT_EQ(dialogs->failures().size(), 2);
    EXPECT_TRUE(dialogs->failures()[0].contains(QLatin1String("unexpected")));
    EXPECT_EQ(dialogs->pendingAnswers(), 1);
    // It is not an error of the system's own kind, so no "ignore failures" rule swallows it.
    try {
        InputBoxRequest ask;
        ask.prompt = QStringLiteral("name?");
        Dialogs::current().inputBox(ask);
    } catch (const automation::Error&) {
        ADD_FAILURE() << "reported as an automation error";
    } catch (const ScriptedDialogs::MissingAnswer&) {
    }
}

TEST(ScriptedDialogs, InstallPutsThePreviousBack) {
    auto qt = std::make_shared<QtDialogs>();
    auto outer = Dialogs::install(qt);
    Dialogs* before = &Dialogs::current();
    EXPECT_EQ(before, qt.get());
    {
        ScopedDialogs dialogs;
        EXPECT_EQ(&Dialogs::current(), &*dialogs);
    }
    EXPECT_EQ(&Dialogs::current(), before);
    Dialogs::install(outer);
}

TEST(CommonDialog, FileDialogsRememberTheNameAndReportCancel) {
    ScopedDialogs dialogs;
    CommonDialog dlg;
    dlg.setCancelError(true);
    dlg.setFilter(QStringLiteral("XMLﾌｧｲﾙ(*.xml)|*.xml"));
    dialogs->answerOpenFile(QStringLiteral("/data/d1.xml"))
        .cancelFile(ScriptedDialogs::Kind::SaveFile);
    dlg.ShowOpen();
    EXPECT_EQ(dlg.fileName(), "/data/d1.xml");
    try {
        dlg.ShowSave();
        ADD_FAILURE() << "cancel was not reported";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), kCancelErrorNumber);
        EXPECT_EQ(e.description(), "Cancel was selected.");
    }
    // The cancelled dialog leaves the name, and it started with the one chosen before.
    EXPECT_EQ(dlg.fileName(), "/data/d1.xml");
    ASSERT_EQ(dialogs->calls().size(), 2u);
    EXPECT_EQ(dialogs->calls()[0].filter, "XMLﾌｧｲﾙ(*.xml)|*.xml");
    EXPECT_EQ(dialogs->calls()[0].fileName, "");
    EXPECT_EQ(dialogs->calls()[1].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs->calls()[1].fileName, "/data/d1.xml");

    // The same through late binding, as a script drives it; a filter needs pairs.
    dialogs->answerSaveFile(QStringLiteral("/data/out.xml"));
    dlg.call(QStringLiteral("ShowSave"));
    EXPECT_EQ(dlg.get(QStringLiteral("FileName")).stringValue(), "/data/out.xml");
    EXPECT_THROW(dlg.let(QStringLiteral("Filter"), automation::Variant("XML|*.xml|Text")),
                 automation::Error);
}

TEST(QtDialogs, FiltersInTheFileDialogsForm) {
    struct Case {
        const char* platform;
        const char* qt;
    };
    const Case cases[] = {
        // A text that ends with its own patterns is shown as it is, never with them twice.
        {"XMLﾌｧｲﾙ(*.xml)|*.xml", "XMLﾌｧｲﾙ(*.xml)"},
        {"Text (*.txt;*.csv)|*.txt;*.csv", "Text (*.txt;*.csv)"},
        {"Data(*.dat)|*.xml", "Data(*.dat) (*.xml)"},
        {"Text|*.txt;*.csv|All|*.*", "Text (*.txt *.csv);;All (*.*)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtDialogs::qtFilter(QString::fromUtf8(c.platform)), QString::fromUtf8(c.qt))
            << c.platform;
}

namespace {

// Runs `step` on the modal window once one is in front, from a timer: the test's own code is
// inside that window's event loop meanwhile.
void whenModal(std::function<void(QWidget*)> step, QWidget* after = nullptr) {
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((!modal || modal == after) && waited->elapsed() < 5000) return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (modal && modal != after) {
            step(modal);
        } else {
            ADD_FAILURE() << "no modal window appeared";
            // The window that was waited on closes, so that the test fails instead of hanging.
            if (auto* dialog = qobject_cast<QDialog*>(after)) dialog->reject();
        }
    });
    timer->start(10);
}

QStringList buttonTexts(QWidget* box) {
    QStringList texts;
    for (QPushButton* b : box->findChildren<QPushButton*>())
        // Without the mnemonic: "はい(&Y)" reads "はい", "&Yes" "Yes".
        if (b->isVisible())
            texts << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
    texts.sort();
    return texts;
}

}  // namespace

// The toolkit's own dialogs speak the language of the conventions in use.
TEST(QtDialogs, SpeakJapaneseUnderTheJapaneseLocaleAndEnglishUnderEnUs) {
    QtDialogs real;
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("dept10.xml"));
    QFile(existing).open(QIODevice::WriteOnly);
    FileDialogRequest save;
    save.filter = QStringLiteral("XMLﾌｧｲﾙ(*.xml)|*.xml");
    save.initialDir = dir.path();

    QStringList boxButtons;
    whenModal([&](QWidget* box) {
        boxButtons = buttonTexts(box);
        static_cast<QDialog*>(box)->reject();
    });
    real.messageBox(
        MessageBoxRequest::fromStyle(QStringLiteral("消去しますか？"), msgbox::YesNoCancel));
    EXPECT_EQ(boxButtons, QStringList({QStringLiteral("いいえ"), QStringLiteral("はい"),
                                       QStringLiteral("キャンセル")}));

    // The save dialog, and its question when the file exists: No goes back to the dialog.
    QString title, filter, question;
    QStringList questionButtons;
    whenModal([&](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        title = dialog->windowTitle();
        filter = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        // Typed into the name box: the dialog's selectFile leaves a name box that has the
        // focus as it is, and the focus may or may not have arrived by now.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("dept10.xml"));
        whenModal(
            [&, dialog](QWidget* box) {
                question = static_cast<QMessageBox*>(box)->text();
                questionButtons = buttonTexts(box);
                static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
                QTimer::singleShot(50, dialog, [dialog] { dialog->reject(); });
            },
            dialog);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(real.saveFile(save), std::nullopt);
    EXPECT_EQ(title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(filter, QStringLiteral("XMLﾌｧｲﾙ(*.xml)"));
    EXPECT_TRUE(question.contains(QStringLiteral("dept10.xml"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("既に存在します"))) << question.toStdString();
    EXPECT_EQ(questionButtons, QStringList({QStringLiteral("いいえ"), QStringLiteral("はい")}));

    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
    });
    real.openFile(save);
    EXPECT_EQ(title, QStringLiteral("開く"));

    // QORDA_LOCALE=en-US: English.
    automation::Locale::setCurrent(automation::Locale::enUS());
    installTranslations();
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
    });
    real.openFile(save);
    whenModal([&](QWidget* box) {
        boxButtons = buttonTexts(box);
        static_cast<QDialog*>(box)->reject();
    });
    real.messageBox(MessageBoxRequest::fromStyle(QStringLiteral("?"), msgbox::YesNo));
    automation::Locale::setCurrent(automation::Locale::japanese());
    installTranslations();
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(boxButtons, QStringList({"No", "Yes"}));
}
