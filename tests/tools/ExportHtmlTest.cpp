/*
 * Runs the export-html tool through ToolTest's run() and checks the site it writes: a top
 * index.html, a folder per tree (morlenka for the first, dorv for the second) holding index.html
 * and one N.html per article, UTF-8 pages, rewritten article links, and a stdout report of broken
 * links. The exit code is 0 for a clean export, 1 when links are broken and 2 for refused use.
 * smallBook saves a made-up two-tree book into the test's scratch folder and returns its path for
 * the tool. The --force tests seed the output folder first, so the tool must cope with files,
 * links and pipes already there.
 */
#include "ToolRunner.h"

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <iterator>
#include <regex>
#include <set>

#include <sys/stat.h>

namespace zelmara {
namespace {

namespace fs = std::filesystem;
using tooltest::readBytes;
using tooltest::ToolRun;
using tooltest::ToolTest;

// Turns a UTF-8 literal into the windows-1251 bytes a book stores; only .bytes is kept.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

// Adds a root whose caption and text are both converted, with the payload handed to the tree.
void addRoot(ArticleTree& tree, std::string_view caption, std::string_view text) {
    tree.addRoot(cp(caption), std::make_unique<ArticlePayload>(ArticlePayload{cp(text)}));
}

// Every href of a page, in order.
std::vector<std::string> hrefsIn(const std::string& html) {
    // Compiled once; only double-quoted hrefs match, so single-quoted ones such as smallBook's
    // '1.html' are not collected.
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> hrefs;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        hrefs.push_back((*it)[1]);
    return hrefs;
}

class ExportHtmlTest : public ToolTest {
protected:
    // A book whose first tree has a broken link beside good ones of several forms.
    std::string smallBook() const {
        ArticleTree first, second;
        // Link forms: an upper-case "TREE1", a single-quoted "about:blanktree$1" (both expected as
        // 1.html), "tree7" naming no article (the first tree holds indexes 0 to 2), and a web
        // address that must stay as it is.
        addRoot(first, "Остров",
                "<p>К <a href=\"TREE1\">озеру</a>, <a href='about:blanktree$1'>туда же</a>, "
                "<a href=\"tree7\">никуда</a>, <a href=\"http://example.org/tree1\">сайт</a></p>");
        // Caption with markup, a script and a bare "<&>", so the tests can see tags kept, the
        // script dropped and the stray characters escaped; its "\r\n" text is blank.
        addRoot(first, "Озеро <b>Тихое</b> &amp; <script>alert(1)</script><&>", "\r\n");
        addRoot(second, "Дорв", "   ");
        // The child of root 1 takes index 2, hence 2.html; its "<i>" is left open.
        first.addChild(*first.root(1), cp("Бухта <i>Тихая"),
                       std::make_unique<ArticlePayload>(ArticlePayload{"<a href=\"tree0\">up</a>"}));
        const std::string path = file("book.dat").string();
        saveBookFile(path, first, second);
        return path;
    }
};

// Every page expected from the sample book is written, no other file is, and every relative link
// leads to an existing file.
TEST_F(ExportHtmlTest, sampleBook_everyArticleHasAPageAndEveryLinkATarget) {
    const ToolRun r = run({"export-html", ZELMARA_SAMPLE_BOOK, file("site").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    ArticleTree first, second;
    loadBook(readBytes(ZELMARA_SAMPLE_BOOK), first, second);
    // Article counts come from loading the same book, so the expected pages follow the book.
    const std::pair<std::string, int> trees[] = {{"morlenka", first.count()}, {"dorv", second.count()}};
    std::set<fs::path> pages{file("site/index.html")};
    for (const auto& [folder, count] : trees) {
        ASSERT_GT(count, 0);
        pages.insert(file("site") / folder / "index.html");
        for (int i = 0; i < count; ++i)
            pages.insert(file("site") / folder / (std::to_string(i) + ".html"));
    }
    EXPECT_EQ(r.out, std::to_string(first.count() + second.count()) + " article pages written to " +
                         file("site").string() + ", 0 broken links\n");

    // Collecting every regular file under the site catches extra files as well as missing ones.
    std::set<fs::path> written;
    for (const auto& entry : fs::recursive_directory_iterator(file("site")))
        if (entry.is_regular_file())
            written.insert(entry.path());
    EXPECT_EQ(written, pages);

    std::size_t articleLinks = 0;
    for (const fs::path& page : pages) {
        const std::string html = readBytes(page);
        EXPECT_TRUE(utf8ToCp1251(html).ok()) << page;
        EXPECT_NE(html.find("charset=utf-8"), std::string::npos) << page;
        for (const std::string& href : hrefsIn(html)) {
            // A colon marks a scheme such as http: or mailto:; these and "#" anchors point at no
            // exported file.
            if (href.find(':') != std::string::npos || href.starts_with("#"))
                continue; // web and mail addresses, anchors
            // Hrefs are relative to the page's own folder, e.g. "morlenka/index.html" from the top
            // index.
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / href)) << page << " links " << href;
            ++articleLinks;
        }
    }
    // More article links than pages means the loop above checked real links, not just a few.
    EXPECT_GT(articleLinks, pages.size());
}

TEST_F(ExportHtmlTest, pagesAreTheProgramsWithLinksBetweenFiles) {
    const ToolRun r = run({"export-html", smallBook(), file("site").string()});
    // Exit 1 comes from the one "tree7" link; 4 pages are the three first-tree articles plus
    // "Дорв".
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "broken link in morlenka/0.html: \"tree7\" names no article\n"
                     "4 article pages written to " +
                         file("site").string() + ", 1 broken links\n");

    const std::string page = readBytes(file("site/morlenka/0.html"));
    // The whole page is pinned: title from the caption, a link back to the tree's contents, the
    // upper-cased heading, and only the links naming an article rewritten.
    EXPECT_EQ(page,
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
              "<title>Остров</title></head><body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" "
              "vlink=\"#000000\" alink=\"#000000\">\r\n"
              "<p><a href=\"index.html\">Морленка</a></p>"
              "<center><h4>ОСТРОВ</h4></center><p>К <a href=\"1.html\">озеру</a>, <a href='1.html'>туда "
              "же</a>, <a href=\"tree7\">никуда</a>, <a href=\"http://example.org/tree1\">сайт</a></p>\r\n"
              "</body></html>");
    // A blank article shows its child list, as in the program.
    EXPECT_NE(readBytes(file("site/dorv/0.html")).find("<center><h4>ДОРВ</h4></center><ul></ul>"),
              std::string::npos);
    // A caption looks the same wherever it stands (the heading upper-cases it, as the program's does),
    // with its formatting and without its script; the title holds its text.
    const std::string lake = "Озеро <b>Тихое</b> &amp; &lt;&&gt;";
    const std::string bay = "Бухта <i>Тихая</i>";
    // The title drops tags and the script but keeps the escaped "&lt;&&gt;".
    const std::string parent = readBytes(file("site/morlenka/1.html"));
    EXPECT_NE(parent.find("<title>Озеро Тихое &amp; &lt;&&gt;</title>"), std::string::npos) << parent;
    // Upper-casing covers tags and references too, e.g. "<b>" becomes "<B>".
    EXPECT_NE(parent.find("<center><h4>ОЗЕРО <B>ТИХОЕ</B> &AMP; &LT;&&GT;</h4></center>"), std::string::npos);
    // The parent's child list shows the caption with its "<i>" closed.
    EXPECT_NE(parent.find("<li><a href=\"2.html\">" + bay + "</a></li><br>"), std::string::npos);
    // Each article page leads back to the contents and to its parent.
    EXPECT_NE(readBytes(file("site/morlenka/2.html"))
                  .find("<p><a href=\"index.html\">Морленка</a> / <a href=\"1.html\">" + lake + "</a></p>"),
              std::string::npos);
    // Contents nest a child's list inside its parent's item.
    EXPECT_NE(readBytes(file("site/morlenka/index.html"))
                  .find("<ul><li><a href=\"0.html\">Остров</a></li>\r\n<li><a href=\"1.html\">" + lake +
                        "</a><ul>\r\n<li><a href=\"2.html\">" + bay + "</a></li>\r\n</ul></li>\r\n</ul>"),
              std::string::npos);
    for (const char* name : {"index.html", "0.html", "1.html", "2.html"})
        EXPECT_EQ(readBytes(file("site/morlenka") / name).find("alert"), std::string::npos) << name;
    EXPECT_EQ(hrefsIn(readBytes(file("site/index.html"))),
              (std::vector<std::string>{"morlenka/index.html", "dorv/index.html"}));
}

// Without --force a non-empty folder ends the run with exit 2 before anything is written; with
// --force the pages are rewritten and unrelated files stay.
TEST_F(ExportHtmlTest, nonEmptyFolder_refusedUnlessForced) {
    const std::string book = smallBook();
    fs::create_directories(file("site/morlenka"));
    tooltest::writeBytes(file("site/notes.txt"), "mine");
    tooltest::writeBytes(file("site/morlenka/0.html"), "old");

    const ToolRun refused = run({"export-html", book, file("site").string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("is not empty"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(file("site/morlenka/0.html")), "old");
    EXPECT_FALSE(fs::exists(file("site/index.html")));

    const ToolRun forced = run({"export-html", "--force", book, file("site").string()});
    EXPECT_EQ(forced.exitCode, 1) << forced.err; // the book's one broken link
    EXPECT_NE(readBytes(file("site/morlenka/0.html")), "old");
    EXPECT_EQ(readBytes(file("site/notes.txt")), "mine");
}

// Pages and folders the site needs may already exist as other kinds of entry; --force must replace
// the entry itself and leave whatever it points to alone.
TEST_F(ExportHtmlTest, force_replacesLinksAndOtherNamesOfAFileNeverWhatTheyLeadTo) {
    const std::string book = smallBook();
    fs::create_directories(file("site/morlenka"));
    fs::create_directories(file("elsewhere"));
    tooltest::writeBytes(file("elsewhere.txt"), "mine");
    tooltest::writeBytes(file("elsewhere/0.html"), "mine");
    tooltest::writeBytes(file("hard.txt"), "mine");
    // Where the site puts a file or a folder: a link leading out, a second name of an outside file, a
    // pipe that would block a writer.
    fs::create_symlink("../../elsewhere.txt", file("site/morlenka/0.html"));
    fs::create_hard_link(file("hard.txt"), file("site/morlenka/1.html"));
    // Opening a FIFO for writing blocks until a reader opens it, so writing through it would hang
    // the tool.
    ASSERT_EQ(::mkfifo(file("site/morlenka/2.html").c_str(), 0644), 0);
    fs::create_symlink("../elsewhere", file("site/dorv"));
    fs::create_symlink("../elsewhere.txt", file("site/index.html"));

    const ToolRun r = run({"export-html", "--force", book, file("site").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err; // the book's one broken link

    EXPECT_EQ(readBytes(file("elsewhere.txt")), "mine");
    EXPECT_EQ(readBytes(file("hard.txt")), "mine");
    EXPECT_EQ(readBytes(file("elsewhere/0.html")), "mine");
    // One entry left means no dorv pages landed in the folder the site/dorv link led to.
    EXPECT_EQ(std::distance(fs::directory_iterator(file("elsewhere")), fs::directory_iterator()), 1);
    for (const char* page : {"index.html", "morlenka/0.html", "morlenka/1.html", "morlenka/2.html",
                             "dorv/index.html", "dorv/0.html"}) {
        // symlink_status does not follow links, so this sees that the entry itself is now a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("site") / page))) << page;
        // A count of 1 shows the page no longer shares its data with hard.txt.
        EXPECT_EQ(fs::hard_link_count(file("site") / page), 1u) << page;
        EXPECT_TRUE(readBytes(file("site") / page).starts_with("<html>")) << page;
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(file("site/dorv"))));
}

// Even with --force a plain file where a tree folder must go is refused, exit 2, and left as it
// was.
TEST_F(ExportHtmlTest, force_refusesAFileWhereTheSiteNeedsAFolder) {
    const std::string book = smallBook();
    fs::create_directories(file("site"));
    tooltest::writeBytes(file("site/dorv"), "mine");
    const ToolRun r = run({"export-html", "--force", book, file("site").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(file("site/dorv")), "mine");
}

TEST_F(ExportHtmlTest, wrongUse_oneLineOnStderrAndExitTwo) {
    const std::string book = smallBook();
    tooltest::writeBytes(file("plain"), "x");
    // No output folder; an extra argument; a missing book; output that is a file; output under a
    // file, with --force after the paths.
    const std::vector<std::vector<std::string>> cases = {
        {"export-html", book},
        {"export-html", book, file("a").string(), file("b").string()},
        {"export-html", file("missing.dat").string(), file("out").string()},
        {"export-html", book, file("plain").string()},
        {"export-html", book, file("plain/sub").string(), "--force"},
    };
    for (const auto& args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        // The first newline must be the last character, so the message is exactly one line.
        EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << args.back() << ": " << r.err;
    }
    // The missing-book case names "out", which must not be created.
    EXPECT_FALSE(fs::exists(file("out")));
}

} // namespace
} // namespace zelmara
