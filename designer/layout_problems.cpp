// The layout check on unsaved bytes: the check reads a data folder's demo.xml, so the bytes
// are written to one of its own and the folder's path is put back to the layout's.
#include "layout_problems.h"

#include <QDir>
#include <QTemporaryDir>

#include "layout_check.h"
#include "layout_source.h"
#include "objects/files/safe_file.h"
#include "yengine.h"

namespace designer {

std::vector<LayoutProblem> checkSource(const LayoutSource& source, const QString& shownPath) {
    std::vector<LayoutProblem> out;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        LayoutProblem p;
        p.text = QStringLiteral("%1: the check needs a temporary folder: %2")
                     .arg(shownPath, dir.errorString());
        out.push_back(std::move(p));
        return out;
    }
    const QString copy = QDir(dir.path()).filePath(engine::kLayoutFileName);
    script::writeFileSafely(copy, source.bytes());
    for (engine::LayoutProblem problem : engine::checkLayout(dir.path())) {
        if (problem.file == copy) problem.file = shownPath;
        LayoutProblem p;
        p.text = engine::formatProblem(problem).replace(copy, shownPath);
        const auto& controls = source.controls();
        // A problem belongs to the control whose element holds its line; one without a line
        // to the first control of the name it gives.
        if (problem.line > 0)
            for (size_t i = 0; i < controls.size(); ++i)
                if (source.lineOf(controls[i].begin) <= problem.line &&
                    problem.line <= source.lineOf(controls[i].end)) {
                    p.control = int(i);
                    p.controlName = controls[i].name();
                }
        if (p.control < 0 && !problem.control.isEmpty())
            for (size_t i = 0; i < controls.size(); ++i)
                if (controls[i].name() == problem.control) {
                    p.control = int(i);
                    p.controlName = problem.control;
                    break;
                }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace designer
