#pragma once

#include <QFrame>
#include <QImage>

namespace tovi {

// A picture centred in the frame, scaled down with its proportions to fit, never enlarged.
class PictureView : public QFrame {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    // Decodes path scaled down to the view's size (so a photo above Qt's 128 MB decode
    // limit still shows) and shows it; reports 0 and 100 percent. Throws Error when the
    // file cannot be read, keeping the previous picture. Returns the picture's own size.
    QSize loadFile(const QString& path);

signals:
    void progress(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// Decodes path scaled down to fit box (kept as stored, no orientation applied); sets
// fullSize to the picture's own size. Throws Error when the file cannot be read.
QImage readPictureFitted(const QString& path, const QSize& box, QSize* fullSize = nullptr);

} // namespace tovi
