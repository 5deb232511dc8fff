#pragma once

#include "engine/ImageComment.h"

#include <QDialog>
#include <memory>

class QEvent;

namespace Ui {
class TfrmImageText;
}

namespace tovi {

// The comment dialog: one modal question per image page. Made once and kept, so
// its text carries over from one image (and one run) to the next.
class ImageText : public QDialog {
    Q_OBJECT

public:
    // Results besides Accepted (OK) and Rejected (Cancel, Esc, the close button).
    enum { Abort = 2 };

    explicit ImageText(QWidget* parent);
    ~ImageText() override;

    // Shows the question's image and asks for its comment, the box starting with the
    // question's text when it has one. Throws Error before showing anything when the
    // picture cannot be read; the previous picture stays then.
    ImageComment AskImageComment(const CommentQuestion& question);

protected:
    bool event(QEvent* event) override;

private:
    void FormActivate();
    void btnCancelAllClick();

    std::unique_ptr<Ui::TfrmImageText> ui;
};

} // namespace tovi
