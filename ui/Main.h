#pragma once

#include "engine/GallerySettings.h"
#include "engine/Options.h"
#include "imaging/OverlayFont.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QSlider;
class QTimer;

namespace Ui {
class TfrmMain;
}

namespace tovi {

class Dialogs;
class ImageText;
class OptionBinder;
class PhotoComment;
class SourceBrowser;
class WindowRun;

// The main window, TfrmMain: the form, its tabs and its commands; a WindowRun runs the
// gallery. The options live in its
// controls, each named as the program names it, and move between them and a record
// through the table of options. The source and destination are a SourceBrowser. It shows
// every box and dialog through dialogs, which must outlive it.
// The options kept between starts are loaded from the file settingsPath as the window is
// built, saved there OptionsSaveDelay ms after they last changed (OptionsSaveDelayMax after
// the first change at the latest; after a run, when they changed during it) and at every
// close; with an empty path nothing is loaded or saved and the controls keep their
// designed values.
class Main : public QMainWindow {
    Q_OBJECT

public:
    Main(Dialogs& dialogs, QString settingsPath, QWidget* parent = nullptr);
    ~Main() override;

    // The comment dialog, made after the window and kept hidden until a run asks.
    void setImageText(ImageText* imageText);
    ImageText* imageText() const;

    bool isRunning() const;

    // Selects folder, an absolute path, in the tree as the source, as a user's click does;
    // false, and the error box, when the tree cannot show it.
    bool openSourceFolder(const QString& folder);

    // The window's clock, for today's date in the overlay text, the run's time stamps and
    // how often the run's log is shown.
    void setClock(std::function<QDateTime()> clock);

    // The options as a run takes them from the controls now.
    GallerySettings settingsForRun() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectHandlers();
    void connectKeys();
    void setDesignedLook();
    void loadOptions();
    void saveOptionsAtClose();
    void watchForQuit();
    // The window's size, place, maximized state and tab, kept beside the options file.
    QString windowStatePath() const;
    void restoreWindowState();
    void saveWindowState();
    QString placeAndTab() const;
    void watchOptionChanges();
    // Saves the kept options when they differ from those last loaded or saved.
    void saveChangedOptions();
    // The kept options as the controls hold them now.
    GallerySettings settingsToStore() const;

    void createGallery();
    // The destination is there, and holds a gallery, nothing, or what the user agreed to
    // make a gallery beside; false when the user declined.
    bool destinationAgreed();
    void switchTab(int step);

    // The option controls.
    void showThumbQuality();
    void showFullQuality();
    void takeThumbQualityText();
    void takeFullQualityText();
    void enableResizeSizes();
    void resetResizeOptions();
    void undoReset();
    // Undo reset is offered until an option changes after the reset.
    void dropUndoReset();
    void insertCopyrightSign();
    void insertToday();
    void chooseOverlayFont();
    void showOverlayFont();
    void chooseOverlayColor();
    void chooseOverlayPicture();
    void enableRows();
    void updateIndexNameChoice();
    void enablePassword();
    void enableImagePageOptions();
    void enableViewerOption();
    void openHomepage();

    void showQuality(const QSlider* bar, QLineEdit* edit);
    void insertIntoTextOverlay(const QString& inserted);
    // False while "Other:" is chosen with a blank name: no run may start without a name.
    bool createAllowed() const;

    std::unique_ptr<Ui::TfrmMain> ui;
    Dialogs& m_dialogs;
    ImageText* m_imageText = nullptr;
    SourceBrowser* m_browser = nullptr;
    std::unique_ptr<OptionBinder> m_options;
    WindowRun* m_run = nullptr;
    PhotoComment* m_photoComment = nullptr;

    // Chosen in the font and picture dialogs.
    OverlayFont m_overlayFont;
    QString m_overlayPicture;
    // Last chosen in the colour dialog; it reaches only the two samples.
    QColor m_textOverlayColor = Qt::white;

    // What "Reset to Default" changed, while "Undo reset" may put it back.
    struct BeforeReset {
        QList<std::pair<const Option*, OptionValue>> options;
        OverlayFont font;
        GallerySettings after; // the options right after the reset
    };
    std::optional<BeforeReset> m_beforeReset;

    // Closing was agreed to during a run: the window closes once the run has stopped.
    bool m_closeRequested = false;
    bool m_formClosed = false;
    // Destinations holding what is no gallery that the user agreed to run into.
    QSet<QString> m_agreedDestinations;

    // The options file; "" keeps nothing.
    QString m_settingsPath;
    // What loading could not use, shown once the window is up.
    QString m_loadMessage;
    // Stored folders that were not there at the start; the close writes them back
    // unless the user chose another source folder or changed the destination since.
    QString m_missingSourceDir;
    QString m_missingDestinationDir;
    // The application was told to quit: the desktop's session is ending. The close that
    // follows saves only options changed since the last save.
    bool m_quitting = false;
    // Saved soon after a change, not only at the close: a session's end that sends
    // SIGTERM instead of closing the window loses nothing older.
    static constexpr int OptionsSaveDelay = 1000;
    // Changes that go on and on are saved at least this often.
    static constexpr int OptionsSaveDelayMax = 5000;
    QTimer* m_saveTimer = nullptr;
    QElapsedTimer m_firstUnsavedChange;
    // The window's place and tab as last loaded or saved: unchanged, they are not written.
    QString m_keptWindowState;
    bool m_shownOnce = false;
    GallerySettings m_savedOptions;
};

// The window as the program starts it: Main with its options file, then the comment
// dialog, parented to Main, hidden and handed to it.
std::unique_ptr<Main> createMainWindow(Dialogs& dialogs, const QString& settingsPath);

} // namespace tovi
