#pragma once

#include "engine/Options.h"

#include <QList>
#include <QStringList>
#include <utility>

class QWidget;

namespace tovi {

// Moves the options of the table between a record and the window's controls. Each
// option's control is found by its object name under the form and handled by the binder
// of its kind: a check box, a pair of radio buttons (a flag) or a group of them (a choice),
// a spin box, a track bar, an up-down beside a free-text edit, a text edit. Options the
// table marks as the window's own (folders, the font, the picture, the index page's
// name) are left to the window's code.
class OptionBinder {
public:
    explicit OptionBinder(QWidget* form) : m_form(form) {}

    // Whether an option's value is read as a run takes it or as the options file keeps
    // it: a free-text number that is none reads as the run's fallback, but is kept as
    // its first-start value.
    enum class Purpose { Run, Store };

    // Puts the stored options' values into their controls through the controls' own
    // setters, so that their handlers run as they would for the user's change.
    void loadStored(const GallerySettings& settings) const;
    // Reads every bound option (for Store, every stored one) from its control.
    void read(GallerySettings& settings, Purpose purpose) const;
    // Options and the values their controls held.
    using Held = QList<std::pair<const Option*, OptionValue>>;
    // Puts the designed values of the options "Reset to Default" resets back into their
    // controls; returns what they held before.
    Held resetToDesigned() const;
    // Puts back what resetToDesigned returned.
    void putBack(const Held& held) const;

    // The value a control holds now, as the store would keep it; for the table's tests.
    OptionValue controlValue(const Option& option) const;

    static bool isBound(const Option& option);

private:
    void put(const Option& option, const OptionValue& value) const;
    OptionValue take(const Option& option, Purpose purpose) const;
    QWidget* control(const char* name) const;

    QWidget* m_form;
};

} // namespace tovi
