#include "ui/ImageText.h"

#include "common/Error.h"
#include "engine/GallerySettings.h"
#include "ui_ImageText.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace tovi {

// The picture centred in its frame; a larger one is drawn scaled down to fit with
// its proportions, a smaller one at its own size.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) {}

    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QSize shown = m_picture.size();
        if (shown.width() > width() || shown.height() > height())
            shown.scale(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                           shown);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }

private:
    QImage m_picture;
};

ImageText::ImageText(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmImageText>())
{
    ui->setupUi(this);

    Image1 = new PictureBox(ui->Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    ui->Panel1->layout()->addWidget(Image1);

    // Two lines of the desktop's font, never less than the designed 38 pixels.
    const int frame = 2 * ui->memText->frameWidth();
    const int margins = qCeil(2 * ui->memText->document()->documentMargin());
    ui->memText->setFixedHeight(
        qMax(38, 2 * ui->memText->fontMetrics().lineSpacing() + frame + margins));

    QIcon abort = style()->standardIcon(QStyle::SP_DialogAbortButton);
    if (abort.isNull())
        abort = style()->standardIcon(QStyle::SP_BrowserStop);
    ui->btnCancelAll->setIcon(abort);
    ui->btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->btnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnCancelAll, &QPushButton::clicked, this, &ImageText::btnCancelAllClick);
}

ImageText::~ImageText() = default;

QImage ImageText::loadPicture(const QString& path) const
{
    // Decoded at most as large as the frame: a full-size image kept at its original
    // size can pass Qt's allocation limit, and the question must not end a run for that.
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // Image1 fills the frame; a hidden dialog needs its layout run to know that size.
    if (!isVisible())
        layout()->activate();
    const QSize area = ui->Panel1->contentsRect().size();
    const QSize stored = reader.size();
    if (stored.isValid() && area.isValid() && !area.isEmpty()
        && (stored.width() > area.width() || stored.height() > area.height()))
        reader.setScaledSize(stored.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        throw cannotOpenFile(path, reader.errorString());
    return picture;
}

ImageComment ImageText::AskImageComment(const QString& destinationDir, const QString& imageName,
                                        int imageNo, int imageCount)
{
    Image1->setPicture(loadPicture(destinationDir + imageName));
    ui->txtTitle->setText(
        QStringLiteral("%1 (%2/%3)").arg(imageName).arg(imageNo).arg(imageCount));

    const int result = exec();

    ImageComment answer;
    answer.cancelAll = result == Abort;
    if (result == QDialog::Accepted) {
        const QString text = ui->memText->toPlainText();
        if (!isBlankText(text)) {
            answer.accepted = true;
            answer.comment = QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        }
    }
    return answer;
}

bool ImageText::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void ImageText::FormActivate()
{
    ui->memText->setFocus(Qt::ActiveWindowFocusReason);
    ui->memText->selectAll();
}

void ImageText::btnCancelAllClick()
{
    done(Abort);
}

} // namespace tovi
