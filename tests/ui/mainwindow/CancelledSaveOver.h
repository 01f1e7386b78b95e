#pragma once

// Closing the window on changes while another program has written the data file since it was read.

#include "WindowFixture.h"

// Closes with "Да" to the save and "Отмена" to the question about the file `file` changed meanwhile,
// checking that question's words: nothing is written and the window stays open.
inline void closeCancellingSaveOver(WindowFixture& f, const QString& file) {
    f.prompts.chosen = {QStringLiteral("Отмена")};
    QVERIFY(f.closeAsksToSave(true));
    QVERIFY(f.w().isVisible());
    QVERIFY2(f.prompts.choices.last().startsWith(
                 QStringLiteral("Файл «%1» изменён другой программой после того, как был открыт.").arg(file)),
             qPrintable(f.prompts.choices.last()));
}
