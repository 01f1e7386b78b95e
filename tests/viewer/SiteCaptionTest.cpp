#include "zelmara/viewer/SiteCaption.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmara {
namespace {

TEST(SiteCaptionTest, keepsWhatThePageDrawsAndNothingThatActs) {
    struct Case {
        std::string caption;
        std::string html; // what the site writes for it
        std::string text; // the page's title
    };
    const Case cases[] = {
        {"Plain", "Plain", "Plain"},
        {"Bold <b>heading</b> &amp; more", "Bold <b>heading</b> &amp; more", "Bold heading &amp; more"},
        {"a < b > c", "a &lt; b &gt; c", "a &lt; b &gt; c"},
        {"&lt;script&gt;", "&lt;script&gt;", "&lt;script&gt;"},
        // Shown by no page: scripts, styles, titles with their content, comments.
        {"<script>alert(1)</script>X", "X", "X"},
        {"<SCRIPT type=x>alert('</b>')</SCRIPT>X", "X", "X"},
        {"<style>b{}</style>X<!-- c -->", "X", "X"},
        {"X<script>never closed", "X", "X"},
        {"<title>T</title>X", "X", "X"},
        // Tags that could act or lead anywhere are left out, their text kept.
        {"<img src=x onerror=alert(1)>Y", "Y", "Y"},
        {"<a href=\"tree5\">Link</a>", "Link", "Link"},
        {"<iframe src=\"javascript:alert(1)\">F</iframe>", "F", "F"},
        {"<svg onload=alert(1)>S", "S", "S"},
        {"<p onclick=x>P</p><div>D</div>", "PD", "PD"},
        // Formatting kept with none of its other attributes, closed by the caption's end.
        {"<b onclick=alert(1)>Z</b>", "<b>Z</b>", "Z"},
        {"<I>unclosed", "<i>unclosed</i>", "unclosed"},
        {"</b>stray<b/>", "stray", "stray"},
        {"<b><i>x</b>y</i>", "<b><i>x</i></b>y", "xy"},
        {"x<br>y<br/>z", "x<br>y<br>z", "xyz"},
        {"<font color=red onmouseover=x size='+1' face=\"Times\">R</font>",
         "<font color=\"red\" size=\"+1\" face=\"Times\">R</font>", "R"},
        {"<font color='x\"><script>alert(1)</script>'>Q",
         "<font color=\"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">Q</font>", "Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(siteCaptionHtml(c.caption), c.html) << c.caption;
        EXPECT_EQ(siteCaptionText(c.caption), c.text) << c.caption;
    }
}

} // namespace
} // namespace zelmara
