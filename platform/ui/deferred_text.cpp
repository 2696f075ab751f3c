// The scope of deferred editor texts and the boxes waiting in it.
#include "deferred_text.h"

#include <QCoreApplication>

namespace ui {

namespace {

// Scopes and boxes belong to the thread that owns the widgets.
int depth = 0;
std::vector<QPointer<QWidget>>& waitingBoxes() {
    static std::vector<QPointer<QWidget>> boxes;
    return boxes;
}

}  // namespace

DeferredText::DeferredText() {
    ++depth;
}

DeferredText::~DeferredText() {
    if (--depth > 0) return;
    // A box applying its text may run nothing that defers again (the scope is closed), but
    // the list is taken first all the same.
    std::vector<QPointer<QWidget>> boxes;
    boxes.swap(waitingBoxes());
    QEvent apply(applyEvent());
    for (const QPointer<QWidget>& box : boxes)
        if (box) QCoreApplication::sendEvent(box.data(), &apply);
}

bool DeferredText::active() {
    return depth > 0;
}

void DeferredText::waiting(QWidget* box) {
    waitingBoxes().emplace_back(box);
}

QEvent::Type DeferredText::applyEvent() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace ui
