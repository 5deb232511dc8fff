/*
 * Carries one photo's comment between a text box and the record of the gallery in the destination.
 * reload() reads the record into the box and m_shown; keep() writes only when the box differs from
 * m_shown, to the folder and index page that reload() last took from the options. A change of
 * photo, destination or run state therefore has keep() run before the state it relies on is
 * replaced.
 */
#include "ui/PhotoComment.h"

#include "engine/RememberedComments.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace tovi {

namespace {

// The page keeps a comment's line breaks as the comment dialog gives them.
QString asTyped(const QString& comment)
{
    return QString(comment).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The reverse of asTyped(): "a\nb" is kept as "a\r\nb" and comes back as "a\nb", so an unedited
// comment compares equal in keep().
QString asKept(const QString& typed)
{
    return QString(typed).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

const QString NoPhotoText = QStringLiteral("Select a photo in the list to see or give its comment.");

} // namespace

PhotoComment::PhotoComment(QPlainTextEdit* edit, QLabel* state, std::function<GallerySettings()> options,
                           QObject* parent)
    : QObject(parent), m_edit(edit), m_state(state), m_options(std::move(options)),
      m_reloadTimer(new QTimer(this))
{
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    m_state->setWordWrap(true);
    // Typing in the destination edit reads its record once the typing pauses.
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(300);
    connect(m_reloadTimer, &QTimer::timeout, this, &PhotoComment::reload);
    // No photo is selected yet; the options are not all in their controls.
    m_edit->setEnabled(false);
    setState(NoPhotoText);
}

bool PhotoComment::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        keep();
    return QObject::eventFilter(watched, event);
}

void PhotoComment::showPhoto(const QString& path)
{
    // Must run while m_photo still names the old photo, or its text would be kept under the new
    // one.
    keep();
    m_photo = path.isEmpty() ? QString() : QFileInfo(path).fileName().toLower();
    reload();
}

void PhotoComment::destinationEdited()
{
    m_reloadTimer->start();
}

void PhotoComment::setRunning(bool running)
{
    // keep() does nothing once m_running is set, so the text is written before the flag goes up.
    if (running)
        keep();
    m_running = running;
    reload();
}

bool PhotoComment::keep()
{
    if (m_photo.isEmpty() || m_running || !m_edit->isEnabled())
        return true;
    const QString typed = m_edit->toPlainText();
    if (typed == asTyped(m_shown.value_or(QString())))
        return true;
    // Blanks alone count as no comment; any other text keeps the blanks around it.
    const std::optional<QString> comment = typed.trimmed().isEmpty() ? std::nullopt : std::optional(asKept(typed));
    const QString problem = rememberComment(m_folder, m_photo, comment, m_indexPage);
    if (!problem.isEmpty()) {
        setState(problem);
        return false;
    }
    // The next keep() now finds no difference. After a failed write m_shown stays as it was, so
    // the text still counts as changed.
    m_shown = comment;
    setState(QStringLiteral("Kept with the gallery in %1.").arg(QDir::toNativeSeparators(m_folder)));
    return true;
}

void PhotoComment::reload()
{
    // Still uses the old folder and page name: the text belongs to the gallery it was read from,
    // not to the one the options name now.
    keep();
    m_reloadTimer->stop();
    const GallerySettings s = m_options();
    m_folder = QDir::cleanPath(s.destinationFolder);
    m_indexPage = s.indexPageName;
    m_shown.reset();
    if (m_running || m_photo.isEmpty()) {
        m_edit->clear();
        m_edit->setEnabled(false);
        setState(m_running ? QStringLiteral("The run under way keeps the comments.")
                           : NoPhotoText);
        return;
    }
    const RememberedComment read = rememberedComment(m_folder, m_photo, m_indexPage);
    switch (read.state) {
    case RememberedComment::Kept:
        m_shown = read.comment;
        m_edit->setPlainText(asTyped(read.comment.value_or(QString())));
        m_edit->setEnabled(true);
        setState(read.comment ? QStringLiteral("Kept with the gallery in %1.").arg(QDir::toNativeSeparators(m_folder))
                              : QStringLiteral("No comment yet in the gallery in %1.").arg(QDir::toNativeSeparators(m_folder)));
        return;
    case RememberedComment::NoGallery:
        m_edit->clear();
        m_edit->setEnabled(false);
        setState(QStringLiteral("There is no gallery in %1 yet: comments are asked for while it is made.")
                     .arg(QDir::toNativeSeparators(m_folder)));
        return;
    case RememberedComment::Unusable:
        m_edit->clear();
        m_edit->setEnabled(false);
        setState(QStringLiteral("The record of the gallery cannot be read (%1).").arg(read.problem));
        return;
    }
}

void PhotoComment::setState(const QString& text)
{
    m_state->setText(text);
}

} // namespace tovi
