#pragma once

// A panel with the platform's bevels: an outer and an inner one-pixel edge, each raised, lowered or
// absent, drawn over the panel's own colour.

#include <QWidget>

class BevelPanel : public QWidget {
public:
    enum class Bevel { None, Raised, Lowered };

    BevelPanel(Bevel outer, Bevel inner, const QColor& colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
};
