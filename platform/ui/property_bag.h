// PropertyBag: the saved settings of one control, one key per property. A key equal to its
// default is not stored, so a setting equal to its default and a missing setting read back the
// same. The text form holds one "Key = value" line per stored key and round-trips every value a
// control saves: text, every number subtype, Booleans, dates, colours (system colours too),
// fonts, Empty, Null, Nothing, error values and arrays.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "automation/variant.h"

namespace ui {

class PropertyBag {
public:
    // The stored value of the key (keys compare without regard to letter case), or the
    // default when the key is missing. A stored font comes back as a new font object, so that
    // the reader owns what it gets.
    automation::Variant ReadProperty(const QString& key,
                                     const automation::Variant& defaultValue = {}) const;
    // Stores the value under the key; stores nothing, and removes an earlier value, when the
    // value equals the default. An object other than a font or Nothing cannot be saved
    // (error 380); nor can a key that is empty.
    void WriteProperty(const QString& key, const automation::Variant& value,
                       const automation::Variant& defaultValue = {});

    bool contains(const QString& key) const;
    int count() const { return static_cast<int>(entries_.size()); }
    QStringList keys() const;  // in the order they were first written
    void clear() { entries_.clear(); }

    // The text form, and the bag it describes. A malformed text is error 380 with a
    // description naming its line.
    QString toText() const;
    static PropertyBag fromText(QStringView text);

    // Whether two values count as equal for the default rule: numbers of any subtype by value,
    // texts exactly, fonts by their attributes, Empty, Null and Nothing only with themselves.
    static bool sameSetting(const automation::Variant& a, const automation::Variant& b);

private:
    struct Entry {
        QString key;
        automation::Variant value;
    };
    int indexOf(const QString& key) const;

    std::vector<Entry> entries_;
};

// The text form of one value, and back (used by the bag and by tests of single values).
QString settingToText(const automation::Variant& value);
automation::Variant settingFromText(QStringView text);

}  // namespace ui
