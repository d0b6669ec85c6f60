#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/web/web_trend.h"

// What the web view answers to a request, decided without the network: the few things it serves,
// the key, the methods and the paths it refuses.
namespace kolvat {

enum class WebResource { None, Page, Script, Style, Snapshot, Events, Trend };

struct WebDecision {
  int status = 404;
  WebResource resource = WebResource::None;
  bool operator==(const WebDecision&) const = default;
};

// method and path as the request gave them (the path without its query, percent-decoded);
// givenKey is the request's "k" argument, if any. On the network (keyNeeded) every resource
// needs the stored key. Anything but GET is refused (405) before anything else is looked at; a
// path that could climb out of the page (".." or a backslash among its segments) is refused
// (400); a path the page does not have is 404. On this computer only (no key), the request must
// name the computer itself as its host (403 otherwise), so that a web site a local browser shows
// cannot reach the page through a name of its own that points here.
WebDecision RouteRequest(std::string_view method, std::string_view path, std::optional<std::string_view> givenKey,
                         bool keyNeeded, std::string_view storedKey, std::optional<std::string_view> host);

// The body of a refusal: a short Russian text, never any of the column's values.
const char* RefusalText(int status);

// A trend request from the query's "range" ("hour", "day", "all"), "width" and "graphs" (graph
// numbers 0..11 separated by commas); nothing when one of them is malformed.
std::optional<TrendRequest> ParseTrendRequest(std::optional<std::string_view> range,
                                              std::optional<std::string_view> width,
                                              std::optional<std::string_view> graphs);

// The page's own resources, built into the program.
struct WebAsset {
  std::string_view contentType;
  std::string_view body;
};
WebAsset AssetOf(WebResource resource);

// The page with the key its links carry (the key the request gave, already checked) and the
// newest snapshot's JSON, so that the page shows the values as soon as it is loaded.
std::string PageWithKey(std::string_view key, std::string_view snapshotJson = "null");

}  // namespace kolvat
