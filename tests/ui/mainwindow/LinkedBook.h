#pragma once

// A small book whose articles link to each other, and the whole of a tree as one string to compare.

#include "common/Cp1251Codec.h"
#include "tree/ArticleTreeView.h"

#include "zelmara/data/ArticleTree.h"

#include <QString>

// First subject, with absolute indices and links (by target):
//   Первая 0      -> Внучка, Вторая
//     Дочь 1      -> Младший
//       Внучка 2
//     Сын 3
//       Младший 4 -> Дочь
//   Вторая 5      -> Первая, Сын
// Second subject: Дорв 0, Раздел А 1 -> Раздел Б, Раздел Б 2.
inline const QString kLinkedBook = QStringLiteral(
    "<Morlenka>"
    "<Item><Caption>Первая</Caption><Text>"
    "&lt;p&gt;См. &lt;a href=\"tree2\"&gt;внучку&lt;/a&gt; и &lt;a "
    "href=\"tree5\"&gt;вторую&lt;/a&gt;&lt;/p&gt;"
    "</Text>"
    "<Item><Caption>Дочь</Caption><Text>Текст дочери, &lt;a href=\"tree4\"&gt;младший&lt;/a&gt;</Text>"
    "<Item><Caption>Внучка</Caption><Text>Текст внучки</Text></Item></Item>"
    "<Item><Caption>Сын</Caption><Text></Text>"
    "<Item><Caption>Младший</Caption><Text>&lt;a href=\"tree1\"&gt;К дочери&lt;/a&gt;</Text></Item></Item>"
    "</Item>"
    "<Item><Caption>Вторая</Caption><Text>"
    "&lt;a href=\"tree0\"&gt;к первой&lt;/a&gt; и &lt;a href=\"tree3\"&gt;к сыну&lt;/a&gt;</Text></Item>"
    "</Morlenka>"
    "<Dorv><Item><Caption>Дорв</Caption><Text></Text>"
    "<Item><Caption>Раздел А</Caption><Text>См. &lt;a href=\"tree2\"&gt;Б&lt;/a&gt;</Text></Item>"
    "<Item><Caption>Раздел Б</Caption><Text>Текст Б</Text></Item></Item></Dorv>");

// Every node in pre-order: its level, caption and text.
inline QString picture(const zelmara::ArticleTree& tree) {
    QString out;
    for (int i = 0; i < tree.count(); ++i) {
        const zelmara::ArticleNode& node = tree.nodeAt(i);
        out += QString(node.level() * 2, QLatin1Char(' ')) + fromCp1251(node.caption()) +
               QStringLiteral(" | ") +
               (node.info() ? fromCp1251(node.info()->html) : QStringLiteral("<no payload>")) +
               QLatin1Char('\n');
    }
    return out;
}
