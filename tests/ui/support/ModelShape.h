#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// A tree as text: captions in pre-order, children in brackets ("A(A1 A2) B").
inline QString shapeOf(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString part = index.data().toString();
        if (model.rowCount(index) > 0)
            part += QLatin1Char('(') + shapeOf(model, index) + QLatin1Char(')');
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}
