#!/bin/sh
# Installs the Debian packages the build, the tests and the simulator run need.
# Quick when nothing is missing: apt-get runs only for what dpkg does not report installed.
set -e
packages="build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-dev
    libgtest-dev libgmock-dev googletest
    rapidjson-dev libboost-dev libboost-iostreams-dev libboost-program-options-dev
    libboost-system-dev libboost-filesystem-dev libboost-python-dev
    libicu-dev libhpdf-dev libsqlite3-dev libpugixml-dev
    gettext locales curl procps iproute2 util-linux
    fonts-noto-core fonts-droid-fallback poppler-utils qpdf
    python3 python3-dev python3-matplotlib python3-numpy python3-scipy
    python3-xlsxwriter python3-jsonschema"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
