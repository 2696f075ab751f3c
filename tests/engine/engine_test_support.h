// Shared pieces of the engine tests: the application, a data folder made from a layout text,
// and a document shown with scripted dialogs in place of a person.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "ui/scripted_dialogs.h"
#include "yengine.h"

namespace enginetest {

// A layout document around `body` (controls), with the page settings given.
QString layout(const QString& body, double pageHeight = 180, double pageWidth = 250);
// A label, text box, button or line element of a layout.
QString label(
    const QString& name, int occurrence, const QString& caption, const QString& scripts = {},
    const QString& place = QStringLiteral("top=\"10\" left=\"10\" height=\"6\" width=\"25\""));
QString textbox(const QString& name, int occurrence, const QString& extra,
                const QString& scripts = {});
QString button(const QString& name, int occurrence, const QString& caption,
               const QString& scripts = {});
QString script(const QString& name, const QString& code);
// A script host of its own, outside any document, with `code` added.
automation::ObjectRef scriptHost(const QString& code);

// A data folder holding demo.xml (written as UTF-8, or left out when `layoutText` is null).
class Folder {
public:
    explicit Folder(const QString& layoutText);
    QString path() const { return dir_.path(); }
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// A shown document with its own scripted dialogs; every message box gets OK unless the test
// queues other answers first.
struct Shown {
    explicit Shown(const QString& layoutText, int messageBoxes = 0);
    ~Shown();
    engine::YEngine& doc() { return *document; }
    // Runs a procedure of the screen's scripts, as an event would.
    void run(const QString& procedure);
    automation::Variant eval(const QString& expression);

    Folder folder;
    std::shared_ptr<ui::ScriptedDialogs> dialogs;
    std::shared_ptr<ui::Dialogs> previous;
    std::unique_ptr<engine::YEngine> document;
    bool started = false;
};

}  // namespace enginetest
