// The engine document: initialisation, start-up with its page-building and service-binding
// steps, and shutdown.
#include "yengine.h"

#include <QDir>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <cstdio>

#include "automation/conversions.h"
#include "automation/error.h"
#include "ctrl_extenders.h"
#include "model/yparser.h"
#include "objects/adodb/adodb_connection.h"
#include "objects/files/safe_file.h"
#include "script/script_error.h"
#include "script_host.h"
#include "services/ycommon.h"
#include "ui/class_registry.h"
#include "ui/dialogs.h"
#include "ui/picture_box.h"
#include "ui/units.h"

namespace engine {

using automation::Error;
using automation::ObjectRef;
using automation::Variant;

namespace {

double twipsToMm(double twips) {
    return twips * 25.4 / 1440.0;
}

// The document's decoration at the top right: our own 80 x 34 logo, a small form with three
// entry lines and a caret.
QPixmap logo() {
    QPixmap pm(80, 34);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 2));
    p.setBrush(QColor(0xe8, 0xf0, 0xfb));
    p.drawRoundedRect(QRectF(2, 2, 76, 30), 5, 5);
    p.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(10, 10 + i * 7), QPointF(48 - i * 8, 10 + i * 7));
    p.setPen(QPen(QColor(0xd0, 0x40, 0x30), 2));
    p.drawLine(QPointF(62, 8), QPointF(62, 26));
    return pm;
}

// A failure of a start-up step, with what it was doing when it failed.
struct StepFailure {
    QString step;
    QString control;
    QString error;
};

QString describe(const Error& e) {
    QString text = QStringLiteral("エラー %1: %2").arg(e.number()).arg(e.description());
    if (auto* se = dynamic_cast<const script::ScriptError*>(&e); se && se->hasPosition())
        text += QStringLiteral(" (スクリプト %1 行目, %2 桁目)").arg(se->line()).arg(se->column());
    return text;
}

}  // namespace

YEngine::YEngine(QString folder, QWidget* parent) : QWidget(parent), folder_(std::move(folder)) {
    setObjectName(QStringLiteral("YEngine"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The document measures in millimetres; its design size is 7470 x 5400 twips.
    resize(ui::twipsToPixels(7470), ui::twipsToPixels(5400));
    controls_ = std::make_shared<ui::ControlContainer>(this, ui::ScaleMode::Millimeters);
    controls_->setEndsWithSurface(true);

    // 1-2. The parser and the live-controls collection live as long as the document.
    parser_ = yflparser::yParser::create();
    extenders_ = std::make_shared<CtrlExtenders>();

    // The fixed children, at their design places.
    auto picture = std::make_shared<ui::PictureBox>();
    ui::ExtenderRef pic = controls_->add(picture, kPicture1);
    picture->setScaleMode(ui::ScaleMode::Millimeters);
    picture->let(u"BackColor", Variant(int32_t(0x00FFFFFF)));
    picture->let(u"BorderStyle", Variant(0));
    picture->setAutoSize(true);
    picture->setPicture(logo());
    pic->setLeft(twipsToMm(7937));
    pic->setTop(0);
    pic->setVisible(true);

    ui::ExtenderRef data = controls_->add(yflObjects::yCommon::kDataControlClassId, kDataControl);
    data->move(twipsToMm(6165), twipsToMm(180), twipsToMm(480), twipsToMm(480));
    ui::ExtenderRef printer = controls_->add(yflObjects::yCommon::kPrinterClassId, kPrinter);
    printer->move(twipsToMm(5670), twipsToMm(225), twipsToMm(360), twipsToMm(345));

    auto surface = std::make_shared<ui::PictureBox>();
    ui::ExtenderRef sub = controls_->add(surface, kSubForm);
    surface->setScaleMode(ui::ScaleMode::Millimeters);
    surface->let(u"BackColor", Variant(int32_t(0x00FFFFFF)));
    surface->let(u"BorderStyle", Variant(0));
    sub->move(twipsToMm(135), twipsToMm(1035), twipsToMm(6315), twipsToMm(3885));

    // The script host is a child of the document too, so its name is taken.
    scriptControl_ = createScriptHost();
    controls_->add(std::make_shared<ScriptHostSite>(scriptControl_), kScriptControl);

    // 3. Nothing of the page is seen while it is being built.
    sub->setVisible(false);
}

YEngine::~YEngine() {
    // Shutdown: the parser first, then the live-controls collection.
    parser_.reset();
    extenders_.reset();
}

QString YEngine::layoutPath() const {
    return layoutPath_.isEmpty() ? QDir(folder_).filePath(kLayoutFileName) : layoutPath_;
}

QWidget* YEngine::subFormWidget() const {
    ui::ExtenderRef sub = subForm();
    return sub ? sub->control()->surface() : nullptr;
}

void YEngine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Start-up runs just after the show, so that the window is on screen behind any message
    // that start-up puts up.
    if (!startAttempted_) QTimer::singleShot(0, this, [this] { startUp(); });
}

bool YEngine::startUp() {
    // Start-up runs once per document: a second show would build every control again under
    // names that already exist.
    if (startAttempted_) return started_;
    startAttempted_ = true;
    // Saves go to the data folder; what a killed one left there goes before the screen opens.
    script::removeStaleTemporaries(folder_);

    StepFailure failure;
    // 1-2. The layout; without controls nothing else happens.
    try {
        failure.step = QStringLiteral("レイアウトの読み込み");
        parser_->LoadLayout(Variant(layoutPath()));
    } catch (const Error& e) {
        failure.error = describe(e);
    }
    if (!parser_->Controls() && failure.error.isEmpty()) {
        ui::MessageBoxRequest req;
        req.text = kNoLayoutMessage;
        req.icon = ui::msgbox::Critical;
        req.owner = this;
        ui::Dialogs::current().messageBox(req);
        return false;
    }

    if (failure.error.isEmpty()) try {
            // 3-4. The surface at the top-left corner, sized to the page in single precision.
            failure.step = QStringLiteral("ページの設定");
            ui::ExtenderRef sub = subForm();
            sub->setTop(0);
            sub->setLeft(0);
            auto pageValue = [&](const QString& name) {
                ObjectRef page = automation::objectOf(parser_->get(u"Pages"))
                                     .get(u"Item", {Variant(name)})
                                     .objectValue();
                return static_cast<double>(
                    automation::toSingle(automation::objectOf(Variant(page)).get(u"Value")));
            };
            sub->setHeight(pageValue(QStringLiteral("pageheight")));
            sub->setWidth(pageValue(QStringLiteral("pagewidth")));

            // 5. Page building.
            failure.step = QStringLiteral("コントロールの作成");
            extenders_->Init(controls_, sub, scriptControl_);
            auto it = automation::objectOf(parser_->get(u"Controls")).enumerate();
            Variant item;
            while (it->next(item)) {
                automation::Object& control = automation::objectOf(item);
                failure.control = automation::toText(control.get(u"ControlName"));
                const int32_t type = automation::toLong(control.get(u"ControlType"));
                if (type < 1 || type > 4) {
                    // A kind without a live control (a combo box of the layout, or an unknown
                    // type) is left out; the rest of the page is still useful.
                    std::fprintf(stderr,
                                 "demo: warning: layout control '%s' has no live control of its "
                                 "kind; skipped\n",
                                 qPrintable(failure.control));
                    continue;
                }
                extenders_->Add(item.objectValue());
            }
            failure.control.clear();

            // 6. Service binding.
            failure.step = QStringLiteral("サービスの登録");
            bindServices();
        } catch (const Error& e) {
            failure.error = describe(e);
        } catch (const std::exception& e) {
            failure.error = QString::fromLocal8Bit(e.what());
        }
    if (!failure.error.isEmpty()) {
        // The page stays hidden; one message says where start-up stopped and why.
        ui::MessageBoxRequest req;
        req.text = QStringLiteral("画面を作成できません。\n手順: %1").arg(failure.step);
        if (!failure.control.isEmpty())
            req.text += QStringLiteral("\nコントロール: %1").arg(failure.control);
        req.text += u'\n' + failure.error;
        req.icon = ui::msgbox::Critical;
        req.owner = this;
        ui::Dialogs::current().messageBox(req);
        return false;
    }

    // 7. The page is revealed and repainted at once.
    ui::ExtenderRef sub = subForm();
    sub->setVisible(true);
    sub->control()->call(u"Refresh");
    fitToPage();
    started_ = true;
    emit pageShown();
    return true;
}

void YEngine::bindServices() {
    // The printer first, then the data file control; both after every layout control, so
    // top-level statements of layout scripts cannot reach them.
    ui::ExtenderRef printer = controls_->item(kPrinter);
    {
        Variant args[1] = {Variant(ObjectRef(parser_))};
        printer->invoke(u"Init", automation::CallKind::Method, args);
    }
    scriptControl_->call(u"AddObject",
                         {printer->get(u"Name"), Variant(ObjectRef(printer)), Variant(true)});

    ui::ExtenderRef data = controls_->item(kDataControl);
    // The scripts' database files are named relative to the data folder, as demo.ini is.
    script::adodb::setDataFolder(folder_);
    {
        Variant args[2] = {Variant(folder_), Variant(ObjectRef(parser_))};
        data->invoke(u"Init", automation::CallKind::Method, args);
    }
    scriptControl_->call(u"AddObject",
                         {data->get(u"Name"), Variant(ObjectRef(data)), Variant(true)});
}

void YEngine::fitToPage() {
    // The document grows to hold the page and the logo, so that a scroll area shows all of it.
    QRect bounds;
    for (const auto& ext : controls_->controls())
        if (ext->visible() && ext->control()->hasSurface())
            bounds |= ext->control()->surface()->geometry();
    resize(bounds.right() + 1, bounds.bottom() + 1);
    setMinimumSize(size());
}

}  // namespace engine
