/*
 * Carries option values between a settings record and the form's controls, with optionTable()
 * deciding which options take part and in what order. Loading, resetting and undoing all end in
 * put, and reading and the reset's snapshot in take; both pick the handling by the control's
 * class, so a new kind of control needs a branch in each. Nothing is cached: every access finds
 * the control by name again. A missing control or an unknown class ends the program through
 * qFatal, as an error in the table or the form.
 */
#include "ui/OptionBinder.h"

#include "ui/UpDown.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace tovi {

namespace {

// The other button of a two-button group: the one that means false.
QAbstractButton* otherButton(QAbstractButton* button)
{
    // The button must be in a QButtonGroup, as group() is null without one.
    for (QAbstractButton* member : button->group()->buttons()) {
        if (member != button)
            return member;
    }
    qFatal("%s has no partner", qPrintable(button->objectName()));
}

} // namespace

bool OptionBinder::isBound(const Option& option)
{
    // A choice has no control name of its own, since its buttons are named by its choices; for
    // other kinds an empty name means there is nothing to bind.
    return !option.explicitWindow && (*option.control || option.kind == OptionKind::Choice);
}

QWidget* OptionBinder::control(const char* name) const
{
    auto* widget = m_form->findChild<QWidget*>(QLatin1String(name));
    if (!widget)
        qFatal("the form has no control %s", name);
    return widget;
}

void OptionBinder::loadStored(const GallerySettings& settings) const
{
    for (const Option& option : optionTable()) {
        if (isBound(option) && option.isStored())
            put(option, option.field.get(settings));
    }
}

void OptionBinder::read(GallerySettings& settings, Purpose purpose) const
{
    // For Store, the fields of options that are not stored are left as the caller had them.
    for (const Option& option : optionTable()) {
        if (isBound(option) && (purpose == Purpose::Run || option.isStored()))
            option.field.set(settings, take(option, purpose));
    }
}

OptionBinder::Held OptionBinder::resetToDesigned() const
{
    Held before;
    for (const Option& option : optionTable()) {
        if (option.reset) {
            // Read just before it is overwritten. The entry is held by pointer, so the table must
            // outlive the result. An up-down's text that is no number is held as its first-start
            // value, so putBack writes that number and not the text.
            before.append({&option, take(option, Purpose::Store)});
            put(option, option.designedValue());
        }
    }
    return before;
}

void OptionBinder::putBack(const Held& held) const
{
    for (const auto& [option, value] : held)
        put(*option, value);
}

OptionValue OptionBinder::controlValue(const Option& option) const
{
    return take(option, Purpose::Store);
}

void OptionBinder::put(const Option& option, const OptionValue& value) const
{
    if (option.kind == OptionKind::Choice) {
        // Checking one button unchecks the others of its exclusive group. A value that matches no
        // choice leaves the selection as it was.
        for (const OptionChoice& choice : option.choices) {
            if (choice.value == std::get<int>(value))
                qobject_cast<QAbstractButton*>(control(choice.control))->setChecked(true);
        }
        return;
    }
    QWidget* widget = control(option.control);
    // The value's type must suit the control, or std::get throws. A radio button is set to false
    // by checking its partner, because an exclusive group ignores unchecking its checked button.
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(std::get<bool>(value));
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        (std::get<bool>(value) ? radio : otherButton(radio))->setChecked(true);
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spin->setValue(std::get<int>(value));
    } else if (auto* bar = qobject_cast<QSlider*>(widget)) {
        bar->setValue(std::get<int>(value));
    } else if (auto* upDown = qobject_cast<UpDown*>(widget)) {
        // The edit shows the position, limited to the up-down's range.
        upDown->setPosition(std::get<int>(value));
        upDown->buddy()->setText(QString::number(upDown->position()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(std::get<QString>(value));
    } else {
        qFatal("no binder for %s", option.control);
    }
}

OptionValue OptionBinder::take(const Option& option, Purpose purpose) const
{
    if (option.kind == OptionKind::Choice) {
        for (const OptionChoice& choice : option.choices) {
            if (qobject_cast<QAbstractButton*>(control(choice.control))->isChecked())
                return choice.value;
        }
        // With no button checked, the last choice counts as the selected one.
        return option.choices.back().value;
    }
    QWidget* widget = control(option.control);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->isChecked();
    // A spin box's text that is no number reads as the box's minimum, here and in a run.
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return readIntegerText(spin->text(), *option.textFallback);
    if (auto* bar = qobject_cast<QSlider*>(widget))
        return bar->value();
    if (auto* upDown = qobject_cast<UpDown*>(widget)) {
        const int fallback = purpose == Purpose::Run ? *option.textFallback
                                                     : std::get<int>(option.firstStart());
        return readIntegerText(upDown->buddy()->text(), fallback);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    qFatal("no binder for %s", option.control);
}

} // namespace tovi
