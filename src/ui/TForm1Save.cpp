// Closing the window: the question whether to save, and writing both trees to the data file.
#include "TForm1.h"

#include "ArticleEditor.h"
#include "Cp1251Codec.h"
#include "UserPrompts.h"
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include <QCloseEvent>
#include <QFile>

void TForm1::closeEvent(QCloseEvent* event) {
    event->setAccepted(FormCloseQuery());
}

// The one place where a failed save reaches the user; the window then stays open and the next close
// asks again.
bool TForm1::FormCloseQuery() {
    try {
        SaveXML();
    } catch (const zelmara::Error& error) {
        prompts_.showError(fromCp1251(error.what()));
        return false;
    }
    return true;
}

void TForm1::SaveXML() {
    if (!book_.DataChanged && !Memo1->isArticleModified())
        return;
    if (!prompts_.ask(QStringLiteral("Сохранить изменения?")))
        return;
    SaveEd();
    if (book_.fileUnreadable) {
        // The trees do not hold that file's articles; writing them would destroy it.
        const QString file = QFile::decodeName(zelmara::dataFileForReading(book_.folder).c_str());
        throw zelmara::Error(toCp1251WithCharRefs(
            QStringLiteral("Файл данных \"%1\" не удалось прочитать при запуске программы, поэтому он не "
                           "будет перезаписан: изменения не сохранены.")
                .arg(file)));
    }
    zelmara::saveBookFile(zelmara::dataFileForWriting(book_.folder), book_.first, book_.second);
    book_.DataChanged = false;
}
