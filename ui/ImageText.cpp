#include "ui/ImageText.h"

#include "engine/GallerySettings.h"
#include "ui/PictureView.h"
#include "ui_ImageText.h"

#include <QEvent>
#include <QStyle>
#include <QtMath>

namespace tovi {

ImageText::ImageText(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmImageText>())
{
    ui->setupUi(this);

    // At least four whole lines of the desktop's font, and more as the dialog grows; the
    // editor scrolls when the last line lacks even one pixel.
    const int frame = 2 * ui->memText->frameWidth();
    const int margins = qCeil(2 * ui->memText->document()->documentMargin());
    ui->memText->setMinimumHeight(
        qMax(38, 4 * ui->memText->fontMetrics().lineSpacing() + frame + margins + 2));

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

ImageComment ImageText::AskImageComment(const CommentQuestion& question)
{
    const QString& imageName = question.imageName;
    // Decoded no larger than the frame: a full-size image kept at its original size can
    // pass Qt's allocation limit, and the question must not end a run for that. Image1
    // fills the frame; a dialog not shown yet needs its layout run to know that size.
    if (!isVisible())
        layout()->activate();
    ui->Image1->setPicture(
        readPictureFitted(question.destinationFolder + imageName, ui->Panel1->contentsRect().size()));
    ui->txtTitle->setText(
        QStringLiteral("%1 (%2/%3)").arg(question.album + imageName).arg(question.imageNo).arg(question.imageCount));
    if (question.startingText)
        ui->memText->setPlainText(QString(*question.startingText).replace(QLatin1String("\r\n"), QLatin1String("\n")));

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
