// The WScript object of yscript: Echo, Arguments, Quit, ScriptName, ScriptFullName, Sleep,
// StdOut and StdErr, as a console script host offers them.
#pragma once

#include <QStringList>
#include <cstdio>

#include "automation/object.h"

namespace yscript {

// WScript.Quit ends the script with an exit code; it travels as this (not an error, so no
// On Error handler stops it).
struct QuitRequest {
    int code;
};

class WScript : public automation::Object {
public:
    WScript(QString scriptPath, QStringList arguments);

    const automation::ClassInfo& classInfo() const override;

    // Echo's text: the arguments' text forms joined by blanks (objects by their default member).
    static QString echoText(automation::Args args);

private:
    QString path_;
    automation::ObjectRef arguments_;
    automation::ObjectRef stdOut_, stdErr_;
};

// WScript.StdOut / StdErr: Write, WriteLine, WriteBlankLines.
class ConsoleStream : public automation::Object {
public:
    explicit ConsoleStream(std::FILE* file) : file_(file) {}
    const automation::ClassInfo& classInfo() const override;
    void write(const QString& text);

private:
    std::FILE* file_;
};

// WScript.Arguments: Count, Length, Item(i) (the default member), For Each.
class ArgumentList : public automation::Object {
public:
    explicit ArgumentList(QStringList items) : items_(std::move(items)) {}
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;

private:
    QStringList items_;
};

}  // namespace yscript
