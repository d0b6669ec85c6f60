#pragma once

#include <string_view>

// The web view's page, script and style, built into the program: nothing is read from disk and
// nothing is fetched from elsewhere.
namespace kolvat {

// The page; "{{KEY}}" stands where its links carry the access key ("?k=...", or nothing).
extern const std::string_view kWebPageHtml;
extern const std::string_view kWebPageScript;
extern const std::string_view kWebPageStyle;

}  // namespace kolvat
