// ppyLabel: the designer's page for a yLabel's own properties (alignment, caption, the two
// margins, appearance, background and border style, control type). It edits the first selected
// control through its members by name; the lists are used by position. Any choice in a list
// and any change of a box's text marks the page as changed, whatever caused it.
#pragma once

#include <QString>
#include <optional>

#include "ui/property_page.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace yflControls {

class ppyLabel : public ui::PropertyPage {
public:
    ppyLabel();
    ~ppyLabel() override;

    const automation::ClassInfo& classInfo() const override;

    // Reads the first selected control into the page.
    void SelectionChanged() override;
    // Writes the page to the first selected control, ControlType last. A margin that is not a
    // whole number, or a value the control refuses, is reported in a message box; a refused
    // margin stops the apply before anything is written.
    void ApplyChanges() override;

    QComboBox* cboAlignment = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLineEdit* txtTopMargin = nullptr;
    QLineEdit* txtLeftMargin = nullptr;
    QComboBox* cboAppearance = nullptr;
    QComboBox* cboBackStyle = nullptr;
    QComboBox* cboBorderStyle = nullptr;
    QComboBox* cboControlType = nullptr;

private:
    QLabel* addLabel(const char* name, const QString& text, int left, int top, int width,
                     int height);
    QComboBox* addList(const char* name, const QStringList& items, int left, int top, int width,
                       int height);
    QLineEdit* addBox(const char* name, bool rightAligned, int left, int top, int width,
                      int height);
    void ShowMessage(const QString& text);
};

// A margin text as a whole number (spaces around it and full-width digits allowed); nothing
// when it is not one or does not fit 32 bits.
std::optional<int32_t> WholeNumber(const QString& text);

}  // namespace yflControls
