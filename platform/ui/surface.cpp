// Painting and resize reporting of the control surface.
#include "surface.h"

#include <qdrawutil.h>

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "automation/error.h"
#include "control_tile.h"
#include "user_control.h"

namespace ui {

using automation::Error;
namespace errc = automation::errc;

// Paints a control's background and border, and passes size changes on to the owning control and
// geometry or visibility changes to a surrounding tile. The property setters check their value,
// store it and ask for a repaint; those that alter the border's width also make the owner lay out
// again. The owner pointer may be null once the control has let go, so each use tests it. A
// separate scope object names the parent widget for the next surface to be made.
Surface::Surface(UserControl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_NoSystemBackground);
}

Surface::~Surface() {
    if (owner_) owner_->surfaceGone(this);
}

namespace {

QPointer<QWidget>& birthplace() {
    // A guarded pointer, so a parent destroyed in the meantime reads back as null.
    static QPointer<QWidget> parent;
    return parent;
}

}  // namespace

SurfaceBirthplace::SurfaceBirthplace(QWidget* parent) {
    birthplace() = parent;
}

SurfaceBirthplace::~SurfaceBirthplace() {
    birthplace() = nullptr;
}

QWidget* SurfaceBirthplace::take() {
    QWidget* parent = birthplace();
    // Cleared on the first take, so surfaces made further down in the same creation get no parent.
    birthplace() = nullptr;
    return parent;
}

static int checkedStyle(int v) {
    if (v < 0 || v > 1) throw Error(errc::InvalidPropertyValue);
    return v;
}

void Surface::setBackColor(OleColor color) {
    // Called for its check alone, before the old colour is overwritten.
    toQColor(color);  // refuses what is not a colour
    backColor_ = color;
    update();
}

void Surface::setBackStyle(int style) {
    backStyle_ = checkedStyle(style);
    update();
}

void Surface::setBorderStyle(int style) {
    int before = borderWidth();
    borderStyle_ = checkedStyle(style);
    if (borderWidth() != before) borderChanged();
    update();
}

void Surface::setAppearance(int appearance) {
    int before = borderWidth();
    appearance_ = checkedStyle(appearance);
    // With a border, going from flat to 3-D widens it from 1 to 2 pixels; without one the width
    // stays 0 and no layout is needed.
    if (borderWidth() != before) borderChanged();
    update();
}

int Surface::borderWidth() const {
    if (borderStyle_ == 0) return 0;
    return appearance_ == 0 ? 1 : 2;
}

// The inner size changes with the border, and the control fits its children to the inner size.
void Surface::borderChanged() {
    // Forced, because the outer size is unchanged and notifyResize would otherwise return early.
    if (owner_) owner_->notifyResize(true);
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (backStyle_ == 1) p.fillRect(rect(), toQColor(backColor_));
    if (borderStyle_ == 1) {
        if (appearance_ == 0) {
            p.setPen(toQColor(syscolor::WindowFrame));
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so
            // it is shrunk to stay inside the widget.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        } else {
            qDrawWinPanel(&p, rect(), palette(), true);
        }
    }
    if (owner_) owner_->Paint(p);
}

void Surface::resizeEvent(QResizeEvent*) {
    tellTile();
    if (owner_) owner_->notifyResize();
}

void Surface::moveEvent(QMoveEvent*) {
    tellTile();
}

void Surface::showEvent(QShowEvent*) {
    tellTile();
}

void Surface::hideEvent(QHideEvent*) {
    tellTile();
}

void Surface::tellTile() {
    if (auto* tile = qobject_cast<ControlTile*>(parentWidget())) tile->childChanged();
}

}  // namespace ui
