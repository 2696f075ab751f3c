// Font: the script-visible font object of controls (Name, Size, Bold, Italic, Underline,
// Strikethrough, Weight, Charset). A control hands out its live font object, so that
// `ctl.Font.Size = 14` changes the control in place: every change raises the event
// "FontChanged" with the property name, and the owning control applies the font again.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

#include "automation/object.h"

namespace ui {

class Font : public automation::Object {
public:
    // The Japanese character set, the one the controls' fonts declare.
    static constexpr int kShiftJisCharset = 128;

    Font() = default;
    Font(QString name, double size, int charset = 0);
    static std::shared_ptr<Font> create(QString name, double size, int charset = 0) {
        return std::make_shared<Font>(std::move(name), size, charset);
    }

    const automation::ClassInfo& classInfo() const override;

    const QString& name() const { return name_; }
    double size() const { return size_; }  // points, kept to four decimals as the platform does
    bool bold() const { return weight_ >= 600; }
    bool italic() const { return italic_; }
    bool underline() const { return underline_; }
    bool strikethrough() const { return strikethrough_; }
    int weight() const { return weight_; }  // 100..900, 400 regular, 700 bold
    int charset() const { return charset_; }

    // Each setter raises "FontChanged" with the property's name when the value changes.
    void setName(const QString& name);
    void setSize(double points);  // error 380 for a size that is not positive
    // Both at once, with one "FontChanged" (naming the property when only one changed, none
    // when both did), so that the owner shows the font once; nothing changes on an error.
    void setNameAndSize(const QString& name, double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setStrikethrough(bool on);
    void setWeight(int weight);
    void setCharset(int charset);

    // The font to draw with (the family goes through the start-up substitutions). Fonts of the
    // same attributes share one QFont, as the controls of a page mostly show a handful.
    QFont toQFont() const;
    // A new, independent font object with the same attributes.
    std::shared_ptr<Font> clone() const;
    // Copies every attribute of `other`, raising one "FontChanged" when anything changed.
    void assign(const Font& other);
    bool sameAs(const Font& other) const;

private:
    void changed(const char* property);

    QString name_ = QStringLiteral("ＭＳ Ｐゴシック");
    double size_ = 9;
    int weight_ = 400;
    bool italic_ = false, underline_ = false, strikethrough_ = false;
    int charset_ = 0;
};

using FontRef = std::shared_ptr<Font>;

}  // namespace ui
