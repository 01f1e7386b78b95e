#pragma once

// The editor's text in the code page straight from UTF-16, through a table: the same bytes as
// toCp1251WithCharRefs, which goes through UTF-8, in a tenth of the time, so that the text of a large
// article can be taken while the user types.

#include <QStringView>

#include <string>

enum class LineBreaks {
    AsTheyAre,
    // The line and paragraph separators of a text document's raw text, and LF, each become CR LF: the
    // raw text of the editor's document comes out as its article text would.
    CrLf,
};

std::string encodeCp1251WithCharRefs(QStringView text, LineBreaks breaks = LineBreaks::AsTheyAre);
