#!/usr/bin/env bash
# Makes sure the Debian packages for building (and, optionally, for the desktop player) are
# there. As root it installs what is missing; otherwise it prints the command to run. It fails
# only when a package needed to build is still missing.
set -uo pipefail

build_pkgs=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev)
# xvfb and xauth run the player's screenshot test on a machine without a display.
player_pkgs=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-thai-tlwg xvfb xauth)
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
