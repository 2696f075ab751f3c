// YEngine: the engine's one document. It owns the layout model and the live-controls
// collection for its whole life; when it is first shown it reads the layout of its data
// folder, sizes the drawing surface to the page, builds the live controls, binds the two
// service controls and reveals the page.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "automation/object.h"
#include "ui/control_container.h"

namespace yflparser {
class yParser;
}

namespace engine {

class CtrlExtenders;

// The document's fixed children, by name; a layout control may not take one of these names.
inline const QString kPicture1 = QStringLiteral("Picture1");
inline const QString kSubForm = QStringLiteral("SubForm");
inline const QString kDataControl = QStringLiteral("yDataControl");
inline const QString kPrinter = QStringLiteral("yPrinter");
inline const QString kScriptControl = QStringLiteral("ScriptControl");
inline const QString kLayoutFileName = QStringLiteral("demo.xml");
inline const QString kNoLayoutMessage = QStringLiteral("レイアウト情報が読み込めません。");

class YEngine : public QWidget {
    Q_OBJECT
public:
    // Initialisation: the parser, the live-controls collection, the fixed children, and the
    // drawing surface hidden. `folder` is the data folder (layout, INI file).
    explicit YEngine(QString folder, QWidget* parent = nullptr);
    // Shutdown: the parser and the collection are released; the live controls go with the
    // document.
    ~YEngine() override;

    // Start-up, run by the first show (a second show does nothing). True when the page is
    // shown; false when the layout could not be read or a step failed (both reported by a
    // message box).
    bool startUp();
    bool started() const { return started_; }

    const QString& folder() const { return folder_; }
    // The layout read at start-up: the data folder's demo.xml unless another file is set
    // before the first show (the designer runs its unsaved layout from a copy).
    QString layoutPath() const;
    void setLayoutPath(QString path) { layoutPath_ = std::move(path); }
    const std::shared_ptr<yflparser::yParser>& parser() const { return parser_; }
    const std::shared_ptr<CtrlExtenders>& ctrlExtenders() const { return extenders_; }
    const std::shared_ptr<ui::ControlContainer>& controls() const { return controls_; }
    const automation::ObjectRef& scriptControl() const { return scriptControl_; }
    ui::ExtenderRef subForm() const { return controls_->find(kSubForm); }
    QWidget* subFormWidget() const;

signals:
    // Start-up has shown the page, and the document has its size.
    void pageShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();
    void bindServices();
    void fitToPage();

    QString folder_;
    QString layoutPath_;
    std::shared_ptr<ui::ControlContainer> controls_;
    std::shared_ptr<yflparser::yParser> parser_;
    std::shared_ptr<CtrlExtenders> extenders_;
    automation::ObjectRef scriptControl_;
    bool started_ = false;
    bool startAttempted_ = false;
};

}  // namespace engine
