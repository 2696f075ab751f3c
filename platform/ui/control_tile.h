// ControlTile: a layer over a container's client widget that holds a bounded number of
// control surfaces. The toolkit paints the children of one widget by recursing once per
// sibling that meets the painted area, so a widget with tens of thousands of children runs
// out of stack; once a client widget holds kCapacity children, further controls go into
// tiles of kCapacity each. A tile covers the whole client widget at its origin, so a control
// keeps its place in the client's pixels, its stacking order (later above earlier) and its
// place in the focus chain; the tile takes the mouse only where its controls are, so whatever
// lies below it is reached as before.
#pragma once

#include <QWidget>

namespace ui {

class ControlTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCapacity = 256;

    // The widget a new control surface on `client` goes into: `client` itself while it holds
    // fewer than kCapacity children, else its newest tile with room, else a new tile.
    static QWidget* parentFor(QWidget* client);

    // A control surface of this tile moved, changed size, or was shown or hidden.
    void childChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlTile(QWidget* client);
    void updateMask();

    bool dirty_ = true;
    bool posted_ = false;
};

}  // namespace ui
