// The screen's own layout check run on the layout being designed: the one place where the
// designer reads the check's findings, so that it follows the check's wording.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace designer {

class LayoutSource;

struct LayoutProblem {
    QString text;         // as `demo --check` prints it, with the layout's own path
    QString controlName;  // the layout name of the control it is about, or ""
    int control = -1;     // that control's index in the layout, or -1
};

// Checks `source` as if it were saved at `shownPath` (the file need not be saved).
std::vector<LayoutProblem> checkSource(const LayoutSource& source, const QString& shownPath);

}  // namespace designer
