#pragma once

// The fixed content of two tabs: the test instruction and the About page.

class QWidget;

// Fills the "Тест" tab sheet with the instruction for the test.
void buildTestInstruction(QWidget* sheet);
// Fills the "About" tab sheet: the credits, then a panel with the usage hints.
void buildAboutPage(QWidget* sheet);
