/*
 * Keeps the stack of open elements together with two counts per name: one of all open elements and
 * one of those already reported. push and truncate are the only writers, and they keep both counts
 * in step with the stack. The lookups read the counts first, so they can skip the stack walk when
 * no element of a name is open. The map keys are views of the table's names, which are static.
 */
#include "OpenElements.h"

#include <algorithm>

namespace zelmara::markup {
namespace {

// Compares the table's lower-case name, so the letter case the tag was written in plays no part.
bool isNamed(const OpenElement& open, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), open.element->name) != names.end();
}

} // namespace

void OpenElements::push(const OpenElement& open) {
    open_.push_back(open);
    ++counts_[open.element->name];
    if (open.reported)
        ++reportedCounts_[open.element->name];
}

// Every element from `index` upward is taken off both counts before the vector shrinks.
void OpenElements::truncate(std::size_t index) {
    for (std::size_t i = index; i < open_.size(); ++i) {
        --counts_[open_[i].element->name];
        if (open_[i].reported)
            --reportedCounts_[open_[i].element->name];
    }
    open_.resize(index);
}

int OpenElements::count(std::string_view name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
}

// Compares element pointers, which works because findElement always points into the one static
// table.
std::optional<std::size_t> OpenElements::innermost(const Element& element) const {
    if (count(element.name) == 0)
        return std::nullopt;
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i].element == &element)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> OpenElements::implicitlyEnded(const ImplicitEnd& rule) const {
    // targetsLeft lets the walk stop once every open element named in `ends` has been passed. For
    // example, with "ul", "li", "ul", "li" open and a new "li", the top "li" becomes the target,
    // the inner "ul" is a stop, and index 3 is returned.
    int targetsLeft = 0;
    for (const std::string_view name : rule.ends)
        targetsLeft += count(name);
    std::optional<std::size_t> target;
    for (std::size_t i = open_.size(); i-- > 0 && targetsLeft > 0;) {
        if (isNamed(open_[i], rule.stops))
            break;
        if (isNamed(open_[i], rule.ends)) {
            target = i;
            --targetsLeft;
        }
    }
    return target;
}

bool OpenElements::hasReported(const Element& element) const {
    const auto found = reportedCounts_.find(element.name);
    return found != reportedCounts_.end() && found->second > 0;
}

} // namespace zelmara::markup
