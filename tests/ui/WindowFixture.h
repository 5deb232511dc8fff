#pragma once

#include "MainDriving.h"
#include "ScriptedDialogs.h"
#include "ui/Main.h"

#include <QCoreApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The real window for a test class to drive by object name, its boxes answered by
// ScriptedDialogs, with a temporary folder of the test's own.
// Not a QObject of its own: the test class that derives from it is.
class WindowFixture : public QObject {

protected:
    // A fresh script of answers and a new temporary folder, for each test's init().
    void resetFixture()
    {
        m_dialogs = ScriptedDialogs();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The window on the options file, shown and active, the box of its load shown. With
    // no options file the controls start as designed and nothing is saved.
    void openWindow(const QString& settingsPath = QString())
    {
        const qsizetype shownBefore = m_dialogs.boxes.size();
        m_main = tovi::createMainWindow(m_dialogs, settingsPath);
        QVERIFY2(m_dialogs.boxes.size() == shownBefore, "a box while the window was built");
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        // The load message is queued after the show; let it through.
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* child(const char* name) const { return findControl<T>(*m_main, name); }
    QString state(const QString& what) const { return controlState(*m_main, what); }

    ScriptedDialogs m_dialogs;
    std::unique_ptr<tovi::Main> m_main;
    std::unique_ptr<QTemporaryDir> m_dir;
};
