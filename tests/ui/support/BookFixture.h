#pragma once

// A small data file on disk: a fresh copy in a temporary folder for every test.

#include "common/Cp1251Codec.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

// Absolute indices: Первая 0, Дочь 1, Внучка 2, Сын 3, Младший 4, Вторая 5.
// Second subject: Дорв 0, Раздел А 1, Раздел Б 2.
inline const QString kFixtureBook = QStringLiteral(R"(<?xml version="1.0" encoding="windows-1251"?>
<MorlenkaDorv>
<Morlenka>
<Item>
  <Caption>Первая</Caption>
  <Text>
&lt;p&gt;Текст первой статьи&lt;/p&gt;
  </Text>
    <Item>
      <Caption>Дочь</Caption>
      <Text>
Текст дочери
      </Text>
      <Item>
        <Caption>Внучка</Caption>
        <Text>
Текст внучки
        </Text>
      </Item>
    </Item>
    <Item>
      <Caption>Сын</Caption>
      <Text>
      </Text>
      <Item>
        <Caption>Младший</Caption>
        <Text>
Текст младшего
        </Text>
      </Item>
    </Item>
</Item>
<Item>
  <Caption>Вторая</Caption>
  <Text>
Вторая статья
  </Text>
</Item>
</Morlenka>

<Dorv>
<Item>
  <Caption>Дорв</Caption>
  <Text>
  </Text>
    <Item>
      <Caption>Раздел А</Caption>
      <Text>
Текст А
      </Text>
    </Item>
    <Item>
      <Caption>Раздел Б</Caption>
      <Text>
Текст Б
      </Text>
    </Item>
</Item>
</Dorv>
</MorlenkaDorv>
)");

// A small book for searching. First tree: Остров 0 (text "ЁЖИКИ") > Ежевика 1; Погода 2 (text "ежей"). Second
// tree: Дорв 0 > Ёжкин двор 1.
inline const QString kSearchBook = QStringLiteral(
    "<Morlenka>"
    "<Item><Caption>Остров</Caption><Text>&lt;p&gt;Живут &lt;b&gt;ЁЖИКИ&lt;/b&gt; и лисы&lt;/p&gt;</Text>"
    "<Item><Caption>Ежевика</Caption><Text>ягода</Text></Item></Item>"
    "<Item><Caption>Погода</Caption><Text>Зима без ежей</Text></Item>"
    "</Morlenka><Dorv>"
    "<Item><Caption>Дорв</Caption><Text> </Text>"
    "<Item><Caption>Ёжкин двор</Caption><Text>дом</Text></Item></Item>"
    "</Dorv>");

inline std::filesystem::path folderPath(const QTemporaryDir& dir) {
    return std::filesystem::path(QFile::encodeName(dir.path()).toStdString());
}

inline void writeDataFile(const QTemporaryDir& dir, const QString& text) {
    QFile file(QDir(dir.path()).filePath(QStringLiteral("Morlenka.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = toCp1251(text).value();
    QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}
