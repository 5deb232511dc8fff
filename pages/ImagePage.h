#pragma once

#include "pages/PageFile.h"

#include <QString>
#include <functional>

namespace tovi {

struct ImageComment {
    bool accepted = false;
    QString comment;
    bool cancelAll = false;
};

using CommentAsker = std::function<ImageComment(const QString& destinationDir,
                                                const QString& imageName, int imageNo,
                                                int imageCount)>;

// Writes destinationDir + the page name of imageName. Asks for a comment only while
// bComments and askComments hold, then sets askComments to !cancelAll. Texts and names
// are raw; they are escaped here. The file is closed on every path, also when the
// asker throws; errors throw. writing says how the page is put in place.
void writeImagePage(const QString& title, const QString& destinationDir,
                    const QString& indexPageName, const QString& prevName,
                    const QString& imageName, const QString& nextName, int imageWidth, int imageNo,
                    int imageCount, bool bComments, bool bPassword, bool countInTitle,
                    bool& askComments, const CommentAsker& askImageComment,
                    const PageWriting& writing = {});

} // namespace tovi
