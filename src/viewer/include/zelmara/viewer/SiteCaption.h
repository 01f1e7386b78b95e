#pragma once

// A caption as the exported site shows it. The program's page draws a caption as HTML (its heading
// and child lists take it as written), and its browser runs no script, so the site keeps what the
// page draws from a caption and drops what a web browser could act on.

#include <string>
#include <string_view>

namespace zelmara {

// The caption's text and its character references as they stand; the markup that formats letters
// (bold, italic, underline, strike-through, sub- and superscript, font colour, size and face, line
// breaks), rewritten with no other attribute and closed by the caption's end. Every other tag and
// comment is left out, and so is the content of what the page never shows (a script, a style).
// windows-1251 in and out.
std::string siteCaptionHtml(std::string_view caption);

// The caption's text alone, with no markup, for a page's title.
std::string siteCaptionText(std::string_view caption);

} // namespace zelmara
