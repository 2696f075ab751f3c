// PageView: the page of the designed layout at 1:1, every control drawn by the live control
// class the screen uses (in design mode, so fields show their names), with a millimetre ruler,
// a grid, the selection and its handles. The mouse selects (click, shift-click, rubber band),
// moves and resizes; arrow keys move by 0.5 mm (0.1 mm with Ctrl) and resize with Shift.
// Moves and resizes snap to the grid and to other controls' edges unless Alt is held. The
// page zooms; at 1:1 it is the live controls, at other sizes their drawing.
#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/control_container.h"

namespace designer {

class DesignDocument;
struct SourceControl;

// The name the live control of a layout control carries: a command button's layout name, the
// others' name with the occurrence ("empno_3"), as the screen names them.
QString liveName(const SourceControl& control);

class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRuler = 22;  // pixels of the rulers above and left of the page

    explicit PageView(DesignDocument* document, QWidget* parent = nullptr);
    ~PageView() override;

    const QList<int>& selection() const { return selection_; }
    void setSelection(QList<int> indexes);

    // Pixels per millimetre of the page at 1:1 (96 dpi), and on screen at the zoom.
    static double scale();
    double pixelsPerMm() const { return scale() * zoom_; }
    // 1 is the page at its real size; the controls are then the live widgets themselves,
    // at any other zoom a drawing of them.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // A control's place on the page, in millimetres and in this widget's pixels.
    QRectF controlRectMm(int index) const;
    QRect controlRect(int index) const;
    QPointF toWidget(QPointF mm) const;
    QWidget* pageWidget() const { return page_; }
    // The live control drawn for a layout control, or null (a kind without one).
    ui::ExtenderRef liveControl(int index) const;

    bool gridShown() const { return gridShown_; }
    void setGridShown(bool on);
    bool snapping() const { return snapping_; }
    void setSnapping(bool on) { snapping_ = on; }
    double gridStep() const { return 1.0; }

    // Moves, resizes or deletes the selection as one undo step each.
    void moveSelection(double dxMm, double dyMm, const QString& what);
    void resizeSelection(double dwMm, double dhMm, const QString& what);
    void deleteSelection();

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Rubber };
    friend class SelectionOverlay;

    void rebuild();
    void layOut();
    int controlAt(QPointF widgetPoint) const;
    int handleAt(QPointF widgetPoint) const;  // 0..7 around a single selection, or -1
    QRectF draggedRect(int index) const;      // where the drag would put a control
    double snap(double value, bool horizontal, const QList<int>& moving) const;
    void updateDrag(QPointF widgetPoint, Qt::KeyboardModifiers mods);

    DesignDocument* document_;
    QWidget* page_ = nullptr;
    QWidget* overlay_ = nullptr;
    std::shared_ptr<ui::ControlContainer> controls_;
    std::vector<ui::ExtenderRef> live_;  // per layout control
    QList<int> selection_;
    bool gridShown_ = true;
    bool snapping_ = true;

    Drag drag_ = Drag::None;
    QPointF pressAt_;
    int anchor_ = -1;  // the control the drag holds
    int handle_ = -1;
    double dx_ = 0, dy_ = 0;  // millimetres the drag moves (or grows) by
    QRectF rubber_;           // in this widget's pixels
    double zoom_ = 1.0;
};

}  // namespace designer
