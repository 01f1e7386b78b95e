#pragma once

// The elements open at a point of an article's markup, innermost last, with a count of each kind so that
// the questions a start or an end tag asks are answered without walking the whole stack: an article of
// old markup can leave thousands of elements open.

#include "HtmlElements.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmara::markup {

struct OpenElement {
    const Element* element;
    std::size_t offset; // its start tag
    std::size_t length;
    std::string_view name; // as written
    bool reported = false; // already named in a problem, so its missing end is not told twice
};

class OpenElements {
public:
    std::size_t size() const { return open_.size(); }
    const OpenElement& operator[](std::size_t i) const { return open_[i]; }
    auto begin() const { return open_.begin(); }
    auto end() const { return open_.end(); }

    void push(const OpenElement& open);
    // Leaves the elements below `index` open.
    void truncate(std::size_t index);

    // The innermost open element of that kind.
    std::optional<std::size_t> innermost(const Element& element) const;
    // The outermost of `rule.ends` open inside the innermost of `rule.stops`.
    std::optional<std::size_t> implicitlyEnded(const ImplicitEnd& rule) const;
    // Whether an element of that kind is open and already told as a problem.
    bool hasReported(const Element& element) const;

private:
    int count(std::string_view name) const;

    std::vector<OpenElement> open_;
    std::unordered_map<std::string_view, int> counts_;
    std::unordered_map<std::string_view, int> reportedCounts_;
};

} // namespace zelmara::markup
