// The application of the engine tests and the layout-building helpers.
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "demo_app.h"
#include "script/script_control.h"

namespace enginetest {

namespace {
// GoogleTest calls SetUp before the first test runs, so widgets and scripts find a QApplication
// and the registered classes ready.
class Application : public ::testing::Environment {
public:
    void SetUp() override {
        // These are static because QApplication keeps a reference to argc and uses argv for as
        // long as it lives, which is beyond this call.
        static int argc = 1;
        static char name[] = "test_engine";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        engine::initializeClasses();
    }
};
// GoogleTest takes ownership of the environment; the variable exists just so that the registration
// runs during static initialisation, ahead of main.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);
}  // namespace

QString layout(const QString& body, double pageHeight, double pageWidth) {
    // The body is inserted last, so a percent sign followed by a digit inside a script is not
    // mistaken for a place marker.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<screen xmlns:yfl=\"urn:test-yfl\"><area>"
               "<extras><page name=\"pageheight\">%1</page><page "
               "name=\"pagewidth\">%2</page></extras>"
               "%3</area></screen>")
        .arg(pageHeight)
        .arg(pageWidth)
        .arg(body);
}

QString label(const QString& name, int occurrence, const QString& caption, const QString& scripts,
              const QString& place) {
    // Texts go in unescaped: a caption with markup characters must come already escaped, and place
    // is a run of whole attributes.
    return QStringLiteral(
               "<yfl:control type=\"label\" name=\"%1\" %2><caption>%3</caption>"
               "<occurrence>%4</occurrence>%5</yfl:control>")
        .arg(name, place, caption)
        .arg(occurrence)
        .arg(scripts);
}

QString textbox(const QString& name, int occurrence, const QString& extra, const QString& scripts) {
    return QStringLiteral(
               "<yfl:control type=\"textbox\" name=\"%1\" top=\"20\" left=\"40\" height=\"6\" "
               "width=\"30\"><occurrence>%2</occurrence>%3%4</yfl:control>")
        .arg(name)
        .arg(occurrence)
        .arg(extra, scripts);
}

QString button(const QString& name, int occurrence, const QString& caption,
               const QString& scripts) {
    return QStringLiteral(
               "<yfl:control type=\"commandbutton\" name=\"%1\" top=\"40\" left=\"10\" "
               "height=\"8\" "
               "width=\"25\"><caption>%2</caption><occurrence>%3</occurrence>%4</yfl:control>")
        .arg(name, caption)
        .arg(occurrence)
        .arg(scripts);
}

QString script(const QString& name, const QString& code) {
    // CDATA lets code use < and & as they are, but it must not contain the closing ]]>. Both
    // arguments are replaced in one pass, so a %1 in the code survives.
    return QStringLiteral("<yfl:script name=\"%1\"><![CDATA[%2]]></yfl:script>").arg(name, code);
}

automation::ObjectRef scriptHost(const QString& code) {
    auto host = std::make_shared<script::ScriptControl>();
    host->AddCode(code);
    return host;
}

Folder::Folder(const QString& layoutText) {
    // Null and empty differ here: an empty text still writes an empty demo.xml.
    if (!layoutText.isNull()) write(QStringLiteral("demo.xml"), layoutText.toUtf8());
}

void Folder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

Shown::Shown(const QString& layoutText, int messageBoxes)
    : folder(layoutText), dialogs(std::make_shared<ui::ScriptedDialogs>()) {
    // Answers are queued and the dialogs installed before the document exists, so a message box
    // during start-up already meets them.
    for (int i = 0; i < messageBoxes; ++i) dialogs->answerMessageBox();
    previous = ui::Dialogs::install(dialogs);
    document = std::make_unique<engine::YEngine>(folder.path());
    document->show();
    started = document->startUp();
}

Shown::~Shown() {
    // The document goes first, while its scripted dialogs are still installed; then the earlier
    // dialogs return for whatever runs next.
    document.reset();
    ui::Dialogs::install(previous);
}

void Shown::run(const QString& procedure) {
    // The cast is unchecked: it relies on the document's script host being a
    // script::ScriptControl.
    static_cast<script::ScriptControl&>(*document->scriptControl()).Run(procedure);
}

automation::Variant Shown::eval(const QString& expression) {
    return static_cast<script::ScriptControl&>(*document->scriptControl()).Eval(expression);
}

}  // namespace enginetest
