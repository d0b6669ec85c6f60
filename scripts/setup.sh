# Sourced by run.sh and test.sh: installs whatever Debian packages are missing, and nothing else.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_packages pkg...: installs only the packages that dpkg does not report as installed.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ensure_locale ru_RU.UTF-8: makes a locale available to the tests (a comma-decimal one).
ensure_locale() {
  local name=$1
  local short
  short=$(echo "$name" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$short" && return 0
  echo "Generating locale $name"
  if grep -q "^# *$name" /etc/locale.gen; then
    as_root sed -i "s/^# *$name/$name/" /etc/locale.gen
  elif ! grep -q "^$name" /etc/locale.gen; then
    echo "$name UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null
}

# libmosquitto-dev and nlohmann-json3-dev: the live-data publisher (MQTT client, JSON);
# libsqlite3-dev: the alarm store.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
  qt6-translations-l10n fonts-dejavu-core locales libmosquitto-dev nlohmann-json3-dev
  libsqlite3-dev qtkeychain-qt6-dev)
# libmicrohttpd-dev and libqrencode-dev: the web view's server and the QR code of its link.
BUILD_PACKAGES+=(libmicrohttpd-dev libqrencode-dev)
# What run.sh needs beyond the build: Qt's Wayland platform, so a Wayland desktop runs the program
# natively, and xdpyinfo, to ask an X server whether it is really there.
RUN_PACKAGES=(qt6-wayland x11-utils libqt6keychain1)
# clang and libclang-rt-14-dev (libFuzzer's runtime) build the fuzz targets; desktop-file-utils
# checks the installed launcher entry; libtsan2 is GCC's ThreadSanitizer runtime; clang-format
# holds the sources to .clang-format; poppler-utils reads the graph pictures' PDFs back; dbus-daemon
# gives the notification test a session bus of its own; mosquitto, mosquitto-clients and openssl
# give the publisher's tests and benchmark a broker of their own, a subscriber to watch it and a
# throwaway CA; gnome-keyring is the Secret Service the MQTT password's test runs on its own bus;
# fonts-noto-core is the second font the graph's Y labels are measured with. libqcustomplot-dev and
# libqcustomplot2.1-qt6 (its Qt 6 build) only serve bench_peers, the graph view beside QCustomPlot.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils clang libclang-rt-14-dev
  libtsan2 clang-format dbus-daemon poppler-utils mosquitto mosquitto-clients openssl
  gnome-keyring fonts-noto-core libqcustomplot-dev libqcustomplot2.1-qt6)
# chromium: the web view's test opens the page in a real, headless browser; curl: raw requests.
TEST_PACKAGES+=(chromium curl)
