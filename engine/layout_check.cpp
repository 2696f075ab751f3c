// Checking a layout the way start-up would build it, but going on after each problem.
#include "layout_check.h"

#include <QDir>
#include <QSet>

#include "automation/conversions.h"
#include "automation/error.h"
#include "model/yparser.h"
#include "script/compiler.h"
#include "script/parser.h"
#include "script/runtime.h"
#include "script/script_error.h"
#include "yengine.h"

namespace engine {

using automation::Error;
using automation::toText;
using automation::Variant;

namespace {

QString describe(const Error& e) {
    QString text = QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
    if (auto* se = dynamic_cast<const script::ScriptError*>(&e); se && se->hasPosition())
        text = QStringLiteral("line %1, column %2: %3").arg(se->line()).arg(se->column()).arg(text);
    return text;
}

bool hasProperty(automation::Object& control, const QString& name) {
    try {
        automation::objectOf(control.get(u"Properties")).get(u"Item", {Variant(name)});
        return true;
    } catch (const Error&) {
        return false;
    }
}

QString propertyText(automation::Object& control, const QString& name) {
    automation::Object& prop = automation::objectOf(
        automation::objectOf(control.get(u"Properties")).get(u"Item", {Variant(name)}));
    return toText(prop.get(u"Value"));
}

}  // namespace

QStringList checkLayout(const QString& folder) {
    QStringList problems;
    const QString path = QDir(folder).filePath(kLayoutFileName);
    auto parser = yflparser::yParser::create();
    try {
        parser->LoadLayout(Variant(path));
    } catch (const Error& e) {
        // The loader stops at its first failure; what it read before is still checked below.
        problems << QStringLiteral("%1: the layout stops loading: %2").arg(path, describe(e));
    }
    if (!parser->Controls()) {
        problems << QStringLiteral("%1: %2 (missing, malformed, or without an \"area\" element)")
                        .arg(path, kNoLayoutMessage);
        return problems;
    }
    for (const char* page : {"pageheight", "pagewidth"}) {
        try {
            automation::objectOf(parser->get(u"Pages"))
                .get(u"Item", {Variant(QString::fromLatin1(page))});
        } catch (const Error&) {
            problems << QStringLiteral("%1: the page setting \"%2\" is missing")
                            .arg(path, QLatin1String(page));
        }
    }

    // Names the document's own children hold, and the names given so far, without regard to
    // letter case as the document compares them.
    QSet<QString> taken;
    for (const QString& child : {kPicture1, kSubForm, kDataControl, kPrinter, kScriptControl})
        taken.insert(child.toCaseFolded());
    script::GlobalScope globals(script::Runtime::standard());

    auto it = automation::objectOf(parser->get(u"Controls")).enumerate();
    Variant item;
    while (it->next(item)) {
        automation::Object& control = automation::objectOf(item);
        const QString layoutName = toText(control.get(u"ControlName"));
        const int32_t type = automation::toLong(control.get(u"ControlType"));
        const QString where = QStringLiteral("control '%1'").arg(layoutName);
        if (type < 1 || type > 4) {
            problems
                << QStringLiteral("%1: its type has no live control; start-up skips it").arg(where);
            continue;
        }
        QString name;
        try {
            name = type == 3 ? layoutName : toText(control.get(u"Name"));
        } catch (const Error& e) {
            problems << QStringLiteral("%1: %2").arg(where, describe(e));
            continue;
        }
        if (name.isEmpty())
            problems << QStringLiteral("%1: it has no name").arg(where);
        else if (taken.contains(name.toCaseFolded()))
            problems << QStringLiteral("%1: the name '%2' is already in use").arg(where, name);
        taken.insert(name.toCaseFolded());

        auto need = [&](const QString& prop) {
            if (!hasProperty(control, prop)) {
                problems << QStringLiteral("%1: the property \"%2\" is missing").arg(where, prop);
                return false;
            }
            return true;
        };
        if (type == 1 || type == 3) need(QStringLiteral("caption"));
        if (type == 2 && need(QStringLiteral("fieldtype")) &&
            propertyText(control, QStringLiteral("fieldtype")).toLower() == u"text" &&
            need(QStringLiteral("size"))) {
            const QString size = propertyText(control, QStringLiteral("size"));
            if (!automation::parseNumber(size))
                problems << QStringLiteral("%1: the size \"%2\" is not a number").arg(where, size);
        }
        if (type == 4) continue;  // the scripts of a line are never added

        auto scripts = automation::objectOf(control.get(u"Scripts")).enumerate();
        Variant script;
        while (scripts->next(script)) {
            automation::Object& s = automation::objectOf(script);
            try {
                const QString text = toText(s.get(u"Text"));
                script::ast::Chunk chunk = script::parseProgram(text);
                script::compileProgram(chunk, globals);
            } catch (const Error& e) {
                problems << QStringLiteral("%1, script '%2': %3")
                                .arg(where, toText(s.get(u"Name")), describe(e));
            }
        }
    }
    return problems;
}

}  // namespace engine
