#pragma once

// The editor's toolbar: six markup buttons, the search box with its button, and on the right edge the
// button that returns to view mode. The buttons take no focus, so the editor keeps its selection.

#include <QWidget>

class QLineEdit;
class QToolButton;

class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    explicit EditorToolbar(QWidget* parent = nullptr);

    QToolButton* SpeedButton1; // <br>
    QToolButton* SpeedButton2; // <b>
    QToolButton* SpeedButton3; // <i>
    QToolButton* SpeedButton4; // <center>
    QToolButton* SpeedButton5; // <ul>
    QToolButton* SpeedButton6; // <li>
    QLineEdit* Edit1;          // search text
    QToolButton* SpeedButton8; // find
    QWidget* Panel11;          // right edge
    QToolButton* SpeedButton7; // back to view mode

protected:
    void resizeEvent(QResizeEvent* event) override;
};
