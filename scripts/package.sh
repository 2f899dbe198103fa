#!/usr/bin/env bash
# Builds the Debian package build-deb/velmora_<version>_amd64.deb: installed under /usr, with
# self-update off (the package manager updates it), dependencies found by dpkg-shlibdeps plus the
# QML modules and platform plugins that the program loads at run time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_DEB_BUILD_DIR:-$root/build-deb}"
bash "$root/scripts/install-deps.sh"
# dpkg-shlibdeps comes with dpkg-dev.
if ! command -v dpkg-shlibdeps >/dev/null; then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
fi
if [[ ! -f "$build/build.ninja" ]]; then
  # Debian's hardening flags (fortified functions, stack protector, full RELRO with bind-now).
  export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
  export CXXFLAGS LDFLAGS
  # Only what the package holds is built: cpack must not build the tests first.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVELMORA_SELF_UPDATE=OFF -DVELMORA_EXTRAS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
fi
cmake --build "$build" --parallel "$(nproc)" --target velmora velmora_desktop_files
(cd "$build" && cpack -G DEB)
ls "$build"/velmora_*.deb
