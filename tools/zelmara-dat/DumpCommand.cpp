// dump FILE: both trees as one JSON object, texts in UTF-8.

#include "Book.h"

#include "zelmara/data/Cp1251.h"

#include <cstdio>
#include <iostream>

namespace zelmara::dat {
namespace {

void writeJsonString(std::ostream& out, std::string_view cp1251) {
    const std::string utf8 = cp1251ToUtf8(cp1251);
    out << '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out << escaped;
        } else {
            out << c;
        }
    }
    out << '"';
}

void writeTree(std::ostream& out, const ArticleTree& tree) {
    out << '[';
    // One entry per open array: the next node to write in it, null once it is complete.
    std::vector<const ArticleNode*> pending{tree.firstRoot()};
    bool firstInArray = true;
    while (!pending.empty()) {
        const ArticleNode* node = pending.back();
        if (!node) {
            pending.pop_back();
            out << ']';
            if (!pending.empty())
                out << '}'; // the node whose children these were
            firstInArray = false;
            continue;
        }
        pending.back() = node->nextSibling();
        if (!firstInArray)
            out << ',';
        out << "{\"caption\":";
        writeJsonString(out, node->caption());
        out << ",\"text\":";
        writeJsonString(out, articleTextOf(*node));
        out << ",\"children\":[";
        pending.push_back(node->firstChild());
        firstInArray = true;
    }
}

} // namespace

int runDump(const Arguments& args) {
    if (args.size() != 1)
        throw UsageError("dump takes one argument: the data file");
    Book book;
    loadBookFile(args[0], book);
    std::cout << "{\"first\":";
    writeTree(std::cout, book.first);
    std::cout << ",\"second\":";
    writeTree(std::cout, book.second);
    std::cout << "}\n";
    return 0;
}

} // namespace zelmara::dat
