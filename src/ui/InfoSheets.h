#pragma once

// The fixed content of two tabs of the page control: the test instruction and the About page.

class QWidget;

// Fills the "Тест" tab sheet with Panel10 and its instruction label Label6.
void buildTestInstruction(QWidget* sheet);
// Fills the "About" tab sheet with Panel9: credits, then Panel12 with the usage hints.
void buildAboutPage(QWidget* sheet);
