// The field's value rules: check, display, mask, derived bounds and SQL literals.
#include "field_rules.h"

#include <algorithm>
#include <cmath>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/format.h"
#include "automation/text_codec.h"
#include "field_enums.h"
#include "mcommon.h"

namespace yflControls {

using automation::Decimal;
using automation::Variant;
using automation::VarType;

std::optional<QString> FormatForType(int32_t pFieldType) {
    switch (pFieldType) {
        case eftChar:
            return QStringLiteral("@");
        case eftDate:
            return QStringLiteral("yyyy/mm/dd");
        case eftTime:
            return QStringLiteral("hh:nn:ss");
        case eftUnknown:
        case eftNumeric:
        case eftBinary:
            return QString();
        default:
            return std::nullopt;
    }
}

QString DateMaskOf(QStringView pFormat) {
    QString mask = pFormat.toString().toLower();
    for (QChar& c : mask)
        if (c == u'y' || c == u'm' || c == u'd') c = u'_';
    return mask;
}

QString DerivedBound(int32_t pSize, int32_t pPrecision, bool pLower) {
    // Computed in 64 bits: any 32-bit number may be stored in Size and Precision.
    const int64_t whole = int64_t(pSize) - int64_t(pPrecision);
    const int64_t fraction = pPrecision;
    QString bound = pLower ? QStringLiteral("-") : QString();
    if (whole < 0 || fraction < 0) return bound + u'.';
    // A decimal holds 29 digits at most; more nines could never be a number anyway.
    constexpr int64_t kMaxDigits = 29;
    if (whole + fraction > kMaxDigits) return bound + u'.';
    bound += QString(qsizetype(whole), u'9');
    bound += u'.';
    bound += QString(qsizetype(fraction), u'9');
    return bound;
}

std::optional<Decimal> ReadNumber(QStringView pText) {
    try {
        return automation::parseDecimal(pText);
    } catch (const automation::Error& e) {
        // A number too large for a decimal cannot be stored, so it is no number to the field.
        if (e.number() == automation::errc::Overflow) return std::nullopt;
        throw;
    }
}

std::optional<double> ReadDate(QStringView pText) {
    if (pText.contains(u'_')) return std::nullopt;
    return automation::parseDate(pText);
}

std::optional<double> LeadingNumber(QStringView pText) {
    qsizetype i = 0;
    const qsizetype n = pText.size();
    auto digitAt = [&](qsizetype k) { return k < n && pText[k] >= u'0' && pText[k] <= u'9'; };
    auto blank = [&](qsizetype k) {
        return pText[k] == u' ' || pText[k] == u'\t' || pText[k] == u'\n' || pText[k] == u'\r';
    };
    while (i < n && blank(i)) ++i;
    QByteArray number;
    if (i < n && (pText[i] == u'+' || pText[i] == u'-')) number += char(pText[i++].unicode());
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (digitAt(i)) {
            number += char(pText[i].unicode());
            digits = true;
        } else if (pText[i] == u'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // An exponent counts only when digits follow it; "12e" is 12.
    if (i < n && (pText[i] == u'e' || pText[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (pText[k] == u'+' || pText[k] == u'-')) ++k;
        if (digitAt(k)) {
            number += 'e';
            if (k > i + 1) number += char(pText[i + 1].unicode());
            for (; digitAt(k); ++k) number += char(pText[k].unicode());
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString GeneralNumberText(double pNumber) {
    // Negative zero is zero.
    return automation::numberToText(pNumber == 0 ? 0.0 : pNumber);
}

int LocalByteLength(QStringView pText) {
    if (automation::cp932::canEncode(pText)) return automation::cp932::byteLength(pText);
    int bytes = 0;
    for (qsizetype i = 0; i < pText.size(); ++i) {
        const qsizetype width = pText[i].isHighSurrogate() && i + 1 < pText.size() ? 2 : 1;
        const QStringView one = pText.mid(i, width);
        bytes += automation::cp932::canEncode(one) ? automation::cp932::byteLength(one) : 2;
        i += width - 1;
    }
    return bytes;
}

QString FieldTextOf(QStringView editorText) {
    QString out;
    out.reserve(editorText.size());
    for (qsizetype i = 0; i < editorText.size(); ++i) {
        const QChar c = editorText[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < editorText.size() && editorText[i + 1] == u'\n') ++i;
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString EditorTextOf(QStringView fieldText) {
    QString out;
    out.reserve(fieldText.size());
    for (qsizetype i = 0; i < fieldText.size(); ++i) {
        const QChar c = fieldText[i];
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < fieldText.size() && fieldText[i + 1] == u'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString EditorTextOf(const QString& fieldText) {
    // An empty text takes the copying path, which gives an empty text that is never null.
    if (fieldText.isEmpty() || fieldText.contains(u'\r'))
        return EditorTextOf(QStringView(fieldText));
    return fieldText;
}

int FieldByteLength(QStringView editorText) {
    // A line break is two bytes; everything else is counted as the column counts it.
    const int breaks = int(editorText.count(u'\n'));
    if (breaks == 0) return LocalByteLength(editorText);
    QString flat = editorText.toString();
    flat.remove(u'\n');
    return LocalByteLength(flat) + 2 * breaks;
}

bool NumericKeyFits(QStringView text, qsizetype selStart, qsizetype selLength, char16_t key,
                    int32_t size, int32_t precision) {
    if (key >= u'0' && key <= u'9') {
        // The fraction is full when the caret stands behind the point and Precision digits
        // follow it already.
        const qsizetype p = text.indexOf(u'.') + 1;
        if (0 < p && p < selStart && text.size() - p >= precision) return false;
        // The whole number may not grow past its digits, its fraction and its point.
        const std::optional<double> number = LeadingNumber(text);
        const qsizetype n = number ? GeneralNumberText(std::abs(*number)).size() : INT64_MAX;
        const int64_t limit =
            precision > 0 ? int64_t(size) + precision + 1 : int64_t(size) + precision;
        return !(selLength == 0 && n >= limit);
    }
    if (key == u'.') {
        // One point, and only where there are decimals; a point inside the selection is
        // replaced, so it does not count.
        const QString outside =
            text.left(selStart).toString() + text.mid(selStart + selLength).toString();
        return precision > 0 && !outside.contains(u'.');
    }
    return false;
}

bool SizedKeyFits(QStringView text, qsizetype selStart, qsizetype selLength, QStringView key,
                  int32_t size) {
    const int outside = FieldByteLength(text.left(selStart)) +
                        FieldByteLength(text.mid(std::min(text.size(), selStart + selLength)));
    return int64_t(outside) + FieldByteLength(key) <= int64_t(size);
}

namespace {

bool isControl(QChar c) {
    return (c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7F;
}

InsertResult fitNumber(const InsertRequest& r, const QString& inserted, QString text,
                       qsizetype caret) {
    InsertResult out;
    bool turn = false;
    for (QChar c : inserted) {
        if (c == u'\n' && !r.multiLine) break;
        if (c == u'-') {
            // The minus key turns the sign of the whole number over, wherever it is typed.
            turn = !turn;
            ++out.kept;
            continue;
        }
        if (NumericKeyFits(text, caret, 0, c.unicode(), r.size, r.precision)) {
            text.insert(caret++, c);
            ++out.kept;
        }
    }
    if (turn) {
        if (const std::optional<double> number = LeadingNumber(text)) {
            text = GeneralNumberText(-*number);
            caret = text.size();
        }
    }
    out.text = std::move(text);
    out.caret = caret;
    return out;
}

InsertResult fitDate(const InsertRequest& r, const QString& inserted, qsizetype start,
                     qsizetype length) {
    // Each digit replaces the character at the caret, the slashes are stepped over, and a
    // text selected as a whole goes back to its mask first: as typing the digits would.
    InsertResult out;
    QString text = r.text;
    qsizetype caret = start;
    bool first = true;
    for (QChar c : inserted) {
        if (c == u'\n' && !r.multiLine) break;
        if (c < u'0' || c > u'9') continue;
        if (first && start == 0 && length == text.size() && !r.dateMask.isEmpty())
            text = r.dateMask;
        first = false;
        if (caret < text.size() && text[caret] == u'/') ++caret;
        if (caret >= text.size()) break;
        text[caret++] = c;
        ++out.kept;
    }
    out.text = std::move(text);
    out.caret = caret;
    return out;
}

}  // namespace

InsertResult FitInsertion(const InsertRequest& r) {
    const QString inserted = EditorTextOf(r.inserted);
    const qsizetype start = std::clamp<qsizetype>(r.selStart, 0, r.text.size());
    const qsizetype length = std::clamp<qsizetype>(r.selLength, 0, r.text.size() - start);
    if (r.fieldType == eftDate) return fitDate(r, inserted, start, length);
    QString text = r.text.left(start) + r.text.mid(start + length);
    if (r.fieldType == eftNumeric) return fitNumber(r, inserted, std::move(text), start);

    // Text, and every other type: characters while they fit the Size (a text field always has
    // one; the others only when it is set).
    const bool limited = r.fieldType == eftChar || r.size > 0;
    InsertResult out;
    qsizetype caret = start;
    int64_t bytes = FieldByteLength(text);
    for (qsizetype i = 0; i < inserted.size();) {
        const qsizetype width = inserted[i].isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
        const QStringView one = QStringView(inserted).mid(i, width);
        i += width;
        if (one[0] == u'\n' && !r.multiLine) break;
        if (isControl(one[0])) continue;
        const int add = FieldByteLength(one);
        if (limited && bytes + add > r.size) break;
        text.insert(caret, one);
        caret += width;
        bytes += add;
        out.kept += width;
    }
    out.text = std::move(text);
    out.caret = caret;
    return out;
}

QString ValueText(const Variant& pValue) {
    if (pValue.isNull()) return QString();
    return automation::toText(pValue);
}

QString DisplayText(const Variant& pValue, QStringView pFormat) {
    if (pValue.isEmpty() || pValue.isNull()) return QString();
    return automation::formatValue(pValue, pFormat);
}

QString SqlLiteral(const Variant& pValue, int32_t pFieldType) {
    static const QString kNull = QStringLiteral("NULL");
    if (pValue.isNull()) return kNull;
    switch (pFieldType) {
        case eftNumeric: {
            QString text = ValueText(pValue);
            return ReadNumber(text) ? text : kNull;
        }
        case eftDate: {
            std::optional<double> serial;
            if (pValue.type() == VarType::Date)
                serial = pValue.dateValue();
            else if (pValue.isString())
                serial = ReadDate(pValue.stringValue());
            if (!serial) return kNull;
            return QStringLiteral(" to_date('") +
                   automation::formatValue(Variant::date(*serial), u"yyyymmddhhnnss") +
                   QStringLiteral("','yyyymmddhh24miss') ");
        }
        case eftBinary:
            return QString();
        default:
            return QStringLiteral(" '") + mCommon::EscapeQuotes(ValueText(pValue)) +
                   QStringLiteral("' ");
    }
}

QString SqlFromTemplate(QStringView pTemplate, const Variant& pValue) {
    return mCommon::FillPlaceholders(pTemplate,
                                     {Variant(mCommon::EscapeQuotes(ValueText(pValue)))});
}

namespace {

CheckResult refuse(const QString& text) {
    return {false, std::nullopt, CheckMessage{text, false}};
}

CheckResult store(Variant value) {
    return {true, std::move(value), std::nullopt};
}

CheckResult checkNumber(const CheckRequest& r) {
    std::optional<Decimal> number = ReadNumber(r.text);
    if (!number) return refuse(FieldMessages::NotANumber);
    // Upper bound first: both reads may derive and store a bound, in this order.
    const QString maxText = r.readMaxValue();
    const QString minText = r.readMinValue();
    auto boundOf = [](const QString& text) -> std::optional<Decimal> {
        Variant v = mCommon::DefaultIfBlank(Variant(text));
        if (v.isEmpty()) return std::nullopt;
        return ReadNumber(v.stringValue());
    };
    // A bound that is not a number (a field without Size and Precision) limits nothing; the
    // message then leaves that side blank rather than showing a lone point.
    const std::optional<Decimal> upper = boundOf(maxText);
    const std::optional<Decimal> lower = boundOf(minText);
    if ((upper && *number > *upper) || (lower && *number < *lower)) {
        return refuse(mCommon::FillPlaceholders(
            FieldMessages::OutOfRange,
            {Variant(lower ? minText : QString()), Variant(upper ? maxText : QString())}));
    }
    return store(Variant(*number));
}

}  // namespace

CheckResult CheckFieldText(const CheckRequest& r) {
    if (r.text.isEmpty()) return store(Variant());
    switch (r.fieldType) {
        case eftUnknown: {
            // The missing type is the designer's mistake, not the user's: say so, let the text
            // through and leave the value alone.
            QString text = mCommon::FillPlaceholders(FieldMessages::TypeMissing,
                                                     {Variant(r.controlName), Variant(r.caption)});
            return {true, std::nullopt, CheckMessage{text, true}};
        }
        case eftNumeric:
            return checkNumber(r);
        case eftChar:
            return store(Variant(r.text));
        case eftDate: {
            if (r.text == r.readDateMask()) return store(Variant());
            if (std::optional<double> d = ReadDate(r.text)) return store(Variant::date(*d));
            return refuse(FieldMessages::NotADate);
        }
        case eftTime: {
            if (std::optional<double> d = ReadDate(r.text)) return store(Variant::date(*d));
            return refuse(FieldMessages::NotATime);
        }
        default:
            return {};
    }
}

}  // namespace yflControls
