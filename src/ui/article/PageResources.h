#pragma once

// What a page may load besides its own text: images and style sheets from local files, read only
// when that can neither block nor exhaust memory.

#include <QUrl>
#include <QVariant>

// The resource of `type` at `name` as a page may have it: an image or a style sheet from a regular
// local file within its size; a placeholder image or an empty style sheet for anything else local.
// An invalid variant for other kinds of resource and for what is not a local file.
QVariant safePageResource(int type, const QUrl& name);
