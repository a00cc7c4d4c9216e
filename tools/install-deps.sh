#!/usr/bin/env bash
# Makes sure the Debian packages for building (and, optionally, for the desktop player) are
# there. As root it installs what is missing; otherwise it prints the command to run. It fails
# only when a package needed to build is still missing.
#
# `install-deps.sh web` sees to the web build's tools instead: emscripten, rsvg-convert (the
# page's PNG icons), Chromium and node with npm (for the page's tests), failing when one of
# them is still missing; Firefox ESR and WebKitGTK's WebDriver when they can be had.
set -uo pipefail

if [[ "${1:-}" == web ]]; then
    # By command: node and npm may come from elsewhere than Debian, and then its packages
    # would fight them.
    declare -A web_tools=([emcc]=emscripten [rsvg-convert]=librsvg2-bin [chromium]=chromium
        [node]=nodejs [npm]=npm)
    want=()
    for tool in "${!web_tools[@]}"; do
        command -v "$tool" >/dev/null || want+=("${web_tools[$tool]}")
    done
    # Firefox ESR and WebKitGTK (its WebDriver, under Xvfb) run the page's tests too;
    # without one of them the tests skip that browser.
    declare -A engines=([firefox-esr]=firefox-esr [WebKitWebDriver]=webkit2gtk-driver
        [xvfb-run]=xvfb [xauth]=xauth)
    for tool in "${!engines[@]}"; do
        if ! command -v "$tool" >/dev/null && [[ "$(id -u)" == 0 ]]; then
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
                "${engines[$tool]}" >/dev/null 2>&1 ||
                echo "install-deps: could not install ${engines[$tool]}" >&2
        fi
    done
    ((${#want[@]} == 0)) && exit 0
    if [[ "$(id -u)" != 0 ]]; then
        echo "install-deps: the web build needs: sudo apt-get install -y ${want[*]}"
        exit 1
    fi
    echo "install-deps: installing ${want[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q || echo "install-deps: apt-get update failed" >&2
    apt-get install -y -q --no-install-recommends "${want[@]}" ||
        echo "install-deps: could not install ${want[*]}" >&2
    for tool in "${!web_tools[@]}"; do
        command -v "$tool" >/dev/null || exit 1
    done
    exit 0
fi

# valgrind counts the benchmarks' instructions (make bench).
build_pkgs=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    valgrind)
# xvfb and xauth run the player's screenshot test on a machine without a display; libebur128
# measures loudness for `weaponsim sound-report`; librsvg (with cairo) draws the weapons'
# pictures in the player.
player_pkgs=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-thai-tlwg
    fonts-dejavu-core fonts-dejavu-extra xvfb xauth libebur128-dev librsvg2-dev)
# The JDK for the Java bridge over JNI and its tests in a real JVM; without it the build has
# no JNI bridge.
jni_pkgs=(openjdk-17-jdk-headless)

missing() {
    local p
    for p in "$@"; do
        if [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null)" != ii* ]]; then
            printf '%s\n' "$p"
        fi
    done
}

mapfile -t missing_build < <(missing "${build_pkgs[@]}")
mapfile -t missing_player < <(missing "${player_pkgs[@]}")
mapfile -t missing_jni < <(missing "${jni_pkgs[@]}")

if ((${#missing_build[@]} + ${#missing_player[@]} + ${#missing_jni[@]} == 0)); then
    exit 0
fi

all_missing=("${missing_build[@]}" "${missing_player[@]}" "${missing_jni[@]}")
if [[ "$(id -u)" == 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    echo "install-deps: installing ${all_missing[*]}"
    if ! apt-get update -q; then
        echo "install-deps: apt-get update failed" >&2
    fi
    if ((${#missing_build[@]})); then
        apt-get install -y -q --no-install-recommends "${missing_build[@]}" ||
            echo "install-deps: could not install ${missing_build[*]}" >&2
    fi
    # The player is optional: without SDL2 the build just has no desktop window.
    if ((${#missing_player[@]})); then
        apt-get install -y -q --no-install-recommends "${missing_player[@]}" ||
            echo "install-deps: could not install ${missing_player[*]}; no desktop player" >&2
    fi
    if ((${#missing_jni[@]})); then
        apt-get install -y -q --no-install-recommends "${missing_jni[@]}" ||
            echo "install-deps: could not install ${missing_jni[*]}; no JNI bridge" >&2
    fi
    mapfile -t missing_build < <(missing "${build_pkgs[@]}")
    mapfile -t missing_player < <(missing "${player_pkgs[@]}")
    mapfile -t missing_jni < <(missing "${jni_pkgs[@]}")
else
    echo "install-deps: missing packages; to install them run:"
    echo "  sudo apt-get install -y ${all_missing[*]}"
fi

if ((${#missing_player[@]})); then
    echo "install-deps: without ${missing_player[*]} there is no desktop player" >&2
fi
if ((${#missing_jni[@]})); then
    echo "install-deps: without ${missing_jni[*]} there is no JNI bridge" >&2
fi
if ((${#missing_build[@]})); then
    echo "install-deps: cannot build without ${missing_build[*]}" >&2
    exit 1
fi
exit 0
