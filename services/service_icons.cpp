// The design-time icons, painted once with a few strokes each.
#include "service_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace yflObjects::icons {

QPixmap printerIcon() {
    QPixmap pm(24, 23);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // The sheet going in at the back.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 1.5, 11, 7));
    // The body.
    p.setBrush(QColor(150, 160, 175));
    p.drawRoundedRect(QRectF(1.5, 7.5, 21, 9), 2, 2);
    // The printed sheet coming out at the front, with two lines of text.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 13.5, 13, 8));
    p.setPen(QPen(QColor(30, 60, 140), 1));
    p.drawLine(QPointF(7.5, 16.5), QPointF(16.5, 16.5));
    p.drawLine(QPointF(7.5, 18.5), QPointF(13.5, 18.5));
    // The power lamp.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QPointF(19, 10.5), 1.2, 1.2);
    return pm;
}

QPixmap dataControlIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(40, 40, 40), 1);
    // The drum of stored records.
    p.setPen(outline);
    p.setBrush(QColor(90, 140, 200));
    QPainterPath drum;
    drum.moveTo(2.5, 14.5);
    drum.lineTo(2.5, 27.5);
    drum.arcTo(QRectF(2.5, 24.5, 18, 6), 180, 180);
    drum.lineTo(20.5, 14.5);
    p.drawPath(drum);
    p.setBrush(QColor(150, 190, 235));
    p.drawEllipse(QRectF(2.5, 11.5, 18, 6));
    // The data sheet in front, with its folded corner and a few rows.
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(13.5, 2.5);
    sheet.lineTo(25.5, 2.5);
    sheet.lineTo(29.5, 6.5);
    sheet.lineTo(29.5, 22.5);
    sheet.lineTo(13.5, 22.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(25.5, 2.5), QPointF(25.5, 6.5));
    p.drawLine(QPointF(25.5, 6.5), QPointF(29.5, 6.5));
    p.setPen(QPen(QColor(200, 60, 40), 1));
    for (int row = 0; row < 4; ++row) {
        const double y = 10.5 + row * 3;
        p.drawLine(QPointF(16.5, y), QPointF(row % 2 ? 23.5 : 26.5, y));
    }
    return pm;
}

}  // namespace yflObjects::icons
