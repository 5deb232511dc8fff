#pragma once

#include "support/FakeHost.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The folders and the scripted host that the engine's tests make galleries with: a fresh
// temporary folder holding the source "photos/" and the destination "web/", and a host
// set to make a gallery of one into the other that notes anything changed outside the
// destination.
class GalleryFixture {
protected:
    // Called by each test class's init(): every test starts from empty folders.
    void makeFolders(const QString& title)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_source = m_dir->filePath(QStringLiteral("photos/"));
        m_dest = m_dir->filePath(QStringLiteral("web/"));
        QDir().mkpath(m_source);
        QDir().mkpath(m_dest);
        m_host = FakeHost();
        m_host.watched = m_dir->path();
        m_host.destination = m_dest;
        m_host.options.sourceFolder = m_source;
        m_host.options.destinationFolder = m_dest;
        m_host.options.title = title;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_dest;
    FakeHost m_host;
};
