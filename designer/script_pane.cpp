// The script pane: highlighting, compiling while typing, and the event list.
#include "script_pane.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "automation/error.h"
#include "design_document.h"
#include "page_view.h"
#include "script/compiler.h"
#include "script/global_scope.h"
#include "script/parser.h"
#include "script/runtime.h"
#include "script/script_error.h"

namespace designer {

namespace {

// Colours one line at a time and keeps no state between lines, which suits a language whose
// strings and comments end with the line. The formats are laid over each other, so the order of
// the passes decides which colour wins.
class VBScriptHighlighter : public QSyntaxHighlighter {
public:
    explicit VBScriptHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
        keyword_.setForeground(QColor(0x00, 0x33, 0xb3));
        keyword_.setFontWeight(QFont::Bold);
        string_.setForeground(QColor(0x06, 0x7d, 0x17));
        comment_.setForeground(QColor(0x8c, 0x8c, 0x8c));
        comment_.setFontItalic(true);
        number_.setForeground(QColor(0x17, 0x50, 0xeb));
    }

protected:
    void highlightBlock(const QString& text) override {
        static const QRegularExpression words(
            QStringLiteral(
                "\\b(?:And|As|ByRef|ByVal|Call|Case|Class|Const|Dim|Do|Each|Else|ElseIf|Empty|End|"
                "Eqv|Erase|Error|Exit|Explicit|False|For|Function|Get|GoTo|If|Imp|In|Is|Let|Loop|"
                "Me|"
                "Mod|New|Next|Not|Nothing|Null|On|Option|Or|Preserve|Private|Property|Public|ReDim|"
                "Resume|Select|Set|Step|Sub|Then|To|True|Until|Wend|While|With|Xor)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression numbers(
            QStringLiteral("\\b(?:&H[0-9A-F]+|\\d+(?:\\.\\d+)?)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto m = words.globalMatch(text); m.hasNext();) {
            auto w = m.next();
            setFormat(int(w.capturedStart()), int(w.capturedLength()), keyword_);
        }
        for (auto m = numbers.globalMatch(text); m.hasNext();) {
            auto w = m.next();
            setFormat(int(w.capturedStart()), int(w.capturedLength()), number_);
        }
        // Strings and comments last: a keyword inside them is neither.
        bool inString = false;
        int start = 0;
        // Scans for strings and comments by hand, because a quote inside a comment and an
        // apostrophe inside a string must not count. start holds the opening quote of the current
        // string.
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (inString) {
                if (c == u'"') {
                    // A doubled quote stands for one quote within the string, so both are stepped
                    // over. In "a""b" the scan goes from index 2 to 4, and the string closes at
                    // index 5 with all six characters coloured.
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        ++i;
                        continue;
                    }
                    setFormat(start, i - start + 1, string_);
                    inString = false;
                }
            } else if (c == u'"') {
                inString = true;
                start = i;
            } else if (c == u'\'' || (text.mid(i, 3).compare(u"rem", Qt::CaseInsensitive) == 0 &&
                                      (i == 0 || !text[i - 1].isLetterOrNumber()) &&
                                      (i + 3 == text.size() || text[i + 3].isSpace()))) {
                // Reached by an apostrophe or by rem as a separate word: "remove" fails on the
                // character after it, "theorem" on the one before. The rest of the line is
                // comment, so the scan stops and later quotes open no string.
                setFormat(i, int(text.size()) - i, comment_);
                return;
            }
        }
        // A string still open at the end of the line is coloured up to there, as happens while it
        // is being typed.
        if (inString) setFormat(start, int(text.size()) - start, string_);
    }

private:
    QTextCharFormat keyword_, string_, comment_, number_;
};

}  // namespace

// Each entry is a name followed by its parameter list. addEvent() splits it at the first
// parenthesis, so an entry without parameters still needs its "()".
QStringList eventsOfKind(const QString& type) {
    if (type == u"textbox")
        return {"Change()",
                "Click()",
                "DblClick()",
                "EnterPress()",
                "KeyDown(KeyCode, Shift)",
                "KeyPress(KeyAscii)",
                "KeyUp(KeyCode, Shift)",
                "EncodeValue(Value)",
                "DecodeValue(Value)"};
    if (type == u"label" || type == u"commandbutton") return {"Click()"};
    return {};
}

ScriptPane::ScriptPane(DesignDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    title_ = new QLabel(this);
    events_ = new QComboBox(this);
    events_->setObjectName(QStringLiteral("events"));
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("script"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    editor_->setFont(mono);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter becomes a child of the text document, which deletes it.
    new VBScriptHighlighter(editor_->document());
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("scriptError"));
    error_->setStyleSheet(QStringLiteral("color: #b00020"));
    error_->setWordWrap(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(title_);
    box->addWidget(events_);
    box->addWidget(editor_, 1);
    box->addWidget(error_);
    // Each keystroke restarts the timer, so flush() runs once typing has rested for 400 ms rather
    // than on every character.
    pause_.setSingleShot(true);
    pause_.setInterval(400);
    connect(&pause_, &QTimer::timeout, this, &ScriptPane::flush);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        // load() sets loading_ while it fills the editor, so that text coming from the layout is
        // not taken for typing and scheduled to be written back.
        if (!loading_) pause_.start();
    });
    // activated is emitted for the user's choice only, so load() can clear and refill the list
    // without adding procedures.
    connect(events_, &QComboBox::activated, this, &ScriptPane::addEvent);
    editor_->installEventFilter(this);
    connect(document_, &DesignDocument::changed, this, &ScriptPane::load);
    load();
}

bool ScriptPane::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the editor writes what was typed before anything else can change the layout.
    if (watched == editor_ && event->type() == QEvent::FocusOut && pause_.isActive()) flush();
    // The event is only observed; the base class returns false and the editor still handles its
    // loss of focus.
    return QWidget::eventFilter(watched, event);
}

// The order matters: flush() writes the editor's text to the control in control_, so it must run
// before the index changes. It also stops the pause, without which load() would keep the old
// control's text in the editor.
void ScriptPane::setControl(int index) {
    if (index == control_) return;
    flush();
    control_ = index;
    load();
}

// Needs a valid control_. The first script's name is used when there is one; otherwise a name is
// formed, so control "empno" gets "empno_events".
QString ScriptPane::scriptName() const {
    const SourceControl& c = document_->source().controls()[size_t(control_)];
    const auto scripts = c.scripts();
    return scripts.empty() ? c.name() + QStringLiteral("_events") : scripts.front()->scriptName();
}

// Brings the pane in line with the document, both after a change of control and on each changed
// signal, including those that follow the pane's own edits. An index past the end of the controls
// becomes -1, the state for no control.
void ScriptPane::load() {
    const auto& controls = document_->source().controls();
    if (control_ >= int(controls.size())) control_ = -1;
    loading_ = true;
    events_->clear();
    if (control_ < 0) {
        title_->setText(tr("No control selected"));
        editor_->clear();
        editor_->setEnabled(false);
        events_->setEnabled(false);
        loading_ = false;
        // Without a control, compile() skips the parser and just clears the old message and marks.
        compile();
        return;
    }
    const SourceControl& c = controls[size_t(control_)];
    const auto scripts = c.scripts();
    const QString text = scripts.empty() ? QString() : scripts.front()->text;
    title_->setText(tr("Script %1 of %2").arg(scriptName(), liveName(c)));
    // The text being typed stays as it is (with the cursor) when the layout already holds it,
    // and while it waits for its pause to be written: another change must not drop it.
    if (editor_->toPlainText() != text && !pause_.isActive()) editor_->setPlainText(text);
    editor_->setEnabled(true);
    // Entry 0 is a prompt, not an event; addEvent() ignores it. The list is therefore enabled only
    // when it holds more than one entry.
    events_->addItem(tr("Add an event procedure..."));
    for (const QString& e : eventsOfKind(c.type())) events_->addItem(e);
    events_->setEnabled(events_->count() > 1);
    loading_ = false;
    compile();
}

QString ScriptPane::errorText() const {
    return error_->text();
}

// Checks the editor's text, not the stored script, and keeps nothing of the result but the error.
// The globals are created anew for each check, so names from an earlier one cannot carry over.
void ScriptPane::compile() {
    QList<QTextEdit::ExtraSelection> marks;
    QString message;
    if (control_ >= 0) {
        try {
            script::GlobalScope globals(script::Runtime::standard());
            script::ast::Chunk chunk = script::parseProgram(editor_->toPlainText());
            script::compileProgram(chunk, globals);
        } catch (const automation::Error& e) {
            message = tr("error %1: %2").arg(e.number()).arg(e.description());
            // Only a script error with a position can be marked in the text; other errors show
            // their message alone.
            if (auto* se = dynamic_cast<const script::ScriptError*>(&e); se && se->hasPosition()) {
                message =
                    tr("line %1, column %2: %3").arg(se->line()).arg(se->column()).arg(message);
                QTextBlock block = editor_->document()->findBlockByNumber(se->line() - 1);
                if (block.isValid()) {
                    QTextEdit::ExtraSelection mark;
                    mark.cursor = QTextCursor(block);
                    mark.cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                             std::max(0, se->column() - 1));
                    mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                    // An error at the very end of a line leaves nothing to underline, so the whole
                    // line is marked instead.
                    if (!mark.cursor.hasSelection())
                        mark.cursor.movePosition(QTextCursor::StartOfBlock,
                                                 QTextCursor::KeepAnchor);
                    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
                    mark.format.setUnderlineColor(Qt::red);
                    mark.format.setToolTip(message);
                    marks << mark;
                }
            }
        }
    }
    // Set on success too, with an empty list and message, which removes the marks of the previous
    // check.
    editor_->setExtraSelections(marks);
    error_->setText(message);
}

// Writes the editor's text to the layout. Compile errors do not hold it back: a half-finished
// script is stored as typed. The timer is stopped first, so that a load() set off by the edit does
// not see a pending pause.
void ScriptPane::flush() {
    pause_.stop();
    compile();
    if (control_ < 0 || control_ >= int(document_->source().controls().size())) return;
    const SourceControl& c = document_->source().controls()[size_t(control_)];
    const auto scripts = c.scripts();
    const QString text = editor_->toPlainText();
    // Unchanged text makes no edit, and an empty editor does not create a script for a control
    // that has none.
    if ((scripts.empty() && text.isEmpty()) || (!scripts.empty() && scripts.front()->text == text))
        return;
    const QString name = scriptName();
    const int index = control_;
    try {
        document_->edit(tr("Edit script"),
                        [&](LayoutSource& s) { s.setScript(index, name, text); });
    } catch (const automation::Error& e) {
        // Replaces the compile message, since here the text did not reach the layout.
        error_->setText(e.description());
    }
}

// Goes to the chosen event procedure, adding an empty one if the script lacks it. For
// "KeyDown(KeyCode, Shift)" on a control whose live name is empno_3, the procedure is
// empno_3_KeyDown and the parameter list is copied from the parenthesis on.
void ScriptPane::addEvent(int row) {
    if (row <= 0 || control_ < 0) return;
    const QString signature = events_->itemText(row);
    // Returns the list to its prompt, so the same event can be chosen again. This does not emit
    // activated, so it does not come back here.
    events_->setCurrentIndex(0);
    const SourceControl& c = document_->source().controls()[size_t(control_)];
    const QString event = signature.left(signature.indexOf(u'('));
    const QString procedure = liveName(c) + u'_' + event;
    QString text = editor_->toPlainText();
    // Finds the procedure at the start of a line, in any case, with or without Public or Private.
    // The closing word boundary keeps empno_3_Click from matching empno_3_Click2, and a
    // commented-out Sub does not match because of its apostrophe.
    const QRegularExpression existing(
        QStringLiteral("^\\s*(?:Public\\s+|Private\\s+)?Sub\\s+%1\\b")
            .arg(QRegularExpression::escape(procedure)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    auto found = existing.match(text);
    if (!found.hasMatch()) {
        if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
        if (text.isEmpty())
            text += u'\n';  // as the sample writes them, the code after the section's start
        text += QStringLiteral("Sub %1%2\n    \nEnd Sub\n")
                    .arg(procedure, signature.mid(signature.indexOf(u'(')));
        editor_->setPlainText(text);
        // Matched again because the cursor position below is taken from the match, which must
        // refer to the new text.
        found = existing.match(text);
    }
    // The cursor goes inside the procedure, ready for its body.
    QTextCursor cursor(editor_->document());
    // From the end of the procedure's name the cursor moves to the next line and then to its end;
    // in a new procedure that is just after the four spaces of the body.
    cursor.setPosition(int(found.capturedEnd()));
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor_->setTextCursor(cursor);
    editor_->setFocus();
    // Writes at once instead of waiting for the pause that setPlainText() started. The load() that
    // follows finds equal text and leaves the editor alone, so the cursor stays where it was put.
    flush();
}

}  // namespace designer
