// The inner box's frame and colours, and the editor's layout rules for an unfocused text as its
// plain-text document layout and paint event apply them.
#include "field_look.h"

#include <QFont>
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <climits>
#include <memory>
#include <vector>

namespace yflControls {

// Box settings become frame, palette and input-method state here, and a text is painted without an
// editor holding it. The frame comes in two forms, one set on a real QFrame and one filled into a
// style option; both branch alike, border style 0 winning over appearance, so they must change
// together. Painting picks one wrap rule for the whole text, lays out its lines, then draws those
// that touch the exposed part.
void applyFrameLook(QFrame& frame, int appearance, int borderStyle) {
    if (borderStyle == 0) {
        frame.setFrameStyle(QFrame::NoFrame);
    } else if (appearance == 0) {
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
        frame.setLineWidth(1);
    } else {
        frame.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
}

QStyleOptionFrame frameLookOption(const QWidget& widget, int appearance, int borderStyle) {
    // As the frame describes itself to its style: a box and a panel carry their line widths,
    // and the panel's shadow is the sunken state.
    QStyleOptionFrame option;
    // This must come first: it overwrites the state flags, and the sunken flag is added to them
    // below.
    option.initFrom(&widget);
    option.rect = widget.rect();
    if (borderStyle == 0) {
        option.frameShape = QFrame::NoFrame;
        option.lineWidth = 0;
    } else if (appearance == 0) {
        option.frameShape = QFrame::Box;
        option.lineWidth = 1;
        option.midLineWidth = 0;
    } else {
        option.frameShape = QFrame::StyledPanel;
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
    }
    return option;
}

void applyColors(QWidget& box, ui::OleColor fore, ui::OleColor back) {
    QPalette p = box.palette();
    const QColor foreColor = ui::toQColor(fore);
    const QColor backColor = ui::toQColor(back);
    // Starting from the box's own palette keeps its other roles; setting all three groups stops a
    // disabled box from turning grey.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Text, foreColor);
        p.setColor(g, QPalette::Base, backColor);
    }
    box.setPalette(p);
}

void applyImeMode(QWidget& box, int mode) {
    const bool off = mode == 2 || mode == 3;
    box.setAttribute(Qt::WA_InputMethodEnabled, !off);
    // The hints are replaced as a whole, so leaving mode 7 also drops its Latin preference.
    box.setInputMethodHints(mode == 7 ? Qt::ImhPreferLatin : Qt::ImhNone);
}

Qt::Alignment textAlignment(int alignment) {
    // The number indexes the table directly, so callers must pass 0, 1 or 2.
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    return kAlign[alignment];
}

bool hasOverlongWord(const QString& text) {
    if (text.size() <= kLongestWrappedWord) return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        // The distance between neighbouring break places is what counts. With 1030 characters and
        // a single break at 5, the rest is 1025 long and the answer is true; with the break at 6
        // it is 1024 and still wraps at words.
        if (at - last > kLongestWrappedWord) return true;
        last = at;
    }
    return text.size() - last > kLongestWrappedWord;
}

bool showsAsIs(const QString& text) {
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'\r':
            case QChar::Nbsp:
            case QChar::LineSeparator:
            case QChar::ParagraphSeparator:
            case 0xfdd0:
            case 0xfdd1:
                return false;
            default:
                break;
        }
    }
    return true;
}

void paintShownText(QPainter& painter, const ShownText& shown, const QRect& viewport,
                    QRect exposed) {
    QTextOption option = shown.option;
    option.setWrapMode(hasOverlongWord(shown.text) ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal margin = shown.margin;
    qreal available = viewport.width() > 0 ? qreal(viewport.width()) : qreal(INT_MAX);
    available -= 2 * margin;

    // An empty text still gives one line, and a trailing line feed gives an empty last one.
    const QStringList lines = shown.text.split(u'\n');
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layouts.reserve(lines.size());
    qreal maximumWidth = 0;
    for (const QString& line : lines) {
        auto layout = std::make_unique<QTextLayout>(line, shown.font);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal height = 0;
        for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
            l.setLeadingIncluded(true);
            l.setLineWidth(available);
            l.setPosition(QPointF(margin, height));
            height += l.height();
            // The line height leaves negative leading out, so it is added here, rounded towards
            // zero: -1.5 takes off 1.
            if (l.leading() < 0) height += qCeil(l.leading());
            maximumWidth = qMax(maximumWidth, l.naturalTextWidth() + 2 * margin);
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }

    // The editor paints in its viewport's coordinates, the document's margin down from the top.
    painter.save();
    painter.translate(viewport.topLeft());
    exposed = exposed.translated(-viewport.topLeft()) & QRect(QPoint(0, 0), viewport.size());
    QPointF offset(0, margin);
    painter.setBrushOrigin(offset);
    // The clip needs the widest line, so all layouts are finished before any is drawn. A viewport
    // 100 wide with narrower lines, margin 4 and cursor width 1 gives 97.
    const int maxX =
        int(offset.x() + qMax(qreal(viewport.width()), maximumWidth) - margin + shown.cursorWidth);
    exposed.setRight(qMin(exposed.right(), maxX));
    painter.setClipRect(exposed);
    for (size_t k = 0; k < layouts.size(); ++k) {
        QTextLayout& layout = *layouts[k];
        QRectF r(QPointF(0, 0), layout.boundingRect().bottomRight());
        if (k + 1 == layouts.size()) r.adjust(0, 0, 0, margin);
        r.translate(offset);
        if (r.bottom() >= exposed.top() && r.top() <= exposed.bottom())
            layout.draw(&painter, offset, {}, exposed);
        offset.ry() += r.height();
        if (offset.y() > viewport.height()) break;
    }
    painter.restore();
}

}  // namespace yflControls
