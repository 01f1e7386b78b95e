#pragma once

// The "Тест" tab: the instruction for the test.

class QWidget;

// Fills the tab sheet with the instruction.
void buildTestInstruction(QWidget* sheet);
