#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

// The control of that object name under parent; a test that names a control the form
// lacks stops at once.
template <typename T = QWidget>
T* findControl(const QObject& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// A control's state in the one notation of the window's tests: "name" gives a check box's
// or radio button's "checked" or "unchecked", a track bar's position, the text of a spin
// box, edit or label; "name:enabled" gives "enabled" or "disabled".
inline QString controlState(const QObject& parent, const QString& what)
{
    const QStringList parts = what.split(QLatin1Char(':'));
    const QWidget* widget = findControl(parent, parts[0].toLatin1().constData());
    if (parts.size() > 1)
        return widget->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (const auto* box = qobject_cast<const QSpinBox*>(widget))
        return box->text();
    if (const auto* bar = qobject_cast<const QSlider*>(widget))
        return QString::number(bar->value());
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return QStringLiteral("<no value>");
}

// Types a folder into the window's source path and presses Enter, as a user does;
// true once the information panel has been rewritten for it.
inline bool browseTo(QWidget& window, const QString& folder)
{
    auto* path = window.findChild<QLineEdit*>(QStringLiteral("txtPath"));
    path->setFocus();
    path->setText(folder);
    QSignalSpy rewritten(window.findChild<QPlainTextEdit*>(QStringLiteral("memInfo")),
                         &QPlainTextEdit::textChanged);
    QTest::keyClick(path, Qt::Key_Return);
    return rewritten.count() > 0 || rewritten.wait(10000);
}
