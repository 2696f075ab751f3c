// yscript FILE.vbs [ARGS]: runs a script file on the script host, like a console script host.
// The text may be UTF-8 (with or without BOM), UTF-16 with BOM, or CP932. A failure is
// reported as "FILE(LINE, COLUMN) error NUMBER: TEXT" on standard error, with exit code 1.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "automation/text_codec.h"
#include "objects/module_loader.h"
#include "script/engine.h"
#include "script/runtime.h"
#include "script/script_error.h"
#include "wscript.h"

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "Usage: yscript [--timeout MS] FILE [ARGUMENTS...]\n"
        "Runs a VBScript file. WScript.Echo writes to standard output; WScript.Arguments\n"
        "holds ARGUMENTS; WScript.Quit [CODE] ends the script with that exit code.\n"
        "  --timeout MS  stop the script after MS milliseconds (default: no limit)\n"
        "  --help        show this text\n"
        "  --version     show the version\n",
        out);
}

void report(const QString& file, int line, int column, int number, const QString& text) {
    QString out = QStringLiteral("%1(%2, %3) error %4: %5\n")
                      .arg(file)
                      .arg(line)
                      .arg(column)
                      .arg(number)
                      .arg(text);
    std::fputs(out.toUtf8().constData(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // Scripts may create the layout model's classes ("YFLParser.yParser", ...), which come
    // with the XML library: loaded when a script first asks for one.
    script::Runtime::standard().addCreatableLibrary(
        QStringLiteral("YFLParser"), script::onDemandLibrary(QStringLiteral("yfl-model")));
    int timeout = -1;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("yscript 0.1.0");
            return 0;
        }
        if (std::strcmp(argv[i], "--timeout") == 0) {
            if (i + 1 >= argc) {
                std::fputs("yscript: --timeout needs a number of milliseconds\n", stderr);
                return 2;
            }
            char* end = nullptr;
            long ms = std::strtol(argv[++i], &end, 10);
            if (!end || *end || ms < 0 || ms > 0x7FFFFFFF) {
                std::fprintf(stderr, "yscript: invalid time-out '%s'\n", argv[i]);
                return 2;
            }
            timeout = static_cast<int>(ms);
            continue;
        }
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "yscript: unknown option '%s'\n", argv[i]);
            usage(stderr);
            return 2;
        }
        break;
    }
    if (i >= argc) {
        usage(stderr);
        return 2;
    }
    QString path = QString::fromLocal8Bit(argv[i]);
    QStringList arguments;
    for (int k = i + 1; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "yscript: cannot open '%s': %s\n", argv[i],
                     file.errorString().toLocal8Bit().constData());
        return 2;
    }
    QString source;
    try {
        source = automation::decodeScriptText(file.readAll());
    } catch (const automation::Error& e) {
        report(path, 0, 0, e.number(), e.description());
        return 1;
    }

    int code = 0;
    {
        script::Engine engine;
        engine.setTimeout(timeout);
        auto wscript = std::make_shared<yscript::WScript>(path, arguments);
        engine.addObject(QStringLiteral("WScript"), wscript);
        try {
            engine.addCode(source);
        } catch (const yscript::QuitRequest& q) {
            code = q.code;
        } catch (const script::ScriptError& e) {
            report(path, e.line(), e.column(), e.number(), e.description());
            code = 1;
        } catch (const automation::Error& e) {
            report(path, 0, 0, e.number(), e.description());
            code = 1;
        }
        // The engine goes here: Class_Terminate of what the script still holds runs now.
    }
    std::fflush(stdout);
    return code;
}
