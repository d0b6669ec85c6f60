/*
 * Keeps the web view's settings: it makes and checks access keys, compares them in a time set by
 * their lengths, and reads and writes the section through a SettingsBackend. Every load passes
 * through SanitisedWebSettings, so settings returned from here have a port in 1..65535, a key of
 * 32 lower-case hex digits and trimmed paths. Two small tables pair each stored text and flag key
 * with its WebSettings member, so loading and saving walk the same lists.
 */
#include "core/web/web_settings.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/platform/settings_backend.h"

namespace kolvat {

namespace {

// 16 bytes give a key of 32 hex digits, the length IsAccessKey demands.
constexpr std::size_t kKeyBytes = 16;

constexpr const char* kKeyEnabled = "Enabled";
constexpr const char* kKeyPort = "Port";
constexpr const char* kKeyNetwork = "Network";
constexpr const char* kKeyAccessKey = "AccessKey";
constexpr const char* kKeyCertFile = "CertFile";
constexpr const char* kKeyKeyFile = "KeyFile";

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A pointer to member lets one loop read or write each text field through its stored key.
struct TextKey {
  const char* key;
  std::string WebSettings::*field;
};
constexpr std::array<TextKey, 3> kTextKeys{{
    {kKeyAccessKey, &WebSettings::key},
    {kKeyCertFile, &WebSettings::certFile},
    {kKeyKeyFile, &WebSettings::keyFile},
}};

struct FlagKey {
  const char* key;
  bool WebSettings::*field;
};
constexpr std::array<FlagKey, 2> kFlagKeys{{
    {kKeyEnabled, &WebSettings::enabled},
    {kKeyNetwork, &WebSettings::network},
}};

}  // namespace

std::string NewAccessKey() {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked or be interrupted by a signal. It is called until
  // all 16 are filled, and EINTR retries without counting anything.
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // Without the kernel's generator there is no key worth giving: never fall back to a weak one.
    if (n <= 0) throw std::runtime_error("getrandom failed");
    got += static_cast<std::size_t>(n);
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (std::uint8_t b : bytes) {
    // High nibble first: byte 0xA7 becomes "a7".
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 0x0F]);
  }
  return key;
}

bool IsAccessKey(std::string_view text) {
  if (text.size() != 2 * kKeyBytes) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool SameKey(std::string_view given, std::string_view stored) {
  // An empty stored key never matches, not even an empty given one. A length mismatch refuses at
  // once, which reveals only the length.
  if (stored.empty() || given.size() != stored.size()) return false;
  unsigned char diff = 0;
  // diff gathers every bit that differs between the two strings, so it is zero only when all bytes
  // are equal.
  for (std::size_t i = 0; i < stored.size(); ++i)
    diff = static_cast<unsigned char>(diff |
                                      (static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(stored[i])));
  // Read once through a volatile, so that the compiler cannot end the loop at the first difference.
  const volatile unsigned char result = diff;
  return result == 0;
}

WebSettings SanitisedWebSettings(WebSettings s) {
  // For example, port 0 or 70000 becomes kWebDefaultPort, 8088.
  if (s.port < 1 || s.port > 65535) s.port = kWebDefaultPort;
  s.key = Trimmed(s.key);
  // Trimming first lets a stored key with a trailing newline survive. Any other malformed key is
  // replaced by a fresh one, which throws if getrandom fails.
  if (!IsAccessKey(s.key)) s.key = NewAccessKey();
  s.certFile = Trimmed(s.certFile);
  s.keyFile = Trimmed(s.keyFile);
  return s;
}

WebSettings LoadWebSettings(SettingsBackend& backend) {
  WebSettings s;
  for (const FlagKey& k : kFlagKeys)
    if (auto v = backend.ReadInt(kWebSection, k.key)) s.*k.field = *v == 1;
  if (auto v = backend.ReadInt(kWebSection, kKeyPort)) s.port = *v;
  for (const TextKey& k : kTextKeys)
    if (auto v = backend.ReadString(kWebSection, k.key)) s.*k.field = *v;
  return SanitisedWebSettings(std::move(s));
}

bool SaveWebSettings(SettingsBackend& backend, const WebSettings& s) {
  bool ok = backend.WriteInt(kWebSection, kKeyPort, s.port);
  // ok sits on the right so that every write is still attempted after one fails; Flush also runs
  // regardless.
  for (const FlagKey& k : kFlagKeys) ok = backend.WriteInt(kWebSection, k.key, s.*k.field ? 1 : 0) && ok;
  for (const TextKey& k : kTextKeys) ok = backend.WriteString(kWebSection, k.key, s.*k.field) && ok;
  return backend.Flush() && ok;
}

std::string WebPageLink(const WebSettings& s, std::string_view host) {
  std::string link = s.Https() ? "https://" : "http://";
  link += host;
  link += ':';
  link += std::to_string(s.port);
  link += '/';
  // The key goes into the query only in network mode, which matches keyNeeded in
  // WebService::Start.
  if (s.network) link += "?k=" + s.key;
  return link;
}

}  // namespace kolvat
