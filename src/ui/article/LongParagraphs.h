#pragma once

// A paragraph of a hundred thousand characters is laid out and shaped as one piece, which on a real
// display takes seconds. Broken at its line breaks into paragraphs that sit flush against each other,
// it reads exactly the same and lays out as fast as any page of that size.

class QTextDocument;

// Paragraphs longer than this many characters are broken at their line breaks.
inline constexpr int kLongParagraph = 4096;

// Breaks each paragraph longer than kLongParagraph at its line breaks (<br>) into paragraphs without
// margins between them: the first keeps the original's top margin, the last its bottom margin, and
// only the first keeps the first-line indent. List items are left whole, as each part would become an
// item of its own, and so are table cells, whose width follows the longest paragraph in them. Character
// positions stay as they were: a line break is replaced by a paragraph end. Best called before the document
// is laid out, as a laid-out long paragraph is what this avoids.
void breakLongParagraphs(QTextDocument& document);
