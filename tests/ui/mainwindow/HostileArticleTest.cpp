// A book whose first article, the one shown at start, is hostile: images of an endless device, a pipe
// and a huge sparse file, a link to a pipe, and a million nested elements. The window still opens,
// paints the article (flattened, with a notice) and answers the user.
#include "WindowFixture.h"

#include <QFile>
#include <QPixmap>

#include <sys/stat.h>

namespace {

constexpr int kLevels = 1'000'000;

// As the data file holds an article's markup.
QString escaped(QString html) {
    return html.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString hostileBook() {
    const QString start = escaped(QStringLiteral("<p>Враждебная статья</p><img src=\"file:///dev/zero\">"
                                                 "<img src=\"pipe.png\"><img src=\"huge.png\">"
                                                 "<a href=\"pipe.html\">к каналу</a>"));
    return QStringLiteral("<Morlenka><Item><Caption>Первая</Caption><Text>") + start +
           escaped(QStringLiteral("<div>")).repeated(kLevels) + QStringLiteral("На самом дне") +
           escaped(QStringLiteral("</div>")).repeated(kLevels) +
           QStringLiteral("</Text></Item><Item><Caption>Вторая</Caption><Text>Обычная статья</Text></Item>"
                          "</Morlenka><Dorv><Item><Caption>Дорв</Caption><Text>Раздел</Text></Item></Dorv>");
}

} // namespace

class HostileArticleTest : public QObject {
    Q_OBJECT

private slots:
    void hostileFirstArticle_windowOpensPaintsAndAnswers() {
        WindowFixture f;
        const QDir folder(f.dir.path());
        for (const char* pipe : {"pipe.png", "pipe.html"})
            QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QLatin1String(pipe))).constData(), 0600), 0);
        QFile huge(folder.filePath(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(100LL << 30)); // sparse: no disk space taken
        huge.close();

        f.open(hostileBook());
        QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
        QCOMPARE(f.tree(0)->selectedNode(), &f.node(0, 0));
        QCOMPARE(f.page(),
                 QStringLiteral("Разметка страницы вложена слишком глубоко (глубина %1), поэтому страница "
                                "показана упрощённой.\nПЕРВАЯ\nВраждебная статья\uFFFC\uFFFC\uFFFCк каналу\n"
                                "На самом дне")
                     .arg(kLevels));
        QVERIFY(!f.w().grab().isNull()); // painted, images and all

        // Still answering: another article is chosen and shown, and back again.
        f.select(0, 1);
        f.expectShown(0, 1);
        QCOMPARE(f.page(), QStringLiteral("ВТОРАЯ\nОбычная статья"));
        f.select(0, 0);
        QVERIFY(f.page().endsWith(QStringLiteral("На самом дне")));
        f.showTab(1);
        f.expectShown(1, 0);
    }
};

QTEST_MAIN(HostileArticleTest)
#include "HostileArticleTest.moc"
