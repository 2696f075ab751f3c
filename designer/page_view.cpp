// The designer's page: live controls built from the layout as the screen builds them, the
// ruler, grid and selection painted around them, and the mouse and keys that edit them.
#include "page_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "automation/conversions.h"
#include "automation/error.h"
#include "ctrl_extenders.h"
#include "design_document.h"
#include "layout_source.h"
#include "model/yparser.h"
#include "ui/class_registry.h"
#include "ui/units.h"
#include "xml/dom.h"

namespace designer {

using automation::Variant;

namespace {

constexpr int kHandle = 6;  // pixels of a resize handle

// The white page with its grid, below the controls.
class PageSurface : public QWidget {
public:
    PageSurface(PageView* view, QWidget* parent) : QWidget(parent), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!view_->gridShown()) return;
        const double s = PageView::scale();
        // A dot every millimetre would be a grey wash at 1:1; every 5 mm dots, every 10 a line.
        p.setPen(QColor(0xe6, 0xea, 0xf0));
        for (double mm = 10; mm * s < width(); mm += 10)
            p.drawLine(QPointF(mm * s, 0), QPointF(mm * s, height()));
        for (double mm = 10; mm * s < height(); mm += 10)
            p.drawLine(QPointF(0, mm * s), QPointF(width(), mm * s));
        p.setPen(QColor(0xc8, 0xcf, 0xda));
        for (double x = 5; x * s < width(); x += 10)
            for (double y = 5; y * s < height(); y += 5) p.drawPoint(QPointF(x * s, y * s));
    }

private:
    PageView* view_;
};

}  // namespace

// The selection, its handles and the rubber band, above the controls.
class SelectionOverlay : public QWidget {
public:
    SelectionOverlay(PageView* view, QWidget* parent) : QWidget(parent), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The overlay lies on the page at 1:1; a zoom scales its drawing with the page's.
        auto at = [](QPointF mm) { return mm * PageView::scale(); };
        const auto& sel = view_->selection_;
        // Every control's box, faintly: a field without a border is still seen on the page.
        p.setPen(QPen(QColor(0xa8, 0xb4, 0xc8), 1, Qt::DotLine));
        const int count = int(view_->document_->source().controls().size());
        for (int i = 0; i < count; ++i) {
            if (sel.contains(i)) continue;
            const QRectF r = view_->controlRectMm(i);
            if (r.height() <= 0 || r.width() <= 0) continue;  // a line shows itself
            p.drawRect(QRectF(at(r.topLeft()), at(r.bottomRight())).adjusted(0, 0, -1, -1));
        }
        for (int i : sel) {
            QRectF r = view_->draggedRect(i);
            r = QRectF(at(r.topLeft()), at(r.bottomRight()));
            p.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-1, -1, 0, 0));
            if (sel.size() != 1) continue;
            p.setPen(QColor(0x2b, 0x57, 0x9a));
            p.setBrush(Qt::white);
            const QPointF c = r.center();
            for (QPointF h : {r.topLeft(), QPointF(c.x(), r.top()), r.topRight(),
                              QPointF(r.right(), c.y()), r.bottomRight(),
                              QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())})
                p.drawRect(QRectF(h.x() - kHandle / 2.0, h.y() - kHandle / 2.0, kHandle, kHandle));
        }
        if (view_->drag_ == PageView::Drag::Rubber) {
            p.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 1, Qt::DotLine));
            p.setBrush(QColor(0x2b, 0x57, 0x9a, 30));
            const QRectF band = view_->rubber_.translated(-PageView::kRuler, -PageView::kRuler);
            p.drawRect(QRectF(band.topLeft() / view_->zoom_, band.size() / view_->zoom_));
        }
    }

private:
    PageView* view_;
};

QString liveName(const SourceControl& control) {
    if (control.type() == u"commandbutton") return control.name();
    const QString occurrence = control.propertyText(u"occurrence");
    return occurrence.isEmpty() ? control.name() : control.name() + u'_' + occurrence;
}

PageView::PageView(DesignDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xd9, 0xdc, 0xe1));
    setPalette(pal);
    // The controls take their text colour from the role behind them, as on the screen; the
    // scroll area's darker role would turn a label's text light.
    setBackgroundRole(QPalette::Window);
    connect(document_, &DesignDocument::changed, this, &PageView::rebuild);
    rebuild();
}

PageView::~PageView() {
    live_.clear();
    controls_.reset();
}

double PageView::scale() {
    return ui::pixelsPer(ui::ScaleMode::Millimeters);
}

QPointF PageView::toWidget(QPointF mm) const {
    return QPointF(kRuler + mm.x() * pixelsPerMm(), kRuler + mm.y() * pixelsPerMm());
}

void PageView::setZoom(double zoom) {
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    layOut();
}

void PageView::layOut() {
    // At 1:1 the page is the live widgets; at another zoom it is hidden and drawn scaled by
    // paintEvent, so that the mouse meets this widget alone and the drawing stays sharp.
    page_->setVisible(zoom_ == 1.0);
    const QSize zoomed = (QSizeF(page_->size()) * zoom_).toSize();
    setMinimumSize(kRuler * 2 + zoomed.width(), kRuler * 2 + zoomed.height());
    resize(minimumSize());
    update();
}

QRectF PageView::controlRectMm(int index) const {
    const auto& c = document_->source().controls().at(size_t(index));
    return QRectF(c.number(u"left"), c.number(u"top"), c.number(u"width"), c.number(u"height"));
}

QRect PageView::controlRect(int index) const {
    const QRectF r = controlRectMm(index);
    return QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight())).toAlignedRect();
}

ui::ExtenderRef PageView::liveControl(int index) const {
    return index >= 0 && size_t(index) < live_.size() ? live_[size_t(index)] : nullptr;
}

void PageView::setGridShown(bool on) {
    gridShown_ = on;
    page_->update();
}

void PageView::setSelection(QList<int> indexes) {
    const int count = int(document_->source().controls().size());
    QList<int> kept;
    for (int i : indexes)
        if (i >= 0 && i < count && !kept.contains(i)) kept << i;
    if (kept == selection_) return;
    selection_ = kept;
    overlay_->update();
    update();
    emit selectionChanged();
}

void PageView::rebuild() {
    // The whole page is built again from the bytes: a layout is a few dozen controls, and so
    // the page can never show anything the file does not say.
    live_.clear();
    controls_.reset();
    delete page_;
    const LayoutSource& source = document_->source();
    const double height = source.pageValue(u"pageheight", 160);
    const double width = source.pageValue(u"pagewidth", 250);
    page_ = new PageSurface(this, this);
    page_->setObjectName(QStringLiteral("page"));
    page_->setBackgroundRole(QPalette::Base);
    page_->setGeometry(kRuler, kRuler, ui::toWholePixels(width, ui::ScaleMode::Millimeters),
                       ui::toWholePixels(height, ui::ScaleMode::Millimeters));

    controls_ = std::make_shared<ui::ControlContainer>(page_, ui::ScaleMode::Millimeters);
    controls_->setUserMode(false);
    // The screen's own loader reads the same bytes, so each control looks as the screen
    // shows it; the loader stops at a broken control, and the ones after it get a frame only.
    auto parser = yflparser::yParser::create();
    std::vector<automation::ObjectRef> model;
    try {
        xml::Document doc;
        doc.loadBytes(source.bytes());
        parser->loadLayoutDocument(doc);
    } catch (const automation::Error&) {
    }
    if (parser->Controls()) {
        auto it = automation::objectOf(parser->get(u"Controls")).enumerate();
        Variant item;
        while (it->next(item)) model.push_back(item.objectValue());
    }
    const auto& sourceControls = source.controls();
    live_.resize(sourceControls.size());
    for (size_t i = 0; i < sourceControls.size() && i < model.size(); ++i) {
        const QString type = sourceControls[i].type();
        const int32_t kind = type == u"label"           ? 1
                             : type == u"textbox"       ? 2
                             : type == u"commandbutton" ? 3
                             : type == u"line"          ? 4
                                                        : 0;
        if (kind == 0) continue;
        QString name = liveName(sourceControls[i]);
        if (name.isEmpty()) name = QStringLiteral("control");
        // Two controls may share a name while the author works; both are still drawn.
        for (int n = 2; controls_->find(name); ++n)
            name = liveName(sourceControls[i]) + u'~' + QString::number(n);
        try {
            const QString classId = kind == 1   ? engine::kLabelClass
                                    : kind == 2 ? engine::kFieldClass
                                    : kind == 3 ? engine::kButtonClass
                                                : ui::kLineClass;
            // A field is read from (empty) saved settings, as a designer's fields are: it then
            // shows its name. The others start new, as on the screen.
            const ui::PropertyBag settings;
            ui::ExtenderRef ext =
                controls_->add(classId, name, {}, kind == 2 ? &settings : nullptr);
            live_[i] = ext;
            automation::Object& control = *ext;
            if (kind == 4) {
                engine::applyLineLook(control, *model[i]);
            } else {
                try {
                    engine::applyLayoutLook(control, *model[i], kind);
                } catch (const automation::Error&) {
                    // A missing caption or field type is the check's to report; the control
                    // keeps its place and size.
                    ext->move(sourceControls[i].number(u"left"), sourceControls[i].number(u"top"),
                              sourceControls[i].number(u"width"),
                              sourceControls[i].number(u"height"));
                }
            }
            ext->setVisible(true);
            if (ext->control()->hasSurface()) {
                QWidget* w = ext->control()->surface();
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
                w->setFocusPolicy(Qt::NoFocus);
                for (QWidget* child : w->findChildren<QWidget*>())
                    child->setFocusPolicy(Qt::NoFocus);
            }
        } catch (const automation::Error&) {
            live_[i] = nullptr;
        }
    }
    overlay_ = new SelectionOverlay(this, page_);
    overlay_->setGeometry(0, 0, page_->width() + kRuler, page_->height() + kRuler);
    overlay_->raise();
    overlay_->show();
    layOut();
    // The selection keeps the indexes that still exist.
    QList<int> kept;
    for (int i : selection_)
        if (i < int(sourceControls.size())) kept << i;
    if (kept != selection_) {
        selection_ = kept;
        emit selectionChanged();
    }
    update();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double s = pixelsPerMm();
    const double w = page_->width() * zoom_, h = page_->height() * zoom_;
    if (zoom_ != 1.0) {
        p.save();
        p.translate(kRuler, kRuler);
        p.scale(zoom_, zoom_);
        page_->render(&p, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p.restore();
    }
    p.fillRect(QRect(0, 0, width(), kRuler), QColor(0xf4, 0xf5, 0xf7));
    p.fillRect(QRect(0, 0, kRuler, height()), QColor(0xf4, 0xf5, 0xf7));
    p.setPen(QColor(0x60, 0x66, 0x70));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    for (int mm = 0; mm * s <= w; ++mm) {
        const double x = kRuler + mm * s;
        const int len = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        p.drawLine(QPointF(x, kRuler - len), QPointF(x, kRuler));
        if (mm % 10 == 0 && mm > 0) p.drawText(QPointF(x + 2, 10), QString::number(mm));
    }
    for (int mm = 0; mm * s <= h; ++mm) {
        const double y = kRuler + mm * s;
        const int len = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        p.drawLine(QPointF(kRuler - len, y), QPointF(kRuler, y));
        if (mm % 10 == 0 && mm > 0) p.drawText(QPointF(1, y + 10), QString::number(mm));
    }
    // Where the selection sits, marked on the rulers.
    p.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 2));
    for (int i : selection_) {
        const QRectF r = draggedRect(i);
        p.drawLine(toWidget(r.topLeft()).x(), kRuler - 2, toWidget(r.topRight()).x(), kRuler - 2);
        p.drawLine(kRuler - 2, toWidget(r.topLeft()).y(), kRuler - 2, toWidget(r.bottomLeft()).y());
    }
}

int PageView::controlAt(QPointF pt) const {
    // The topmost first: later controls are drawn over earlier ones.
    for (int i = int(document_->source().controls().size()) - 1; i >= 0; --i)
        if (QRectF r = controlRect(i);
            // A line (or a control squeezed thin) is still caught a few pixels off it.
            (r.height() < 6 || r.width() < 6 ? r.adjusted(-3, -3, 3, 3) : r).contains(pt))
            return i;
    return -1;
}

int PageView::handleAt(QPointF pt) const {
    if (selection_.size() != 1) return -1;
    const QRectF r = controlRect(selection_.front());
    const QPointF c = r.center();
    const QPointF points[8] = {
        r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),   QPointF(r.right(), c.y()),
        r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
    for (int i = 0; i < 8; ++i)
        if (QRectF(points[i].x() - kHandle, points[i].y() - kHandle, 2 * kHandle, 2 * kHandle)
                .contains(pt))
            return i;
    return -1;
}

QRectF PageView::draggedRect(int index) const {
    QRectF r = controlRectMm(index);
    if (drag_ == Drag::Move && selection_.contains(index)) return r.translated(dx_, dy_);
    if (drag_ != Drag::Resize || index != anchor_) return r;
    // Handles from the top-left corner clockwise; each moves the edges it sits on.
    const bool left = handle_ == 0 || handle_ == 6 || handle_ == 7;
    const bool right = handle_ == 2 || handle_ == 3 || handle_ == 4;
    const bool top = handle_ == 0 || handle_ == 1 || handle_ == 2;
    const bool bottom = handle_ == 4 || handle_ == 5 || handle_ == 6;
    if (left) r.setLeft(std::min(r.left() + dx_, r.right()));
    if (right) r.setRight(std::max(r.right() + dx_, r.left()));
    if (top) r.setTop(std::min(r.top() + dy_, r.bottom()));
    if (bottom) r.setBottom(std::max(r.bottom() + dy_, r.top()));
    return r;
}

double PageView::snap(double value, bool horizontal, const QList<int>& moving) const {
    // Another control's edge within a millimetre wins over the grid.
    double best = value, distance = 1.0;
    const int count = int(document_->source().controls().size());
    for (int i = 0; i < count; ++i) {
        if (moving.contains(i)) continue;
        const QRectF r = controlRectMm(i);
        const double edges[2] = {horizontal ? r.left() : r.top(),
                                 horizontal ? r.right() : r.bottom()};
        for (double edge : edges)
            if (std::abs(edge - value) < distance) {
                distance = std::abs(edge - value);
                best = edge;
            }
    }
    if (distance < 1.0) return best;
    return std::round(value / gridStep()) * gridStep();
}

void PageView::updateDrag(QPointF pt, Qt::KeyboardModifiers mods) {
    const QPointF d = (pt - pressAt_) / pixelsPerMm();
    dx_ = d.x();
    dy_ = d.y();
    if (snapping_ && !(mods & Qt::AltModifier) && anchor_ >= 0) {
        // The edge the drag holds lands on the grid or on another control's edge.
        const QRectF r = controlRectMm(anchor_);
        const QList<int> moving = drag_ == Drag::Move ? selection_ : QList<int>{anchor_};
        const bool leftEdge = drag_ == Drag::Move || handle_ == 0 || handle_ == 6 || handle_ == 7;
        const bool topEdge = drag_ == Drag::Move || handle_ == 0 || handle_ == 1 || handle_ == 2;
        const double x = leftEdge ? r.left() : r.right();
        const double y = topEdge ? r.top() : r.bottom();
        dx_ = snap(x + dx_, true, moving) - x;
        dy_ = snap(y + dy_, false, moving) - y;
    }
    if (drag_ == Drag::Resize) {
        // A resize from a side handle leaves the other direction alone.
        if (handle_ == 1 || handle_ == 5) dx_ = 0;
        if (handle_ == 3 || handle_ == 7) dy_ = 0;
    }
}

void PageView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPointF pt = event->position();
    pressAt_ = pt;
    dx_ = dy_ = 0;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (int h = handleAt(pt); h >= 0 && !shift) {
        drag_ = Drag::Resize;
        handle_ = h;
        anchor_ = selection_.front();
        return;
    }
    const int hit = controlAt(pt);
    if (hit < 0) {
        if (!shift) setSelection({});
        drag_ = Drag::Rubber;
        rubber_ = QRectF(pt, pt);
        return;
    }
    if (shift) {
        QList<int> s = selection_;
        if (s.contains(hit)) {
            s.removeAll(hit);
            setSelection(s);
            drag_ = Drag::None;
            return;
        }
        s << hit;
        setSelection(s);
    } else if (!selection_.contains(hit)) {
        setSelection({hit});
    }
    drag_ = Drag::Move;
    anchor_ = hit;
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pt = event->position();
    if (drag_ == Drag::None) {
        const int h = handleAt(pt);
        static const Qt::CursorShape shapes[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(h >= 0 ? shapes[h] : controlAt(pt) >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    if (drag_ == Drag::Rubber) {
        rubber_ = QRectF(pressAt_, pt).normalized();
    } else {
        updateDrag(pt, event->modifiers());
        // The live controls follow the drag, so what is seen is where they will be. Each
        // surface moves by whole pixels from where the layout puts it (a line's surface is its
        // box with a margin, so it is moved by the difference, not placed).
        if (drag_ == Drag::Move)
            for (int i : selection_)
                if (ui::ExtenderRef ext = liveControl(i); ext && ext->control()->hasSurface()) {
                    auto px = [](double mm) {
                        return ui::toWholePixels(mm, ui::ScaleMode::Millimeters);
                    };
                    const QRectF to = draggedRect(i), from = controlRectMm(i);
                    const QPoint offset(px(to.left()) - px(from.left()),
                                        px(to.top()) - px(from.top()));
                    QWidget* w = ext->control()->surface();
                    w->move(w->pos() + offset - w->property("dragOffset").toPoint());
                    w->setProperty("dragOffset", offset);
                }
    }
    overlay_->update();
    update();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None) return;
    const Drag drag = drag_;
    if (drag == Drag::Rubber) {
        drag_ = Drag::None;
        rubber_ = QRectF(pressAt_, event->position()).normalized();
        QList<int> s = event->modifiers() & Qt::ShiftModifier ? selection_ : QList<int>{};
        for (int i = 0; i < int(document_->source().controls().size()); ++i)
            if (rubber_.intersects(QRectF(controlRect(i)).adjusted(-1, -1, 1, 1)) && !s.contains(i))
                s << i;
        setSelection(s);
        overlay_->update();
        update();
        return;
    }
    updateDrag(event->position(), event->modifiers());
    // The rectangles are taken before the drag ends: they are what the drag showed.
    std::vector<std::pair<int, QRectF>> placed;
    for (int i : drag == Drag::Move ? selection_ : QList<int>{anchor_})
        placed.emplace_back(i, draggedRect(i));
    drag_ = Drag::None;
    const bool moved = std::abs(dx_) > 1e-9 || std::abs(dy_) > 1e-9;
    if (!moved) {
        // A plain click on one of several selected controls keeps that one only.
        if (drag == Drag::Move && !(event->modifiers() & Qt::ShiftModifier) &&
            selection_.size() > 1)
            setSelection({anchor_});
        overlay_->update();
        update();
        return;
    }
    document_->edit(drag == Drag::Move ? tr("Move") : tr("Resize"), [&](LayoutSource& s) {
        for (const auto& [i, r] : placed) {
            s.setNumber(i, QStringLiteral("top"), r.top());
            s.setNumber(i, QStringLiteral("left"), r.left());
            if (drag == Drag::Resize) {
                s.setNumber(i, QStringLiteral("height"), r.height());
                s.setNumber(i, QStringLiteral("width"), r.width());
            }
        }
    });
}

void PageView::moveSelection(double dx, double dy, const QString& what) {
    if (selection_.isEmpty()) return;
    document_->edit(what, [&](LayoutSource& s) {
        for (int i : selection_) {
            const QRectF r = controlRectMm(i);
            s.setNumber(i, QStringLiteral("left"), r.left() + dx);
            s.setNumber(i, QStringLiteral("top"), r.top() + dy);
        }
    });
}

void PageView::resizeSelection(double dw, double dh, const QString& what) {
    if (selection_.isEmpty()) return;
    document_->edit(what, [&](LayoutSource& s) {
        for (int i : selection_) {
            const QRectF r = controlRectMm(i);
            s.setNumber(i, QStringLiteral("width"), std::max(0.0, r.width() + dw));
            s.setNumber(i, QStringLiteral("height"), std::max(0.0, r.height() + dh));
        }
    });
}

void PageView::deleteSelection() {
    if (selection_.isEmpty()) return;
    QList<int> doomed = selection_;
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    setSelection({});
    document_->edit(tr("Delete"), [&](LayoutSource& s) {
        for (int i : doomed) s.removeControl(i);
    });
}

void PageView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const double step = mods & Qt::ControlModifier ? 0.1 : 0.5;
    double dx = 0, dy = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Delete:
            deleteSelection();
            return;
        case Qt::Key_Escape:
            setSelection({});
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    if (mods & Qt::ShiftModifier)
        resizeSelection(dx, dy, tr("Resize"));
    else
        moveSelection(dx, dy, tr("Move"));
}

}  // namespace designer
