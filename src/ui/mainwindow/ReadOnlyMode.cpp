// Read-only mode: the book is only looked at, so edit mode stays off and says why.
#include "MainWindow.h"

#include <QAction>

void MainWindow::showReadOnly(bool otherCopyEdits) {
    // The copy that edits the book needs no lock from one that only looks.
    lock_.release();
    setWindowTitle(windowTitle() + QStringLiteral(" — только для чтения"));
    const QString why =
        otherCopyEdits ? QStringLiteral("Книга открыта только для чтения: её редактирует другая копия "
                                        "программы.")
                       : QStringLiteral("Книга открыта только для чтения: её файл не удалось прочитать.");
    auto* editMode = findChild<QAction*>(QStringLiteral("editModeAction"));
    editMode->setEnabled(false);
    editMode->setToolTip(why);
    editMode->setStatusTip(why);
}
