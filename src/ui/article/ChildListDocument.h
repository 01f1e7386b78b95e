#pragma once

// The page of a node with many children, put into a browser without importing its list as HTML.

#include "zelmara/viewer/PageComposer.h"

class QTextEdit;

// Shows the page of `body`, whose child list `list` is, in `view` as setHtml would, and returns true;
// returns false, leaving the view to the caller, when the list is too short to gain from this.
bool showLongChildList(QTextEdit& view, std::string_view body, const zelmara::SplitChildList& list);
