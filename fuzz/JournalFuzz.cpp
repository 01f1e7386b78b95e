// Reads arbitrary bytes as a recovery journal and replays it on the sample book, straight on the trees
// and through the tree edits with their undo history, as the window replays it.
// Besides crashes and hangs it checks what must hold on any input: every whole entry encodes back to
// its own bytes, the offsets of the entries grow, the replay applies a prefix of the entries, the
// trees' numbering agrees with a plain walk afterwards, and trying the journal on a copy of the book
// tells exactly what replaying it on the book does.

#include "TreeChecks.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/JournalFormat.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/viewer/EditReplay.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using namespace zelmara;
using namespace zelmara::fuzz;

namespace {

const std::string& sampleBook() {
    static const std::string bytes = [] {
        std::ifstream in(ZELMARA_FUZZ_BOOK, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Taken as written for the book as it is, whatever stamp its header names.
    const std::optional<JournalHeader> header = decodeHeader(bytes);
    const FoundJournal found = parseJournal(bytes, header ? header->stamp : DataFileStamp{});
    check(found.entries.size() == found.ends.size());
    std::uint64_t at = headerSize();
    for (std::size_t i = 0; i < found.entries.size(); ++i) {
        check(found.ends[i] > at && found.ends[i] <= size);
        // Entries are written as the latest version writes them.
        if (found.entries[i].captionsKnown)
            check(encodeEntry(found.entries[i]) == bytes.substr(at, found.ends[i] - at));
        at = found.ends[i];
    }
    check(found.damagedEnd == (found.state != FoundJournal::State::Unreadable ? at < size : size > 0));

    {
        ArticleTree first, second;
        loadBook(sampleBook(), first, second);
        PlainTrees target(first, second);
        const ReplayResult result = replayJournal(found, target);
        check(result.applied <= found.entries.size());
        check(result.stoppedEarly == (result.applied < found.entries.size()));
        checkTree(first, walk(first));
        checkTree(second, walk(second));
    }

    ArticleTree first, second;
    loadBook(sampleBook(), first, second);
    ArticleTree copy1, copy2;
    copyTree(first, copy1);
    copyTree(second, copy2);
    EditReplay scratch(copy1, copy2);
    const ReplayResult tried = checkJournalFits(found, scratch);
    EditReplay target(first, second);
    const ReplayResult result = replayJournal(found, target);
    checkTree(first, walk(first));
    checkTree(second, walk(second));
    if (found.entries.empty() || found.entries.front().captionsKnown) {
        check(tried.applied == result.applied && tried.stoppedEarly == result.stoppedEarly);
        check(tried.misfit == result.misfit);
        check(bookBytes(copy1, copy2) == bookBytes(first, second));
    }
    return 0;
}
