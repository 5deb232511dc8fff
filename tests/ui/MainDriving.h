#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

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
