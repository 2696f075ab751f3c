// A container with tens of thousands of controls on one spot: it paints, every control keeps
// its place in the container's pixels, and the mouse reaches the topmost control under it
// whether that one lies in the first controls placed or in the last.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ui/class_registry.h"
#include "ui/control_container.h"
#include "ui/extender.h"
#include "ui/units.h"

using namespace ui;

namespace {

// A control that is nothing but its surface, so that only the number of controls counts.
class Plain : public UserControl {
public:
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info(QStringLiteral("Plain"), {});
        return info;
    }
};

// The control surface at `p` in the window's pixels, as the mouse finds it.
QWidget* surfaceAt(QWidget& window, QPoint p) {
    QWidget* w = window.childAt(p);
    while (w && !qobject_cast<Surface*>(w)) w = w->parentWidget();
    return w;
}

TEST(ManyControls, FortyThousandOnOneSpotPaintAndTheMouseFindsTheTopmost) {
    ClassRegistry::registerClass(QStringLiteral("test.Plain"),
                                 [] { return std::make_shared<Plain>(); });
    QWidget window;
    window.resize(400, 300);
    auto controls = std::make_shared<ControlContainer>(&window, ScaleMode::Pixels);
    constexpr int kCount = 40'000;
    std::vector<ExtenderRef> placed;
    placed.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        ExtenderRef e = controls->add(QStringLiteral("test.Plain"), QStringLiteral("c%1").arg(i));
        // All of them overlap in the middle; each starts one pixel further right, so that the
        // left edge tells which control is on top.
        e->move(10 + i % 200, 10, 100, 50);
        e->setVisible(true);
        placed.push_back(e);
    }
    window.show();
    window.repaint();

    // Each keeps the place it was given, in the window's pixels.
    for (int i : {0, 1, 255, 256, 257, 20'000, kCount - 1}) {
        const QWidget* s = placed[i]->control()->surface();
        EXPECT_EQ(s->mapTo(&window, QPoint(0, 0)), QPoint(10 + i % 200, 10)) << i;
        EXPECT_EQ(placed[i]->left(), 10 + i % 200) << i;
    }
    // On top is the last one placed whose left edge lies left of the point.
    EXPECT_EQ(surfaceAt(window, QPoint(10, 20)), placed[kCount - 200]->control()->surface());
    EXPECT_EQ(surfaceAt(window, QPoint(300, 20)), placed[kCount - 1]->control()->surface());
    // With the later ones hidden, the mouse goes through the emptied layers to the first ones.
    for (int i = 1; i < kCount; ++i) placed[i]->setVisible(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(surfaceAt(window, QPoint(50, 20)), placed[0]->control()->surface());
    EXPECT_EQ(surfaceAt(window, QPoint(150, 20)), nullptr);
    placed[kCount - 1]->setVisible(true);
    placed[kCount - 1]->move(200, 100, 30, 30);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(surfaceAt(window, QPoint(210, 110)), placed[kCount - 1]->control()->surface());
    EXPECT_EQ(surfaceAt(window, QPoint(50, 20)), placed[0]->control()->surface());
    window.repaint();
}

}  // namespace
