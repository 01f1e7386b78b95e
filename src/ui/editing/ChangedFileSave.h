#pragma once

// Saving the book only over the version of its data file that was read or last saved. When something
// else wrote the file since, nothing is written until the user chooses: save over it (the other
// version kept as the newest backup, as any replaced version), save under another name, or cancel.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookVersion.h"

#include <filesystem>
#include <functional>

class UserPrompts;

// False when the user cancelled: nothing was written. Otherwise `known` is the version now on disk at
// `path` (or left as it was when the book went under another name). `beforeWriting` runs just before
// each write to `path`. Throws zelmara::Error when a chosen save fails.
bool saveUnlessChanged(UserPrompts& prompts, const std::filesystem::path& path,
                       const zelmara::ArticleTree& first, const zelmara::ArticleTree& second,
                       zelmara::BookVersion& known, const std::function<void()>& beforeWriting);
