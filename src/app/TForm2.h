#pragma once

// The splash window: the picture on the left, the program's title on the right, on black.

#include <QWidget>

class QLabel;

class TForm2 : public QWidget {
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
};
