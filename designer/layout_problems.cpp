// The layout check on unsaved bytes: the check reads a data folder's demo.xml, so the bytes
// are written to one of its own and the folder's path is put back to the layout's.
#include "layout_problems.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "layout_check.h"
#include "layout_source.h"
#include "script/safe_file.h"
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
    static const QRegularExpression named(QStringLiteral("control '([^']*)'"));
    for (QString text : engine::checkLayout(dir.path())) {
        text.replace(copy, shownPath);
        LayoutProblem p;
        p.text = text;
        // A problem that names its line ("PATH:LINE:...") belongs to the control around it;
        // otherwise to the first control of the name it gives.
        const QRegularExpression at(u'^' + QRegularExpression::escape(shownPath) +
                                    QStringLiteral(":(\\d+)"));
        if (auto m = at.match(text); m.hasMatch()) {
            const int line = m.captured(1).toInt();
            const auto& controls = source.controls();
            for (size_t i = 0; i < controls.size(); ++i)
                if (source.lineOf(controls[i].begin) <= line &&
                    line <= source.lineOf(controls[i].end)) {
                    p.control = int(i);
                    p.controlName = controls[i].name();
                }
        }
        if (auto m = named.match(text); p.control < 0 && m.hasMatch()) {
            p.controlName = m.captured(1);
            const auto& controls = source.controls();
            for (size_t i = 0; i < controls.size(); ++i)
                if (controls[i].name() == p.controlName) {
                    p.control = int(i);
                    break;
                }
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace designer
