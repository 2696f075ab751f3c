// The toolkit's picture box.
#include "picture_box.h"

#include <QLabel>

#include "automation/error.h"
#include "surface.h"
#include "values.h"

namespace ui {

using automation::Variant;

PictureBox::PictureBox() {
    // A picture box starts opaque in the window background colour with a 3-D border, as the
    // toolkit's does.
    surface()->setBackColor(syscolor::ButtonFace);
    surface()->setBorderStyle(1);
    // The label is a child of the surface, so Qt deletes it along with the surface. It stays
    // hidden until setPicture gets a picture that is not null.
    image_ = new QLabel(surface());
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->hide();
}

const automation::ClassInfo& PictureBox::classInfo() const {
    using M = automation::Members<PictureBox>;
    static const automation::ClassInfo info(
        QStringLiteral("PictureBox"),
        {
            M::property(
                QStringLiteral("BackColor"),
                [](PictureBox& p) { return Variant(p.surface()->backColor()); },
                [](PictureBox& p, const Variant& v) {
                    p.surface()->setBackColor(colorFromVariant(v));
                }),
            M::property(
                QStringLiteral("BorderStyle"),
                [](PictureBox& p) {
                    return Variant(static_cast<int16_t>(p.surface()->borderStyle()));
                },
                [](PictureBox& p, const Variant& v) {
                    p.surface()->setBorderStyle(longFromVariant(v));
                }),
            M::property(
                QStringLiteral("ScaleMode"),
                [](PictureBox& p) { return Variant(static_cast<int16_t>(p.scaleMode())); },
                [](PictureBox& p, const Variant& v) {
                    p.setScaleMode(scaleModeFromNumber(longFromVariant(v)));
                }),
            M::property(QStringLiteral("ScaleWidth"),
                        [](PictureBox& p) {
                            // scaleWidth() is in twips and is converted to the box's own mode:
                            // 1440 twips read as 25.4 in millimetres. There is no setter, so
                            // scripts can only read it.
                            return Variant(static_cast<float>(
                                convert(p.scaleWidth(), ScaleMode::Twips, p.scaleMode())));
                        }),
            M::property(QStringLiteral("ScaleHeight"),
                        [](PictureBox& p) {
                            return Variant(static_cast<float>(
                                convert(p.scaleHeight(), ScaleMode::Twips, p.scaleMode())));
                        }),
            M::property(
                QStringLiteral("AutoSize"), [](PictureBox& p) { return Variant(p.autoSize()); },
                [](PictureBox& p, const Variant& v) { p.setAutoSize(boolFromVariant(v)); }),
            M::method(QStringLiteral("Refresh"),
                      [](PictureBox& p, automation::Args) -> Variant {
                          p.Refresh();
                          return {};
                      }),
        });
    return info;
}

// Children sit directly on the surface, border included, so their positions must be shifted by
// clientOrigin to stay clear of the border.
QWidget* PictureBox::clientWidget() const {
    return surface();
}

QPoint PictureBox::clientOrigin() const {
    int b = surface() ? surface()->borderWidth() : 0;
    return {b, b};
}

void PictureBox::setScaleMode(ScaleMode mode) {
    // Stored before the notification, so a handler that asks for childUnit already gets the new
    // mode. Nothing here moves the children.
    scaleMode_ = mode;
    PropertyChanged(QStringLiteral("ScaleMode"));
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    image_->setPixmap(picture_);
    // A null picture hides the label, and fitPicture then leaves the box at its present size.
    image_->setVisible(!picture_.isNull());
    fitPicture();
}

void PictureBox::setAutoSize(bool on) {
    // Turning it on fits the box to the present picture at once; turning it off keeps the size
    // reached.
    autoSize_ = on;
    fitPicture();
}

void PictureBox::fitPicture() {
    QPoint o = clientOrigin();
    // The picture is shown pixel for pixel, never scaled; the surface clips what does not fit.
    image_->setGeometry(o.x(), o.y(), picture_.width(), picture_.height());
    // The border counts on both sides: a picture of 100 by 50 with a border of 2 needs 104 by 54
    // pixels, passed on in twips. Without the null test an empty picture would shrink the box to
    // its borders.
    if (autoSize_ && !picture_.isNull())
        setSize(fromPixels(picture_.width() + 2 * o.x(), ScaleMode::Twips),
                fromPixels(picture_.height() + 2 * o.y(), ScaleMode::Twips));
}

void PictureBox::Refresh() {
    // repaint draws before it returns, whereas update would wait for the event loop, which a
    // running script may hold up.
    if (surface()) surface()->repaint();
}

// Only moves the label and never sets the box's size, so a resize caused by fitPicture cannot lead
// back into it.
void PictureBox::Resize() {
    QPoint o = clientOrigin();
    image_->move(o);
}

}  // namespace ui
