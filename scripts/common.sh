# Shared by the set-up scripts: package installation and the build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# What the build needs.
BUILD_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql libqt6sql6-ibase libqt6sql6-odbc
  zlib1g-dev libdeflate-dev libjpeg62-turbo-dev libgif-dev libzip-dev unixodbc-dev libsodium-dev libcups2-dev
  libsqlite3-dev sqlite3 libpq-dev fonts-liberation2
  libharfbuzz-dev libfontconfig-dev qt6-l10n-tools libxcb1-dev qt6-translations-l10n
)

# What the test build needs besides: its compiler with the sanitizer and fuzzer
# run-times, its linker, and the test and benchmark libraries.
TEST_BUILD_PACKAGES=(clang libclang-rt-14-dev lld libgtest-dev libbenchmark-dev)

# What the tests need besides: servers, drivers and the independent tools that check our output.
TEST_PACKAGES=(
  fp-compiler fp-units-base fp-units-fcl
  postgresql-15 postgresql-15-cron mariadb-server mariadb-client firebird3.0-server firebird3.0-utils
  unixodbc odbcinst libsqliteodbc odbc-postgresql odbc-mariadb
  python3 python3-nacl python3-openpyxl python3-xlrd python3-num2words python3-pil python3-html5lib
  icoutils adwaita-icon-theme
  qpdf poppler-utils pngcheck gifsicle imagemagick jpeginfo libxml2-utils file emf2svg librsvg2-bin
  unzip libreoffice-calc-nogui libxlsxwriter-dev libhpdf-dev locales
  cups cups-client cups-ipp-utils chromium openssl
  xvfb xdotool xclip x11-utils strace gdb
  bindfs fuse2fs acl e2fsprogs fusefat dosfstools
)

# Installs the packages that are missing; silent when all are present.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  # Servers must not start as system services here: the tests start their own.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
    $SUDO chmod 755 /usr/sbin/policy-rc.d
    local remove_policy=1
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  if [ "${remove_policy:-0}" = 1 ]; then $SUDO rm -f /usr/sbin/policy-rc.d; fi
}

# The test build: clang with AddressSanitizer and UndefinedBehaviorSanitizer and
# warnings as errors. One build serves the tests, xrprobe, the benchmarks and the fuzz
# targets (only these link libFuzzer; the libraries carry its coverage). lld links its
# fifty large programs in a fraction of the default linker's time.
TEST_BUILD="$ROOT/build-test"
TEST_BUILD_OPTIONS=(
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DTLY_SANITIZE=ON -DTLY_BUILD_FUZZ=ON -DTLY_WERROR=ON
)

# cmake_configure DIR [cmake options...]: configures the build folder anew when it has
# none yet or was configured with other options (another compiler needs a fresh cache).
cmake_configure() {
  local dir="$1"; shift
  local wanted="$*" stamp="$dir/.configured-with"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    cmake --fresh -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s\n' "$wanted" >"$stamp"
  fi
}

# cmake_build DIR [targets...]: builds the targets (all when none are named) quietly.
cmake_build() {
  local dir="$1"; shift
  local targets=() output
  [ $# -gt 0 ] && targets=(--target "$@")
  output=$(cmake --build "$dir" "${targets[@]}" -- --quiet 2>&1) || { echo "$output"; return 1; }
  if [ -n "$output" ] && [ "$output" != "ninja: no work to do." ]; then echo "$output"; fi
}
