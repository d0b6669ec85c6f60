#pragma once

#include <string>
#include <string_view>

namespace kolvat {

class SettingsBackend;

// The read-only web view of the column for phones: the section "Web" of the settings store.
inline constexpr const char* kWebSection = "Web";

inline constexpr int kWebDefaultPort = 8088;

struct WebSettings {
  bool enabled = false;
  int port = kWebDefaultPort;
  // false: this computer only (127.0.0.1), no key asked; true: every network interface, and every
  // request must carry the access key.
  bool network = false;
  std::string key;       // the access key, made by NewAccessKey
  std::string certFile;  // HTTPS when both files are named
  std::string keyFile;
  bool operator==(const WebSettings&) const = default;
  bool Https() const { return !certFile.empty() && !keyFile.empty(); }
};

// A fresh access key: 128 random bits from the kernel's generator as 32 lower-case hex digits.
std::string NewAccessKey();
// Whether a text is a key NewAccessKey could have made (a hand-edited settings file may hold
// anything).
bool IsAccessKey(std::string_view text);
// Compares a key a request gave with the stored one in a time that depends only on their lengths,
// so that the time of a refusal tells nothing of how much of a guess was right.
bool SameKey(std::string_view given, std::string_view stored);

// The one place where settings from outside are made usable: a port outside 1..65535 becomes the
// default, a key that is not one of ours is replaced by a new one, blanks around the paths go.
WebSettings SanitisedWebSettings(WebSettings s);

// The section as stored, sanitised; missing keys take their defaults.
WebSettings LoadWebSettings(SettingsBackend& backend);
// False when a write failed.
bool SaveWebSettings(SettingsBackend& backend, const WebSettings& s);

// The link to the page for a host as a phone reaches it: "http://192.0.2.5:8088/?k=<key>"; the
// key only on the network, "https" with the certificate.
std::string WebPageLink(const WebSettings& s, std::string_view host);

}  // namespace kolvat
