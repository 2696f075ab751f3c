// The toolkit's line: a transparent surface around the line's box that paints the line.
#include "line_shape.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "automation/error.h"
#include "control_container.h"
#include "extender.h"
#include "surface.h"
#include "values.h"

namespace ui {

using automation::Variant;

namespace {

// Keeps no copy of the line's attributes, only a plain pointer that does not own it. End points,
// colour and width are asked for at each paint, so a change needs just a repaint.
class LinePainter : public QWidget {
public:
    LinePainter(LineShape* line, QWidget* parent) : QWidget(parent), line_(line) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void forget() { line_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!line_) return;
        QPainter p(this);
        // Without smoothing a thin line stays crisp instead of spreading into paler neighbouring
        // pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(toQColor(line_->borderColor()), line_->borderWidth()));
        p.drawLine(line_->pixelLine());
    }

private:
    LineShape* line_;
};

}  // namespace

LineShape::LineShape() {
    surface()->setBackStyle(0);
    surface()->setBorderStyle(0);
    // Mouse events go to whatever lies beneath, so a line drawn across other controls does not
    // block clicks on them.
    surface()->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface()->setFocusPolicy(Qt::NoFocus);
    auto* painter = new LinePainter(this, surface());
    // relayout finds the painter by this name, so the two strings must match, and the painter must
    // exist before the first relayout below.
    painter->setObjectName(QStringLiteral("linePainter"));
    relayout();
}

const automation::ClassInfo& LineShape::classInfo() const {
    using M = automation::Members<LineShape>;
    // Makes the getter and setter of one coordinate from member pointers. The lambdas capture
    // those by value, so the static table can keep them after this call ends. Coordinates are
    // stored as double but read by scripts in single precision.
    auto point = [](double (LineShape::*get)() const, void (LineShape::*set)(double)) {
        return std::make_pair(
            [get](LineShape& l) { return Variant(static_cast<float>((l.*get)())); },
            [set](LineShape& l, const Variant& v) { (l.*set)(numberFromVariant(v)); });
    };
    auto x1 = point(&LineShape::x1, &LineShape::setX1);
    auto y1 = point(&LineShape::y1, &LineShape::setY1);
    auto x2 = point(&LineShape::x2, &LineShape::setX2);
    auto y2 = point(&LineShape::y2, &LineShape::setY2);
    static const automation::ClassInfo info(
        QStringLiteral("Line"),
        {
            M::property(QStringLiteral("X1"), x1.first, x1.second),
            M::property(QStringLiteral("Y1"), y1.first, y1.second),
            M::property(QStringLiteral("X2"), x2.first, x2.second),
            M::property(QStringLiteral("Y2"), y2.first, y2.second),
            M::property(
                QStringLiteral("BorderColor"),
                [](LineShape& l) { return Variant(l.borderColor()); },
                [](LineShape& l, const Variant& v) { l.setBorderColor(colorFromVariant(v)); }),
            M::property(
                QStringLiteral("BorderWidth"),
                [](LineShape& l) { return Variant(static_cast<int16_t>(l.borderWidth())); },
                [](LineShape& l, const Variant& v) { l.setBorderWidth(longFromVariant(v)); }),
        });
    return info;
}

void LineShape::setPoints(double x1, double y1, double x2, double y2) {
    // All four are checked before any is stored, so one infinite value leaves the line as it was.
    // The single-coordinate setters pass through here too.
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v)) throw automation::Error(automation::errc::Overflow);
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    relayout();
}

void LineShape::setBorderColor(OleColor c) {
    // The result is not used; a conversion that throws leaves the old colour in place.
    toQColor(c);
    borderColor_ = c;
    // Colour does not affect the box, so a repaint is enough; a new width needs relayout because
    // the margin depends on it.
    if (surface()) surface()->update();
}

void LineShape::setBorderWidth(int pixels) {
    if (pixels < 1 || pixels > 8192)
        throw automation::Error(automation::errc::InvalidPropertyValue);
    borderWidth_ = pixels;
    relayout();
}

// The end points in pixels of the container's inner area.
static QPointF containerPixels(const LineShape& l, double x, double y) {
    // Without an extender, as during construction, coordinates count as twips with no offset.
    // Initialize runs relayout again to correct this.
    ScaleMode unit = ScaleMode::Twips;
    QPoint origin;
    if (auto e = l.extender()) {
        unit = e->unit();
        if (auto c = e->containerObject())
            if (auto* ce = dynamic_cast<Extender*>(c.get()))
                if (auto* cc = dynamic_cast<ContainerControl*>(ce->control().get()))
                    origin = cc->clientOrigin();
    }
    // Rounding comes before the origin is added, so ends fall on whole pixels: 10.4 with an origin
    // of 2 gives 12.
    return QPointF(std::round(toPixels(x, unit)) + origin.x(),
                   std::round(toPixels(y, unit)) + origin.y());
}

QLineF LineShape::pixelLine() const {
    if (!surface()) return {};
    QPointF a = containerPixels(*this, x1_, y1_);
    QPointF b = containerPixels(*this, x2_, y2_);
    QPointF o = surface()->geometry().topLeft();
    return QLineF(a - o, b - o);
}

void LineShape::relayout() {
    if (!surface()) return;
    QPointF a = containerPixels(*this, x1_, y1_);
    QPointF b = containerPixels(*this, x2_, y2_);
    int margin = borderWidth_ / 2 + 1;
    // Normalizing handles ends given in any order. From (10,10) to (50,10) with width 1 the margin
    // is 1 and the box is (9,9), 43 by 3. The extra pixel at the right and bottom is there because
    // a QRect's width stops short of the end point.
    QRect box = QRectF(a, b).normalized().toAlignedRect().adjusted(-margin, -margin, margin + 1,
                                                                   margin + 1);
    setSurfaceGeometry(box);
    if (auto* painter = surface()->findChild<QWidget*>(QStringLiteral("linePainter"))) {
        painter->setGeometry(0, 0, box.width(), box.height());
        // Needed even when the box stays the same: swapping Y1 and Y2 flips the diagonal inside an
        // unchanged box.
        painter->update();
    }
}

}  // namespace ui
