// The check of a screen for its author (demo --check, and any tool that edits layouts): reads
// the layout with the loader's own rules but goes on past each problem, reports what the
// screen would refuse before a screen is opened, and runs the top-level code of every
// control's scripts in a host of its own, the way start-up would meet it. Each problem names
// its culprit: the control as the layout writes it, and the line and column in the document.
#pragma once

#include <QString>
#include <vector>

namespace engine {

struct LayoutProblem {
    enum class Severity { Error, Warning };
    QString file;
    int line = 0;    // from 1; 0 when the document gives no place
    int column = 0;  // from 1, in characters
    // The control as the layout names it, a page setting's name, or "layout" for the document.
    QString control;
    Severity severity = Severity::Error;
    int number = 0;  // the error start-up would meet; 0 for a warning
    QString text;    // what is wrong, then the rule in a few words
};

// Every problem of the layout of `folder`, in document order; empty when none. Nothing is
// shown, no dialog is answered and nothing is written.
std::vector<LayoutProblem> checkLayout(const QString& folder);

// "FILE:LINE:COLUMN: CONTROL: error NUMBER: TEXT" (or "... CONTROL: warning: TEXT"), the way
// compilers report, so that editors can jump to the place.
QString formatProblem(const LayoutProblem& problem);

// Whether any problem is an error (warnings alone let the screen start).
bool hasErrors(const std::vector<LayoutProblem>& problems);

}  // namespace engine
