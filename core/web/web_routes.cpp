/*
 * Decides each web request's answer without the network. RouteRequest checks the method, then path
 * safety, then the loopback host, then the route table, then the key, and this order fixes the
 * status when several checks fail. For example, a POST to an unknown path gets 405, not 404. The
 * helpers parse trend queries, pick built-in assets and fill the page template.
 */
#include "core/web/web_routes.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/web/web_page.h"
#include "core/web/web_settings.h"

namespace kolvat {

namespace {

struct Route {
  std::string_view path;
  WebResource resource;
};
constexpr std::array<Route, 6> kRoutes{{
    {"/", WebResource::Page},
    {"/app.js", WebResource::Script},
    {"/app.css", WebResource::Style},
    {"/api/now", WebResource::Snapshot},
    {"/api/events", WebResource::Events},
    {"/api/trend", WebResource::Trend},
}};

// Splits the path on '/' and checks each segment, including the empty ones. For example, "/a/../b"
// yields "", "a", ".." and is refused. "/" yields "" and "", so it passes. The loop runs while pos
// <= size, so the empty segment after a trailing slash is also checked.
bool Climbs(std::string_view path) {
  if (path.empty() || path.front() != '/') return true;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return true;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(pos, end - pos);
    if (segment == ".." || segment == ".") return true;
    pos = end + 1;
  }
  return false;
}

std::optional<int> WholeNumber(std::string_view text) {
  int v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Refuses empty text, a partial parse such as "12x", and values out of int range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// "127.0.0.1", "localhost" or "[::1]", with or without a port.
bool LoopbackHost(std::string_view host) {
  if (host.starts_with("[::1]"))
    host.remove_prefix(5);
  else if (host.starts_with("127.0.0.1"))
    host.remove_prefix(9);
  else if (host.starts_with("localhost"))
    host.remove_prefix(9);
  else
    return false;
  if (host.empty()) return true;
  // After the host name only ":digits" may follow. For example, "localhost.example" leaves
  // ".example" and is refused, and so is "localhost:".
  if (host.front() != ':' || host.size() == 1) return false;
  for (char c : host.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

WebDecision RouteRequest(std::string_view method, std::string_view path, std::optional<std::string_view> givenKey,
                         bool keyNeeded, std::string_view storedKey, std::optional<std::string_view> host) {
  if (method != "GET") return {405, WebResource::None};
  if (Climbs(path)) return {400, WebResource::None};
  // This comes before the route lookup, so a keyless request with a foreign Host gets 403 even for
  // a path that does not exist.
  if (!keyNeeded && !(host && LoopbackHost(*host))) return {403, WebResource::None};
  const auto route = std::find_if(kRoutes.begin(), kRoutes.end(), [&](const Route& r) { return r.path == path; });
  if (route == kRoutes.end()) return {404, WebResource::None};
  // The key is checked after the lookup, so an unknown path gives 404 even when the key is missing
  // or wrong.
  if (keyNeeded && !(givenKey && SameKey(*givenKey, storedKey))) return {401, WebResource::None};
  return {200, route->resource};
}

const char* RefusalText(int status) {
  switch (status) {
    case 400: return "Неверный запрос.\n";
    case 401:
      return "Нужен ключ доступа: откройте ссылку или QR-код из окна \xC2\xAB"
             "Веб-просмотр\xC2\xBB программы.\n";
    case 403: return "Доступ только с этого компьютера по адресу 127.0.0.1.\n";
    case 405: return "Только просмотр: разрешён лишь GET.\n";
    case 503: return "Веб-просмотр остановлен.\n";
    default: return "Нет такой страницы.\n";
  }
}

std::optional<TrendRequest> ParseTrendRequest(std::optional<std::string_view> range,
                                              std::optional<std::string_view> width,
                                              std::optional<std::string_view> graphs) {
  TrendRequest r;
  if (range) {
    if (*range == "hour")
      r.range = TrendRange::Hour;
    else if (*range == "day")
      r.range = TrendRange::Day;
    else if (*range == "all")
      r.range = TrendRange::All;
    else
      return std::nullopt;
  }
  if (width) {
    const std::optional<int> w = WholeNumber(*width);
    if (!w) return std::nullopt;
    // A width outside the limits is clamped, not refused.
    r.width = std::clamp(*w, kTrendMinWidth, kTrendMaxWidth);
  }
  if (graphs && !graphs->empty()) {
    std::string_view rest = *graphs;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::optional<int> g = WholeNumber(rest.substr(0, comma));
      // An empty item, as in "1,,2" or a trailing comma, makes WholeNumber fail and rejects the
      // whole request. Duplicates are kept once, in the order first seen: "3,1,3" gives {3, 1}.
      if (!g || *g < 0 || *g >= 12) return std::nullopt;
      if (std::find(r.graphs.begin(), r.graphs.end(), *g) == r.graphs.end()) r.graphs.push_back(*g);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return r;
}

WebAsset AssetOf(WebResource resource) {
  switch (resource) {
    case WebResource::Script: return {"text/javascript; charset=utf-8", kWebPageScript};
    case WebResource::Style: return {"text/css; charset=utf-8", kWebPageStyle};
    default: return {"text/html; charset=utf-8", kWebPageHtml};
  }
}

namespace {

void ReplaceAll(std::string& text, std::string_view mark, std::string_view with) {
  // The search resumes after the inserted text, so a replacement that contains the mark is not
  // scanned again.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
}

}  // namespace

std::string PageWithKey(std::string_view key, std::string_view snapshotJson) {
  std::string page(kWebPageHtml);
  // The key is the stored one (checked), hex digits only: it needs no escaping in the page.
  ReplaceAll(page, "{{KEY}}", key.empty() ? std::string() : "?k=" + std::string(key));
  // Inside the data block only "</" could end it early; JSON reads "<\/" as the same text.
  std::string json(snapshotJson);
  ReplaceAll(json, "</", "<\\/");
  ReplaceAll(page, "{{NOW}}", json);
  return page;
}

}  // namespace kolvat
