// The font object and its member table.
#include "font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "automation/error.h"
#include "values.h"

namespace ui {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

// Two sizes that agree to four decimals become the same double here, which is what lets the
// setters, sameAs and toQFont compare sizes with ==.
static double quantizedSize(double points) {
    // The platform keeps font sizes as currency: four decimals.
    return std::round(points * 10000.0) / 10000.0;
}

// Only quantizes the size and raises no event. The name and range checks belong to the setters, so
// the caller must pass values that are already valid.
Font::Font(QString name, double size, int charset)
    : name_(std::move(name)), size_(quantizedSize(size)), charset_(charset) {}

const automation::ClassInfo& Font::classInfo() const {
    using M = automation::Members<Font>;
    // Built at the first call and shared by every Font, so the accessors capture nothing and get
    // the font as an argument. Writes go through the public setters, so a script meets the same
    // checks and events as C++ code.
    static const automation::ClassInfo info(
        QStringLiteral("Font"),
        {
            M::property(
                QStringLiteral("Name"), [](Font& f) { return Variant(f.name()); },
                [](Font& f, const Variant& v) { f.setName(textFromVariant(v)); }, true),
            M::property(
                QStringLiteral("Size"),
                [](Font& f) {
                    // A Currency counts ten-thousandths, so 10.5 points has the raw value 105000.
                    // The product is rounded, since a binary fraction can land just under the
                    // whole number and a cast would cut it off.
                    return Variant(automation::Currency::fromRaw(std::llround(f.size() * 10000.0)));
                },
                [](Font& f, const Variant& v) { f.setSize(numberFromVariant(v)); }),
            M::property(
                QStringLiteral("Bold"), [](Font& f) { return Variant(f.bold()); },
                [](Font& f, const Variant& v) { f.setBold(boolFromVariant(v)); }),
            M::property(
                QStringLiteral("Italic"), [](Font& f) { return Variant(f.italic()); },
                [](Font& f, const Variant& v) { f.setItalic(boolFromVariant(v)); }),
            M::property(
                QStringLiteral("Underline"), [](Font& f) { return Variant(f.underline()); },
                [](Font& f, const Variant& v) { f.setUnderline(boolFromVariant(v)); }),
            M::property(
                QStringLiteral("Strikethrough"), [](Font& f) { return Variant(f.strikethrough()); },
                [](Font& f, const Variant& v) { f.setStrikethrough(boolFromVariant(v)); }),
            M::property(
                QStringLiteral("Weight"),
                [](Font& f) { return Variant(static_cast<int16_t>(f.weight())); },
                [](Font& f, const Variant& v) { f.setWeight(longFromVariant(v)); }),
            M::property(
                QStringLiteral("Charset"),
                [](Font& f) { return Variant(static_cast<int16_t>(f.charset())); },
                [](Font& f, const Variant& v) { f.setCharset(longFromVariant(v)); }),
        });
    return info;
}

// Call this after the new value is stored: a listener that reads the font during the event must
// find the new state.
void Font::changed(const char* property) {
    Variant a[1] = {Variant(QString::fromLatin1(property))};
    raiseEvent(QStringLiteral("FontChanged"), a);
}

static void checkName(const QString& name) {
    if (name.trimmed().isEmpty()) throw Error(errc::InvalidPropertyValue);
}

static double checkedSize(double points) {
    // The test for finite values is needed for NaN, which compares false with everything and would
    // pass both range tests. 2160 itself is accepted.
    if (!std::isfinite(points) || points <= 0 || points > 2160)
        throw Error(errc::InvalidPropertyValue);
    return quantizedSize(points);
}

void Font::setName(const QString& name) {
    checkName(name);
    // An unchanged value returns before the event, so a listener that writes the same name back
    // does not start another round.
    if (name == name_) return;
    name_ = name;
    changed("Name");
}

void Font::setSize(double points) {
    const double q = checkedSize(points);
    // The rounded value is compared: 9.00004 set on a font of 9 points rounds to 9 and raises
    // nothing.
    if (q == size_) return;
    size_ = q;
    changed("Size");
}

void Font::setNameAndSize(const QString& name, double points) {
    // Both values are checked before either is stored, so a bad size cannot leave the new name
    // behind.
    checkName(name);
    const double q = checkedSize(points);
    const bool nameChanges = name != name_, sizeChanges = q != size_;
    if (!nameChanges && !sizeChanges) return;
    name_ = name;
    size_ = q;
    changed(nameChanges && sizeChanges ? "" : nameChanges ? "Name" : "Size");
}

void Font::setBold(bool on) {
    // Bold has no field of its own; bold() reads it from the weight, 600 and up. The old weight is
    // not remembered: a font of 300 set to not bold becomes 400, and the event names Weight.
    setWeight(on ? 700 : 400);
}

void Font::setItalic(bool on) {
    if (on == italic_) return;
    italic_ = on;
    changed("Italic");
}

void Font::setUnderline(bool on) {
    if (on == underline_) return;
    underline_ = on;
    changed("Underline");
}

void Font::setStrikethrough(bool on) {
    if (on == strikethrough_) return;
    strikethrough_ = on;
    changed("Strikethrough");
}

void Font::setWeight(int weight) {
    if (weight < 0 || weight > 1000) throw Error(errc::InvalidPropertyValue);
    if (weight == weight_) return;
    weight_ = weight;
    changed("Weight");
}

void Font::setCharset(int charset) {
    if (charset < 0 || charset > 255) throw Error(errc::InvalidPropertyValue);
    if (charset == charset_) return;
    charset_ = charset;
    changed("Charset");
}

// The charset is neither set on the QFont nor compared, so fonts that differ only in it share an
// entry.
QFont Font::toQFont() const {
    // The fonts made last, the most recent first. A widget given a shared QFont resolves its
    // own copy from it, so what is saved is the copy each control would otherwise keep of the
    // font it was given; a few entries cover a page, and a script that tries many sizes only
    // pushes the oldest out.
    struct Made {
        QString name;
        double size;
        int weight;
        bool italic, underline, strikethrough;
        QFont font;
    };
    // One list serves all Font objects and has no lock, so calls must stay on one thread.
    static std::vector<Made> recent;
    constexpr size_t kKept = 8;
    for (size_t i = 0; i < recent.size(); ++i) {
        const Made& m = recent[i];
        if (m.size == size_ && m.weight == weight_ && m.italic == italic_ &&
            m.underline == underline_ && m.strikethrough == strikethrough_ && m.name == name_) {
            // Moves the hit to the front and shifts those before it by one: A B C with i = 2
            // becomes C A B. After that m refers to another entry, so the result is read from the
            // front.
            if (i > 0) std::rotate(recent.begin(), recent.begin() + i, recent.begin() + i + 1);
            return recent.front().font;
        }
    }
    QFont f(name_);
    f.setPointSizeF(size_);
    // setWeight accepts 0, but Qt's weights start at 1, so 0 is drawn as 1.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight_, 1, 1000)));
    f.setItalic(italic_);
    f.setUnderline(underline_);
    f.setStrikeOut(strikethrough_);
    // Hits move to the front, so the last entry is the one unused for longest. Dropping it first
    // keeps the list at eight.
    if (recent.size() == kKept) recent.pop_back();
    recent.insert(recent.begin(),
                  Made{name_, size_, weight_, italic_, underline_, strikethrough_, f});
    return f;
}

std::shared_ptr<Font> Font::clone() const {
    auto f = std::make_shared<Font>(name_, size_, charset_);
    // The fields are written directly, past the setters, so that copying raises no events.
    f->weight_ = weight_;
    f->italic_ = italic_;
    f->underline_ = underline_;
    f->strikethrough_ = strikethrough_;
    return f;
}

void Font::assign(const Font& other) {
    // This also covers assigning a font to itself.
    if (sameAs(other)) return;
    name_ = other.name_;
    size_ = other.size_;
    weight_ = other.weight_;
    italic_ = other.italic_;
    underline_ = other.underline_;
    strikethrough_ = other.strikethrough_;
    charset_ = other.charset_;
    // Raised once, after the last field, so no listener sees a half-copied font.
    changed("");
}

// Compares the same attributes that assign copies. A new attribute must be added here, in assign
// and in clone, and in toQFont's Made if it affects drawing; otherwise a change to it goes
// unnoticed.
bool Font::sameAs(const Font& other) const {
    return name_ == other.name_ && size_ == other.size_ && weight_ == other.weight_ &&
           italic_ == other.italic_ && underline_ == other.underline_ &&
           strikethrough_ == other.strikethrough_ && charset_ == other.charset_;
}

}  // namespace ui
