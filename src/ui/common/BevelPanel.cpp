/*
 * A widget filled with its colour and framed by up to two one-pixel shaded rings, drawn from the
 * outside in.
 */
#include "BevelPanel.h"

#include "UiLooks.h"

#include <QPainter>
#include <qdrawutil.h>

BevelPanel::BevelPanel(Bevel outer, Bevel inner, const QColor& colour, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner) {
    fillBackground(this, colour);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    for (Bevel bevel : {outer_, inner_}) {
        if (bevel == Bevel::None)
            continue;
        qDrawShadePanel(&painter, r, palette(), bevel == Bevel::Lowered, 1);
        // Each drawn ring moves the next one pixel inward; an absent outer ring moves nothing, so
        // the inner ring then sits on the border.
        r.adjust(1, 1, -1, -1);
    }
}
