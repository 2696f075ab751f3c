// ScriptError and the texts of the compile errors.
#include "script_error.h"

namespace script {

// Builds script errors: a number, a description, a source, an optional position and one ready-made
// line of text that what() returns. compile() takes its wording from the table here and otherwise
// from the general automation texts, while the constructors and interrupt() serve run-time errors.
// The line of text is stored, not made on demand, so code that changes a part shown in it must
// call updateText() afterwards. The fatal and compile flags are set apart from the text and do not
// appear in it.
QString compileErrorText(int number) {
    switch (number) {
        case 1001:
            return QStringLiteral("Out of memory");
        case 1002:
            return QStringLiteral("Syntax error");
        case 1003:
            return QStringLiteral("Expected ':'");
        case 1005:
            return QStringLiteral("Expected '('");
        case 1006:
            return QStringLiteral("Expected ')'");
        case 1007:
            return QStringLiteral("Expected ']'");
        case 1010:
            return QStringLiteral("Expected identifier");
        case 1011:
            return QStringLiteral("Expected '='");
        case 1012:
            return QStringLiteral("Expected 'If'");
        case 1013:
            return QStringLiteral("Expected 'To'");
        case 1014:
            return QStringLiteral("Expected 'End'");
        case 1015:
            return QStringLiteral("Expected 'Function'");
        case 1016:
            return QStringLiteral("Expected 'Sub'");
        case 1017:
            return QStringLiteral("Expected 'Then'");
        case 1018:
            return QStringLiteral("Expected 'Wend'");
        case 1019:
            return QStringLiteral("Expected 'Loop'");
        case 1020:
            return QStringLiteral("Expected 'Next'");
        case 1021:
            return QStringLiteral("Expected 'Case'");
        case 1022:
            return QStringLiteral("Expected 'Select'");
        case 1023:
            return QStringLiteral("Expected expression");
        case 1024:
            return QStringLiteral("Expected statement");
        case 1025:
            return QStringLiteral("Expected end of statement");
        case 1026:
            return QStringLiteral("Expected integer constant");
        case 1027:
            return QStringLiteral("Expected 'While' or 'Until'");
        case 1028:
            return QStringLiteral("Expected 'While', 'Until' or end of statement");
        case 1029:
            return QStringLiteral("Expected 'With'");
        case 1030:
            return QStringLiteral("Identifier too long");
        case 1031:
            return QStringLiteral("Invalid number");
        case 1032:
            return QStringLiteral("Invalid character");
        case 1033:
            return QStringLiteral("Unterminated string constant");
        case 1034:
            return QStringLiteral("Unterminated comment");
        case 1037:
            return QStringLiteral("Invalid use of 'Me' keyword");
        case 1038:
            return QStringLiteral("'loop' without 'do'");
        case 1039:
            return QStringLiteral("Invalid 'exit' statement");
        case 1040:
            return QStringLiteral("Invalid 'for' loop control variable");
        case 1041:
            return QStringLiteral("Name redefined");
        case 1042:
            return QStringLiteral("Must be first statement on the line");
        case 1044:
            return QStringLiteral("Cannot use parentheses when calling a Sub");
        case 1045:
            return QStringLiteral("Expected literal constant");
        case 1046:
            return QStringLiteral("Expected 'In'");
        case 1047:
            return QStringLiteral("Expected 'Class'");
        case 1048:
            return QStringLiteral("Must be defined inside a Class");
        case 1049:
            return QStringLiteral("Expected Let or Set or Get in property declaration");
        case 1050:
            return QStringLiteral("Expected 'Property'");
        case 1051:
            return QStringLiteral(
                "Number of arguments must be consistent across the Property Get, Let and Set of one name");
        case 1052:
            return QStringLiteral("Cannot have multiple default property/method in a Class");
        case 1053:
            return QStringLiteral("Class initialize or terminate do not have arguments");
        case 1054:
            return QStringLiteral("Property set or let must have at least one argument");
        case 1055:
            return QStringLiteral("Unexpected 'Next'");
        case 1057:
            return QStringLiteral("'Default' must go with 'Public'");
        case 1058:
            return QStringLiteral("'Default' can only be on Property Get");
        default:
            // Unlisted numbers, such as 28 or 1004, give an empty string, which compile() takes as
            // the sign to ask for the standard automation text.
            return {};
    }
}

ScriptError::ScriptError(int number, QString description, QString source, int line, int column)
    : automation::Error(number, std::move(description),
                        source.isEmpty() ? runtimeErrorSource() : std::move(source)),
      line_(line),
      column_(column) {
    // Must come after the base and the position are set, since the text is put together from both.
    updateText();
}

// Wraps a caught error to give it a position. The line and column given here win: a position that
// e already carries is not taken over.
ScriptError::ScriptError(const automation::Error& e, int line, int column)
    : automation::Error(e.number(), e.description(),
                        e.source().isEmpty() ? runtimeErrorSource() : e.source()),
      line_(line),
      column_(column) {
    // e arrives as a base reference, so its real type is looked up here. Without this an interrupt
    // would lose its fatal flag as soon as it was given a position; for a plain automation error
    // both flags stay false.
    if (auto* se = dynamic_cast<const ScriptError*>(&e)) {
        fatal_ = se->fatal_;
        compile_ = se->compile_;
    }
    updateText();
}

ScriptError ScriptError::compile(int number, int line, int column, QString detail) {
    QString text = compileErrorText(number);
    // Serves numbers outside the table that can still arise while compiling, such as
    // serr::OutOfStackSpace (28).
    if (text.isEmpty()) text = automation::Error::standardText(number);
    if (!detail.isEmpty()) text += QStringLiteral(": '") + detail + QLatin1Char('\'');
    ScriptError e(number, text, compileErrorSource(), line, column);
    e.compile_ = true;
    e.updateText();
    return e;
}

// The result has the run-time source and no position. A position can be added later by
// setPosition() or by the wrapping constructor, and both keep the fatal flag.
ScriptError ScriptError::interrupt(int number, QString description) {
    ScriptError e(number, std::move(description));
    e.fatal_ = true;
    return e;
}

// Replaces any earlier position; a line of 0 removes it from the text. A pointer obtained from
// what() before this call must not be used after it, because the stored string is replaced.
void ScriptError::setPosition(int line, int column) {
    line_ = line;
    column_ = column;
    updateText();
}

void ScriptError::updateText() {
    // The description is filled in last and the position is formatted on its own, so a "%1" inside
    // a description stays as it is.
    QString t = QStringLiteral("%1 %2: %3").arg(source()).arg(number()).arg(description());
    // The line alone decides, as in hasPosition(): a column without a line is not shown.
    if (line_ > 0) t += QStringLiteral(" (line %1, column %2)").arg(line_).arg(column_);
    // Kept as a member because what() is noexcept and hands out a pointer into it.
    text_ = t.toStdString();
}

}  // namespace script
