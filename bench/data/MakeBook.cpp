// zelmara-make-book OUT [ARTICLES [TEXT_BYTES [SEED]]]: writes a generated book, by default the
// large one of the measurements (200,000 articles of about 500 bytes).

#include "BookGenerator.h"

#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: zelmara-make-book OUT [ARTICLES [TEXT_BYTES [SEED]]]\n");
        return 2;
    }
    try {
        const int articles = argc > 2 ? std::stoi(argv[2]) : 200'000;
        const int textBytes = argc > 3 ? std::stoi(argv[3]) : 500;
        const unsigned seed = argc > 4 ? static_cast<unsigned>(std::stoul(argv[4])) : 1;
        zelmara::ArticleTree first, second;
        zelmara::bench::generateBook(first, second, articles, textBytes, seed);
        zelmara::saveBookFile(argv[1], first, second);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
