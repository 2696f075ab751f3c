// The tiles that bound the number of children of one widget, with the mouse mask that lets
// clicks through to whatever lies below a tile.
#include "control_tile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegion>

namespace ui {

namespace {

// Asks a visible tile to bring its mask up to date once the current event is done: many
// controls of a tile change in one go, and the mask is made from all of them.
const QEvent::Type kUpdateMask = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

ControlTile::ControlTile(QWidget* client) : QWidget(client) {
    setObjectName(QStringLiteral("ControlTile"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(client->rect());
    client->installEventFilter(this);
    updateMask();
    show();
}

QWidget* ControlTile::parentFor(QWidget* client) {
    const QObjectList& children = client->children();
    if (children.size() < kCapacity) return client;
    // The newest tile is the last child, unless the client made children of its own since.
    for (qsizetype i = children.size(); i-- > 0;)
        if (auto* tile = qobject_cast<ControlTile*>(children[i])) {
            if (tile->children().size() < kCapacity) return tile;
            break;
        }
    return new ControlTile(client);
}

void ControlTile::childChanged() {
    dirty_ = true;
    // A hidden tile makes its mask when it is shown, from all its controls at once.
    if (!isVisible() || posted_) return;
    posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kUpdateMask));
}

bool ControlTile::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildRemoved:
            childChanged();
            break;
        case QEvent::Show:
            if (dirty_) updateMask();
            break;
        default:
            if (event->type() == kUpdateMask) {
                posted_ = false;
                if (dirty_) updateMask();
                return true;
            }
    }
    return QWidget::event(event);
}

bool ControlTile::eventFilter(QObject* watched, QEvent* event) {
    // The tile covers the whole client widget whatever its size.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ControlTile::updateMask() {
    dirty_ = false;
    QRegion shown;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) shown += w->geometry();
    // An empty mask would be no mask at all (the whole tile taking the mouse): a tile without
    // a control shown keeps one pixel outside itself.
    setMask(shown.isEmpty() ? QRegion(-2, -2, 1, 1) : shown);
}

}  // namespace ui
