#pragma once

// The About tab: the credits, then a panel with the usage hints.

class QWidget;

// Fills the tab sheet with the About page.
void buildAboutPage(QWidget* sheet);
