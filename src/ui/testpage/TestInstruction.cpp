/*
 * Fills the test tab's sheet with a gapless panel holding one bold, word-wrapped instruction
 * label.
 */
#include "TestInstruction.h"

#include "SheetBuilding.h"

#include <QVBoxLayout>
#include <QWidget>

void buildTestInstruction(QWidget* sheet) {
    QWidget* panel = stackPanel(sheet, "testInstructionPanel");
    addLabel(
        panel, "testInstruction",
        QStringLiteral("Тщательно обдумывайте свои ответы, не лукавьте. Если есть сомнения в том, что "
                       "отвечать, укажите ответ, который можно было бы применить к вам  для  вашей  жизни,  "
                       "по крайней мере, за последние несколько лет. "),
        {.height = 193, .font = boldFont(), .wordWrap = true});
    // The stretch below the label takes the rest of the panel's height, so the instruction stays
    // at the top.
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    fill(sheet, panel);
}
