// yDataControl: the screen's data documents, the file dialogs and the connection string.
#include "ydatacontrol.h"

#include <QDir>

#include "automation/conversions.h"
#include "automation/error.h"
#include "model/ycollections.h"
#include "model/yparser.h"
#include "service_icons.h"
#include "ui/common_dialog.h"
#include "ui/deferred_empty.h"
#include "ui/deferred_text.h"
#include "ui/extender.h"
#include "ycommon.h"

namespace yflObjects {

using automation::Args;
using automation::CallKind;
using automation::Variant;
using namespace yflparser;

namespace {

// The image control of the icon: 480 x 480 twips.
constexpr double kIconSize = 480;

// Emptying touches, for every field, a chain of objects that lie far apart in memory (the
// layout control, its live control's extender, the control, its box), each found only once
// the one before it has come: the walk is bound by memory. The fields some steps ahead are
// asked for in stages, each stage reading only what an earlier one asked for, so that the
// trips overlap with the work on this field. Everything is read from the collection as it
// is at this moment, with no script run in between: nothing read can be gone.
void prefetchAhead(const std::vector<Variant>& items, size_t at) {
    auto ahead = [&](size_t k) -> const yControl* {
        if (at + k >= items.size()) return nullptr;
        return static_cast<const yControl*>(items[at + k].objectValue().get());
    };
    if (const yControl* c = ahead(16)) {
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
    }
    if (const yControl* c = ahead(12)) c->prefetch();
    if (const yControl* c = ahead(8); c && c->Entity()) c->Entity()->prefetchReferences(0);
    if (const yControl* c = ahead(4); c && c->Entity()) c->Entity()->prefetchReferences(1);
}

// Calls `f` with the live control of every text box of `controls`, in layout order. Only
// text boxes hold data; a text box without its live control is a failure. The live control
// is held while `f` runs (its script may take the layout control away, and with it the last
// other owner); the layout control needs no hold of its own.
template <class F>
void eachTextBox(yControls& controls, const F& f) {
    for (int i = 1; i <= controls.Count(); ++i) {
        const std::vector<Variant>& items = controls.items().items();
        prefetchAhead(items, size_t(i - 1));
        const auto* control =
            static_cast<const yControl*>(items[size_t(i - 1)].objectValue().get());
        if (control->ControlType() != ect_TextBox) continue;
        const automation::ObjectRef live = control->Entity();
        if (!live) throw automation::Error(automation::errc::MissingObject);
        f(live);
    }
}

// The control that the live control `live` is the site of, or null for any other object.
ui::UserControl* sitedControl(const automation::ObjectRef& live) {
    auto* site = dynamic_cast<ui::Extender*>(live.get());
    return site ? site->control().get() : nullptr;
}

}  // namespace

yDataControl::yDataControl()
    : ServiceControl(icons::dataControlIcon(), kIconSize, kIconSize),
      mDlg(std::make_shared<ui::CommonDialog>()) {}

yDataControl::~yDataControl() = default;

const automation::ClassInfo& yDataControl::classInfo() const {
    using M = automation::Members<yDataControl>;
    const uint8_t method = uint8_t(CallKind::Method);
    const uint8_t function = CallKind::Method | CallKind::Get;
    auto procedure = [](void (yDataControl::*f)()) {
        return [f](yDataControl& s, Args) {
            (s.*f)();
            return Variant();
        };
    };
    static const automation::ClassInfo info(
        QStringLiteral("yDataControl"),
        {
            M::property(
                QStringLiteral("DBSource"), [](yDataControl& s) { return Variant(s.DBSource()); },
                [](yDataControl& s, const Variant& v) { s.SetDBSource(automation::toText(v)); }),
            M::method(
                QStringLiteral("Init"),
                [](yDataControl& s, Args a) {
                    s.Init(automation::toText(args::at(a, 0)), args::parser(args::at(a, 1)));
                    return Variant();
                },
                0b10, method),
            M::method(QStringLiteral("Clear"), procedure(&yDataControl::Clear), 0, method),
            M::method(
                QStringLiteral("LoadXML"),
                [](yDataControl& s, Args a) {
                    s.LoadXML(automation::toText(args::at(a, 0)));
                    return Variant();
                },
                0, method),
            M::method(
                QStringLiteral("SetXML"),
                [](yDataControl& s, Args a) {
                    s.SetXML(automation::toText(args::at(a, 0)));
                    return Variant();
                },
                0, method),
            M::method(
                QStringLiteral("GetXML"),
                [](yDataControl& s, Args a) {
                    return Variant(s.GetXML(automation::toInteger(args::at(a, 0))));
                },
                0b1, function),
            M::method(
                QStringLiteral("GetFilePath"),
                [](yDataControl& s, Args a) {
                    return Variant(s.GetFilePath(automation::toInteger(args::at(a, 0))));
                },
                0b1, function),
        });
    return info;
}

void yDataControl::Init(const QString& pPath, std::shared_ptr<yParser> pZP) {
    // 1. The parser, replacing any earlier one.
    mvarParser = std::move(pZP);
    // 2. The connection string, read once: a later change of the file waits for the next Init.
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(pPath) + u'/' + kIniFile);
    mvarDBSource = yCommon::GetIniString(file, QStringLiteral("ADO"), QStringLiteral("ConnStr"));
    // The file dialogs start in the data folder, where the screen's documents are kept.
    mDlg->setInitDir(QDir::fromNativeSeparators(pPath));
}

yParser& yDataControl::requireParser() const {
    if (!mvarParser) throw automation::Error(automation::errc::MissingObject);
    return *mvarParser;
}

void yDataControl::Clear() {
    emptyFields(nullptr);
}

void yDataControl::emptyFields(std::shared_ptr<yControls>* deferring) {
    // Held: a field's script may load another layout into the parser while it is emptied.
    const std::shared_ptr<yControls> controls = requireParser().Controls();
    if (!controls) throw automation::Error(automation::errc::MissingObject);
    if (deferring) *deferring = controls;
    eachTextBox(*controls, [&](const automation::ObjectRef& live) {
        // Within a load, a field that the document writes again sets its text once.
        if (deferring)
            if (ui::UserControl* field = sitedControl(live); field && ui::DeferredEmpty::offer(*field))
                return;
        live->let(u"Value", Variant());
    });
}

void yDataControl::emptyWaitingFields(const std::shared_ptr<yControls>& controls) {
    // Nothing has run since the fields were asked to wait (whatever could have goes through
    // here first), so they are where they were then, in the same order.
    eachTextBox(*controls, [](const automation::ObjectRef& live) {
        if (ui::UserControl* field = sitedControl(live); field && field->emptyPending())
            live->let(u"Value", Variant());
    });
}

void yDataControl::readFields(const std::function<void(const std::function<void()>&)>& read) {
    // The reader never empties a field, so fields the document leaves out must be empty
    // first; a document that the reader refuses leaves the screen as it was.
    // Each field is emptied and then filled: a field that nobody would hear being emptied
    // sets its text once, with the value written (the emptying waits for it), and an editor
    // is laid out once, with what it ends up showing.
    ui::DeferredText deferred;
    std::shared_ptr<yControls> emptiedFrom;
    ui::DeferredEmpty emptied([&] {
        if (emptiedFrom) emptyWaitingFields(emptiedFrom);
    });
    read([&] { emptyFields(&emptiedFrom); });
    emptied.finish();
}

void yDataControl::LoadXML(const QString& pPath) {
    readFields([&](const std::function<void()>& empty) {
        requireParser().LoadXML(Variant(pPath), empty);
    });
}

void yDataControl::SetXML(const QString& pList) {
    readFields([&](const std::function<void()>& empty) { requireParser().SetXML(pList, empty); });
}

QString yDataControl::GetXML(int16_t pMode) {
    switch (pMode) {
        case 1:
            return requireParser().XML();
        case 2: {
            // The first reading only tells whether there is a department to save; the text
            // handed out is a second reading of the fields.
            yParser& parser = requireParser();
            if (parser.XML().isEmpty()) return {};
            return kXmlProlog + parser.XML();
        }
        default:
            return {};
    }
}

QString yDataControl::GetFilePath(int16_t pMode) {
    // Cancelling is a failure, and every failure of the dialog is a zero-length answer.
    try {
        mDlg->setCancelError(true);
        mDlg->setFilter(kFileFilter);
        if (pMode == 1)
            mDlg->ShowOpen();
        else if (pMode == 2)
            mDlg->ShowSave();
        // The dialog keeps the last name chosen, so another mode hands it out again.
        return mDlg->fileName();
    } catch (const automation::Error&) {
        return {};
    }
}

}  // namespace yflObjects
