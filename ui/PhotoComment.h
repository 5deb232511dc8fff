#pragma once

#include "engine/GallerySettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace tovi {

// The comment of the photo selected in the file list, as the gallery in the destination
// remembers it, shown and edited before a run. What is typed is kept in the gallery's
// record as soon as the box is left, another photo is chosen, a run starts or the
// window closes.
class PhotoComment : public QObject {
    Q_OBJECT

public:
    // options gives the destination and the index page's name as a run would take them.
    PhotoComment(QPlainTextEdit* edit, QLabel* state, std::function<GallerySettings()> options,
                 QObject* parent);

    // Shows the comment of the photo at path; "" for none. The one shown before is kept first.
    void showPhoto(const QString& path);
    // The destination may have changed: shown again from its record, after a moment.
    void destinationEdited();
    // Keeps what was typed; false when it could not be kept (the state line says why).
    bool keep();
    // A run keeps the record while it works; the box waits, and then shows what the run left.
    void setRunning(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void setState(const QString& text);

    QPlainTextEdit* m_edit;
    QLabel* m_state;
    std::function<GallerySettings()> m_options;
    QTimer* m_reloadTimer;
    QString m_photo;  // the photo's name as the run lists it; "" for none
    QString m_folder; // the destination the comment shown was read from
    QString m_indexPage;
    std::optional<QString> m_shown; // as read; what is typed is compared with it
    bool m_running = false;
};

} // namespace tovi
